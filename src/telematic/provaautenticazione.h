#pragma once
// A test run of the agency's multi-file toolkit: does an intermediary's security environment,
// with its password, authenticate a sample file? The sample ("test.dcm" of the program data's
// "dcm.zip") goes into a folder of our own under the temporary root, which the toolkit is told
// to read and write through autenticaMF.cfg; the toolkit's shared folders are never touched, and
// afterwards only what the test wrote is removed. The password reaches the toolkit upper-cased
// on its standard input.
#include <QString>

namespace qv
{

inline const QString kAutenticazioneRiuscita = QStringLiteral("[OK]");
inline const QString kAutenticazioneCredenziali = QStringLiteral(
    "[FALLITO: Credenziali non valide. Assicurarsi che la password di accesso ad Entratel non sia "
    "scaduta (validità 90 giorni)]");
inline const QString kAutenticazioneAmbiente =
    QStringLiteral("[FALLITO: Verificare che l'ambiente di sicurezza e la password inserita siano corretti]");
inline const QString kAutenticazioneFallita = QStringLiteral("[FALLITO: Operazione NON andata a buon fine]");

// risultato: one of the four texts above. dettaglio, when given, gets the Italian reason of a
// run that could not be made or awaited (no shared folder, no sample, no toolkit, the time
// limit, "Annulla"); it stays empty when the toolkit ran and left its log.
void ProvaAutenticazioneEntratel(const QString &cartellaAmbiente, const QString &password, QString &risultato,
                                 QString *dettaglio = nullptr);

} // namespace qv
