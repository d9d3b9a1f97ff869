/*
 * Carries one-line text messages between programs of one user over local sockets, in both
 * directions. InviaMessaggioStudioTecnico is the sending end: it connects, writes and leaves.
 * CanaleMessaggi is the receiving end: after avvia(), an accepted connection is read line by line
 * and answered with what gestore returns. Both ends check the peer's user before any text is
 * exchanged.
 */
#include "shell/canalemessaggi.h"

#include "platform/settings.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace qv
{

namespace
{

// The peer's user, from the kernel: nothing a client sends can claim another.
bool stessoUtente(QLocalSocket *s)
{
    struct ucred cred {
    };
    socklen_t len = sizeof cred;
    // A failed query counts as a different user, so in doubt the connection is dropped.
    if (getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
}

constexpr qint64 kMaxRiga = 256; // message names are short; anything longer is not a peer of ours
constexpr int kAttesaMs = 2000;  // a local peer that does not take a line in this time is stuck

} // namespace

QString PercorsoCanaleStudioTecnico()
{
    // A value made of blanks counts as unset, and the search goes on.
    for (SettingsScope ambito : {SettingsScope::User, SettingsScope::Machine})
        if (const auto v = Settings::value(ambito, kChiaveStudioTecnico, kValoreCanaleStudioTecnico);
            v && !v->trimmed().isEmpty())
            return v->trimmed();
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/nuskosystray-messaggi");
}

bool InviaMessaggioStudioTecnico(const QString &messaggio, const QString &percorso)
{
    QLocalSocket s;
    s.connectToServer(percorso);
    if (!s.waitForConnected(kAttesaMs))
        return false;
    // What we tell goes to the user's own suite only.
    if (!stessoUtente(&s)) {
        s.abort();
        return false;
    }
    s.write(messaggio.toUtf8() + '\n');
    // The wait also returns false when nothing is left to send, so an empty buffer counts as
    // written.
    const bool scritto = s.waitForBytesWritten(kAttesaMs) || s.bytesToWrite() == 0;
    s.disconnectFromServer();
    return scritto;
}

CanaleMessaggi::CanaleMessaggi(QObject *parent) : QObject(parent), server_(new QLocalServer(this))
{
    // Must precede listen(), which applies it to the socket.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CanaleMessaggi::nuovaConnessione);
}

CanaleMessaggi::~CanaleMessaggi() = default;

QString CanaleMessaggi::PercorsoPredefinito()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/qualtavo-messaggi");
}

bool CanaleMessaggi::avvia(const QString &percorso, QString *errore)
{
    if (!server_->listen(percorso)) {
        QLocalServer::removeServer(percorso);
        if (!server_->listen(percorso)) {
            if (errore)
                *errore = QStringLiteral("Impossibile attivare il canale dei messaggi %1: %2")
                              .arg(percorso, server_->errorString());
            return false;
        }
    }
    return true;
}

void CanaleMessaggi::nuovaConnessione()
{
    while (QLocalSocket *s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!stessoUtente(s)) {
            s->abort();
            s->deleteLater();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] { leggi(s); });
        // Text that arrived before readyRead was connected may raise no further signal, so it is
        // read at once.
        leggi(s);
    }
}

void CanaleMessaggi::leggi(QLocalSocket *s)
{
    // An unfinished line stays in the buffer until its end arrives.
    while (s->canReadLine()) {
        const QString messaggio = QString::fromUtf8(s->readLine(kMaxRiga)).trimmed();
        const QString risposta = gestore ? gestore(messaggio) : QString();
        s->write(risposta.toUtf8() + '\n');
    }
    // More than 256 bytes still waiting without a line end close the connection instead of piling
    // up.
    if (s->bytesAvailable() > kMaxRiga)
        s->abort();
}

} // namespace qv
