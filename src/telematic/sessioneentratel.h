#pragma once
// What the authentication and the receipt download share: the security environment of an
// intermediary (its own folder, the toolkit's shared one, or a copy of files the user picks,
// private and removed when the run ends), the expiry dates of the access password and of the
// certificate read from the toolkit's logs, the proxy of "PROXY.CDS", the clock of the runs and
// the access-data dialog.
#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class ClientDataSet;
class ToolkitLayout;

// Today and the time in milliseconds, for the runs and the countdown; tests fix them.
struct Orologio {
    std::function<QDate()> oggi = [] { return QDate::currentDate(); };
    std::function<qint64()> ms;
    Orologio();
};

// Which file the run needs: the authentication signs (UTEF.P12), the decryption deciphers
// (UTEC.P12).
enum class UsoAmbiente { Autenticazione, Decifrazione };

// The environment folder chosen for a run. A copy made from files the user picked lives only as
// long as this object: both ".P12" files are removed from the intermediary's folder when it goes
// (the folder stays).
class AmbienteSicurezza
{
public:
    AmbienteSicurezza() = default;
    ~AmbienteSicurezza();
    AmbienteSicurezza(const AmbienteSicurezza &) = delete;
    AmbienteSicurezza &operator=(const AmbienteSicurezza &) = delete;
    AmbienteSicurezza(AmbienteSicurezza &&altro) noexcept;
    AmbienteSicurezza &operator=(AmbienteSicurezza &&altro) noexcept;

    QString cartella;        // empty: no environment
    bool temporaneo = false; // the files were copied for this run

private:
    void rimuovi();
};

// The authentication: the intermediary's own folder when it holds UTEF.P12; without it, no
// environment when the shared folder holds UTEF.P12 or the environment was saved
// (AMBIENTESICSAVED), else the files the user picks. The decryption: the intermediary's folder
// when it holds UTEC.P12, else the shared one; when that lacks UTEC.P12 and the environment was
// not saved, the files the user picks. An invalid tax code is told and gives no environment.
AmbienteSicurezza TrovaAmbienteSicurezza(const ToolkitLayout &kit, const QString &codiceFiscale,
                                         bool ambienteSalvato, UsoAmbiente uso);

// The date that follows "fine validita" in a log: the ten characters that begin three after the
// end of its first occurrence ("fine validita : 31/12/2027", "fine validita': 31/12/2027").
// Invalid when there is none or they are no date.
QDate FineValiditaDaLog(const QString &log);

// The warnings on the access password's expiry (DDDISCA_PWD_ENTRATEL of the current record).
void AvvisaScadenzaPasswordEntratel(const ClientDataSet &delegati, const QDate &oggi);
// The certificate's expiry: a date read from the log is stored (the record posted) when the
// stored one is empty or earlier; then the warnings when the stored date is past or today.
// True when the record changed.
bool AggiornaScadenzaCertificato(ClientDataSet &delegati, const QString &log, const QDate &oggi);

// The proxy of "PROXY.CDS" (program-data folder), first record: with USAPROXY set its server and,
// when PROXYPORT is above 0, its port. A missing table means no proxy; an unreadable one is told
// and means no proxy.
struct ProxyEntratel {
    QString server;
    int porta = 0;
};
ProxyEntratel LeggiProxyEntratel();

// The access-data dialog "Dati di accesso ed autenticazione Entratel": edits the four texts and
// the save flag in place, true on "Conferma". Installed by the program.
struct DatiAccessoEntratel {
    QString utente;
    QString passwordAccesso;
    QString passwordAmbiente;
    QString pin;
    bool salva = false;
};
using FinestraDatiAccessoEntratel = std::function<bool(DatiAccessoEntratel &dati)>;
void InstallaFinestraDatiAccessoEntratel(FinestraDatiAccessoEntratel finestra);
// True when "Conferma" closed the dialog; the texts and the flag come back in every case.
bool ChiediDatiAccessoEntratel(QString &utente, QString &passwordAccesso, QString &passwordAmbiente,
                               bool &salva, QString &pin);

// Stores the four values in the current record (the secrets protected) and posts it. False
// with the user told when a secret could not be stored.
bool MemorizzaDatiAccessoEntratel(ClientDataSet &delegati, const DatiAccessoEntratel &dati);

// Locates the intermediary by its tax code (trimmed, without regard to case).
bool TrovaIntermediario(ClientDataSet &delegati, const QString &codiceFiscale);

} // namespace qv
