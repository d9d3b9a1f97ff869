#pragma once
// The messages sibling programs of the same maker send to the running program, on a per-user
// local socket in place of registered window messages. A client writes one message name per
// line and reads one answer line per message. Connections from another user are closed
// unanswered.
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace qv
{

// The technical-office suite has written the parties an editor window asked for.
inline const QString kMessaggioStudioTecnico = QStringLiteral("CALL_NUSKOSYSTRAY_TO_Q7V");

// The suite's settings key, and the value naming the socket its tray component listens on.
inline const QString kChiaveStudioTecnico = QStringLiteral("SOFTWARE\\Brezzamar\\nuskoSTUDIO");
inline const QString kValoreCanaleStudioTecnico = QStringLiteral("CanaleMessaggi");
// The suite's socket: the value above in the user's settings, else in the machine's, else
// "nuskosystray-messaggi" in the user's runtime folder.
QString PercorsoCanaleStudioTecnico();
// Sends the suite one message line, when it listens there as the same user; its answer is not
// awaited. False when nobody of this user listens or the line could not be written.
bool InviaMessaggioStudioTecnico(const QString &messaggio,
                                 const QString &percorso = PercorsoCanaleStudioTecnico());

class CanaleMessaggi : public QObject
{
    Q_OBJECT
public:
    explicit CanaleMessaggi(QObject *parent = nullptr);
    ~CanaleMessaggi() override;
    // The socket of the user's runtime folder ("qualtavo-messaggi" there).
    static QString PercorsoPredefinito();
    // Starts listening; false with the reason in *errore. A stale socket left by a program that
    // ended abruptly is replaced.
    bool avvia(const QString &percorso = PercorsoPredefinito(), QString *errore = nullptr);
    // The answer to each message; unknown messages are answered with an empty line.
    std::function<QString(const QString &messaggio)> gestore;

private:
    void nuovaConnessione();
    void leggi(QLocalSocket *s);
    QLocalServer *server_;
};

} // namespace qv
