#pragma once
// One run of the agency's multi-file toolkit, as every run goes: its configuration file written,
// its log deleted, its script started in the toolkit's prog folder with the secrets on its
// standard input, the log awaited (time limit, "Annulla") and read whole, the outcome judged by
// fixed phrases of the log and by marker files.
#include "platform/awaitoutput.h"
#include "platform/logjudge.h"
#include "telematic/toolkitlayout.h"

#include <QStringList>

namespace qv
{

// The phrases the toolkit's logs are searched for.
inline const QStringList kFrasiCredenzialiNonValide = {
    QStringLiteral("Credenziali non valide"),
    QStringLiteral("credenziali di autenticazione (sezione 2 della busta)")};
inline const QStringList kFrasiErroreCertificati = {
    QStringLiteral("Errore nel caricamento o nella verifica dei certificati"),
    QStringLiteral("Verificare che l'ambiente di sicurezza e la password inserita siano corretti")};
inline const QString kFraseProtocollo = QStringLiteral("stato protocollato con il numero");
inline const QString kFraseAnnullamentoServer = QStringLiteral("ANNULLAMENTO RICHIESTO DAL SERVER");

enum class EsitoKit : int {
    Riuscito,
    CredenzialiNonValide,
    ErroreCertificati,
    Protocollato,
    AnnullatoDalServer,
    NonRiuscito,
};

// Authentication: credentials, then certificates, then the authenticated file (fileCcf).
LogJudge GiudizioAutenticazione(const QString &fileCcf);
// Transmission: credentials, then the protocol number, then a cancellation by the server
// (compared without regard to case).
LogJudge GiudizioInvio();
// Download and decryption: credentials, then certificates; anything else is judged by the
// folders the caller looks into.
LogJudge GiudizioDownload();
EsitoKit Giudica(const LogJudge &giudizio, const QString &log);

struct RisultatoKit {
    bool avviato = false;
    AwaitResult attesa = AwaitResult::NoOutput;
    QString log;    // the log, read whole
    QString errore; // Italian message when the run could not start or its wait failed
    bool ok() const { return avviato && attesa == AwaitResult::Ready; }
};

RisultatoKit EseguiKit(const ToolkitLayout &kit, EsecuzioneKit run, const QStringList &configurazione,
                       const QStringList &segreti, const QString &testoAttesa);

// A log read whole: UTF-8 when it is valid UTF-8, else Windows-1252.
QString LeggiLogKit(const QString &file);

} // namespace qv
