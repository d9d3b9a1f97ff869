#pragma once
// Support tickets and remote assistance without their windows: the login to the maker's ticket
// service, the archive of the attachments (read from the files themselves, at most 16 MiB), the
// multipart post of the ticket, the e-mail to support offered when the post fails, and the
// start of the remote-support program after the user's consent. TAssistenzaForm and
// TConsensoTicketForm show them.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace qv
{

class HttpClient;

inline constexpr qint64 kMassimoArchivioTicket = 16777216;

// The captions of the consent boxes: two for a ticket, three for remote assistance.
QStringList TestiConsenso(bool remota);
// The customer code of a login reply: the reply read as a number, its integer part; 0 when it
// is no number.
int CodiceCliente(const QString &risposta);
// The entry names of the attachments: each file's own name, and a name met again (without
// regard to case) numbered before its extension, "a.pdf", "a (2).pdf", "a (3).pdf".
QStringList NomiVociAllegati(const QStringList &percorsi);
// "cTempPath/TICKET_2024.03.05_14.30.12.ZIP".
QString NomeArchivioTicket(const QDateTime &quando);
// The notice for an archive above the limit.
QString TestoArchivioTroppoGrande(qint64 byte);
// A mail link to the address with subject and body, every character outside A-Z a-z 0-9 - . _ ~
// percent-encoded, so that "&", "#" and "%" in the texts reach the mail program as written.
QUrl MailAssistenza(const QString &indirizzo, const QString &oggetto, const QString &corpo);

class Assistenza : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kVersioneTicket = "QUALTAVO v. 2.02a";

    explicit Assistenza(const QList<QSslCertificate> &authorities = {}, QObject *parent = nullptr);
    ~Assistenza() override;

    // Whether tickets can be sent at all (the maker's site is configured); else the reason.
    static bool Disponibile(QString *perche = nullptr);

    QString cEmail;          // the address of the last successful login
    int nCodiceZentrova = 0; // the customer code that login returned
    QStringList allegati;    // full paths, in the order added
    QString infoSistema;     // the system information text sent with the ticket (CR LF lines)

    // Appends files to the attachments; what is no file (a folder, a name that is gone) is left
    // out and listed to the user.
    void AggiungiAllegati(const QStringList &percorsi);
    // "Elimina": asks "Eliminare il file " + the current row's path + "?" (No by default) and
    // removes the given rows; true when they went.
    bool EliminaAllegati(QList<int> righe, int corrente);
    // On show: old ticket archives and the old staging folder go.
    void Prepara();
    // The login exchange; false, with the user told why, when it did not succeed.
    bool AccediConEmail(const QString &email, const QString &password);
    // "QUALTAVO v. 2.02a" + CR LF CR LF + the problem + CR LF CR LF + the system information.
    QString TestoProblema(const QString &problema) const;
    // Builds the archive and posts the ticket. Files that cannot be attached (in use, gone,
    // unreadable) are listed first with the choice to go on without them. True when the service
    // took the ticket; otherwise the user has been told, and offered the e-mail to support.
    bool InviaTicket(const QString &problema);

    // Bytes of the ticket sent so far and in all, while it is posted.
    std::function<void(qint64 inviati, qint64 totale)> progressoInvio;
    HttpClient &http() { return *http_; }

Q_SIGNALS:
    void invioIniziato();
    void invioFinito();

private:
    void offriMail(const QString &errore, const QString &problema);
    std::unique_ptr<HttpClient> http_;
};

// "Avvia assistenza remota ...": with no program configured or found it says so and asks
// nothing; otherwise, once consenso (the three-box consent) returns true, the program starts,
// without a shell and without arguments.
void AvviaAssistenzaRemota(const std::function<bool(bool remota)> &consenso);

} // namespace qv
