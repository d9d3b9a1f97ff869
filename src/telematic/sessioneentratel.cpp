/*
 * Gathers what a toolkit run needs: the folder with the security files, the access data, the proxy
 * and the intermediary's row. TrovaAmbienteSicurezza returns an object that owns any files copied
 * for the run and deletes them when destroyed, so the caller must keep it until the run is over.
 * The functions that check expiry dates or store credentials work on the current row of delegati,
 * which has to be positioned first, for example with TrovaIntermediario.
 */
#include "telematic/sessioneentratel.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/settaggi.h"
#include "telematic/ambientesicurezza.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/toolkitlayout.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace qv
{

namespace
{

const QString kFineValidita = QStringLiteral("fine validita");
const QString kScadenzaCertificato = QStringLiteral("DDDISCA_AMBIENTE_SIC");

FinestraDatiAccessoEntratel &finestraInstallata()
{
    static FinestraDatiAccessoEntratel f;
    return f;
}

bool haFile(const QString &cartella, const QString &nome)
{
    return !cartella.isEmpty() && QFileInfo(PercorsoInCartella(cartella, nome)).isFile();
}

// The files the user picks, copied into the intermediary's folder for this run only.
AmbienteSicurezza copiaScelta(const QString &destinazione)
{
    AmbienteSicurezza a;
    const QString origine = ScegliCartellaAmbiente();
    if (origine.isEmpty())
        return a;
    // Files picked in the intermediary's own folder are the user's own: used as they are, and
    // never removed afterwards.
    const QString propria = QFileInfo(destinazione).canonicalFilePath();
    // Canonical paths make two spellings of one folder compare equal. They are empty for a folder
    // that does not exist, hence the first test: two missing folders must not pass for the same
    // one.
    if (!propria.isEmpty() && QFileInfo(origine).canonicalFilePath() == propria) {
        a.cartella = destinazione;
        return a;
    }
    const EsitoCopiaAmbiente e = CopiaFileAmbiente(origine, destinazione);
    // Whatever reached the folder goes again when the run ends.
    a.cartella = destinazione;
    a.temporaneo = true;
    if (!e.ok)
        MostraErrore(e.errore);
    return a;
}

} // namespace

Orologio::Orologio() : ms([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

AmbienteSicurezza::~AmbienteSicurezza()
{
    rimuovi();
}

// Removes just the two security files; anything else in the folder stays. Clearing the flag makes
// a second call do nothing.
void AmbienteSicurezza::rimuovi()
{
    if (temporaneo && !cartella.isEmpty())
        for (const QString &nome : {kFileCifra, kFileFirma})
            QFile::remove(cartella + QLatin1Char('/') + nome);
    temporaneo = false;
}

// The files held so far are removed before the new ones are taken over. The other object must lose
// its flag, or its destructor would delete files this one still needs. Without the self-assignment
// test the object would delete its own files.
AmbienteSicurezza &AmbienteSicurezza::operator=(AmbienteSicurezza &&altro) noexcept
{
    if (this != &altro) {
        rimuovi();
        cartella = std::move(altro.cartella);
        temporaneo = altro.temporaneo;
        altro.temporaneo = false;
        altro.cartella.clear();
    }
    return *this;
}

AmbienteSicurezza::AmbienteSicurezza(AmbienteSicurezza &&altro) noexcept
    : cartella(std::move(altro.cartella)), temporaneo(altro.temporaneo)
{
    altro.temporaneo = false;
    altro.cartella.clear();
}

// The intermediary's own folder comes first, then the shared one, and the user is asked only when
// neither has the needed file and no environment is saved. Authentication looks for the signature
// file, the other use for the cipher file.
AmbienteSicurezza TrovaAmbienteSicurezza(const ToolkitLayout &kit, const QString &codiceFiscale,
                                         bool ambienteSalvato, UsoAmbiente uso)
{
    QString errore;
    const QString propria = kit.cartellaAmbienteIntermediario(codiceFiscale, &errore);
    if (propria.isEmpty()) {
        MostraErrore(errore);
        return {};
    }
    const QString condivisa = kit.certificatoUtente();
    if (uso == UsoAmbiente::Autenticazione) {
        AmbienteSicurezza a;
        if (haFile(propria, kFileFirma)) {
            a.cartella = propria;
            return a;
        }
        // An empty folder here means that nothing has to be taken from the intermediary's own
        // folder. The same empty result comes back after an error or when the user picks nothing.
        if (haFile(condivisa, kFileFirma) || ambienteSalvato)
            return a;
        a = copiaScelta(propria);
        if (!haFile(propria, kFileFirma))
            a.cartella.clear();
        return a;
    }
    AmbienteSicurezza a;
    // The shared folder is the fallback even when it lacks the file: with a saved environment it
    // is returned as it is, without asking.
    a.cartella = haFile(propria, kFileCifra) ? propria : condivisa;
    if (!haFile(a.cartella, kFileCifra) && !ambienteSalvato)
        a = copiaScelta(propria);
    return a;
}

QDate FineValiditaDaLog(const QString &log)
{
    const qsizetype i = log.indexOf(kFineValidita);
    if (i < 0)
        return {};
    // The three characters after the label are skipped unread: in "fine validita : 15/01/2024" the
    // label takes 13, so the date starts at 16. A log cut short leaves fewer than ten characters
    // and gives no date.
    const QString testo = log.mid(i + kFineValidita.size() + 3, 10);
    if (testo.size() != 10 || !IsData(testo))
        return {};
    return QDate::fromString(testo, QStringLiteral("dd/MM/yyyy"));
}

void AvvisaScadenzaPasswordEntratel(const ClientDataSet &delegati, const QDate &oggi)
{
    // No stored date means no message, and a date still to come is passed over in silence.
    const QDate scadenza = delegati.value(QStringLiteral("DDDISCA_PWD_ENTRATEL")).toDate();
    if (!scadenza.isValid())
        return;
    if (scadenza < oggi)
        MostraInformazione(QStringLiteral("La password di accesso ad Entratel è scaduta"));
    else if (scadenza == oggi)
        MostraInformazione(QStringLiteral("Oggi scade la password di accesso ad Entratel"));
}

bool AggiornaScadenzaCertificato(ClientDataSet &delegati, const QString &log, const QDate &oggi)
{
    bool cambiato = false;
    const QDate letta = FineValiditaDaLog(log);
    const QDate memorizzata = delegati.value(kScadenzaCertificato).toDate();
    // The stored date only moves forward. With 10/03/2024 stored, a log showing 10/03/2027
    // replaces it and the result is true; one showing 10/03/2021 leaves it and the result is
    // false.
    if (letta.isValid() && (!memorizzata.isValid() || memorizzata < letta)) {
        delegati.edit();
        delegati.setValue(kScadenzaCertificato, letta);
        delegati.post();
        cambiato = true;
    }
    // Read again after the update, so that a renewed certificate is not reported as expired by its
    // old date.
    const QDate scadenza = delegati.value(kScadenzaCertificato).toDate();
    if (scadenza.isValid() && scadenza < oggi)
        MostraInformazione(QStringLiteral("Il certificato relativo all'ambiente di sicurezza è scaduto"));
    else if (scadenza.isValid() && scadenza == oggi)
        MostraInformazione(QStringLiteral("Oggi scade il certificato relativo all'ambiente di sicurezza"));
    return cambiato;
}

ProxyEntratel LeggiProxyEntratel()
{
    ProxyEntratel p;
    const QString file = PercorsoInCartella(cSystemPath, QStringLiteral("PROXY.CDS"));
    if (!QFileInfo::exists(file))
        return p;
    ClientDataSet ds;
    try {
        loadFromFile(ds, file);
        // An empty table, like a missing file or USAPROXY switched off, means no proxy and gives
        // no message. Only the first row counts.
        if (ds.isEmpty())
            return p;
        ds.first();
        if (!ds.value(QStringLiteral("USAPROXY")).toBool())
            return p;
        p.server = ds.value(QStringLiteral("PROXYSERVER")).toString().trimmed();
        p.porta = int(ds.value(QStringLiteral("PROXYPORT")).toInt());
    } catch (const DataSetError &e) {
        MostraErrore(QStringLiteral("Impostazioni del proxy non leggibili, la connessione avverrà senza "
                                    "proxy: ") +
                     e.message());
        // A fresh value is returned and not p, which may already hold the server when reading the
        // port fails.
        return {};
    }
    if (p.porta < 0)
        p.porta = 0;
    return p;
}

void InstallaFinestraDatiAccessoEntratel(FinestraDatiAccessoEntratel finestra)
{
    finestraInstallata() = std::move(finestra);
}

bool ChiediDatiAccessoEntratel(QString &utente, QString &passwordAccesso, QString &passwordAmbiente,
                               bool &salva, QString &pin)
{
    const FinestraDatiAccessoEntratel &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return false;
    }
    // The window works on this copy, filled by position: four strings in a row, so a swapped pair
    // would still compile.
    DatiAccessoEntratel d{utente, passwordAccesso, passwordAmbiente, pin, false};
    const bool confermato = finestra(d);
    // The fields are copied back even when the user cancels, so the return value decides whether
    // they may be used. Without a window the arguments keep their values.
    utente = d.utente;
    passwordAccesso = d.passwordAccesso;
    passwordAmbiente = d.passwordAmbiente;
    pin = d.pin;
    salva = d.salva;
    return confermato;
}

bool MemorizzaDatiAccessoEntratel(ClientDataSet &delegati, const DatiAccessoEntratel &dati)
{
    delegati.edit();
    delegati.setValue(QStringLiteral("ENTRATEL_USERNAME"), dati.utente);
    bool ok = true;
    for (const auto &[campo, valore] : {std::pair{kCampoPasswordAccesso, dati.passwordAccesso},
                                        std::pair{kCampoPasswordAmbiente, dati.passwordAmbiente},
                                        std::pair{kCampoPin, dati.pin}}) {
        QString errore;
        // A credential that cannot be written is reported and the loop goes on: the others are
        // still stored and the row is posted, with false as the result.
        if (!ScriviCredenzialeIntermediario(delegati, campo, valore, &errore)) {
            MostraErrore(errore);
            ok = false;
        }
    }
    delegati.post();
    return ok;
}

bool TrovaIntermediario(ClientDataSet &delegati, const QString &codiceFiscale)
{
    const QString codice = codiceFiscale.trimmed().toUpper();
    // An empty code would otherwise match the first row whose CODFIS is blank.
    if (codice.isEmpty())
        return false;
    // The search moves the table: on success it stays on the first matching row, ready for the
    // functions that use the current row; on failure it is left at the end.
    for (delegati.first(); !delegati.eof(); delegati.next())
        if (delegati.value(QStringLiteral("CODFIS")).toString().trimmed().toUpper() == codice)
            return true;
    return false;
}

} // namespace qv
