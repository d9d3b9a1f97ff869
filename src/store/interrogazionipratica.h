#pragma once
// Questions about one pratica asked by the tax computation, the telematic files, the forms and
// the contract texts. They read the editor's datasets through private clone cursors, so the
// editor's current record, index, filter and range stay as they were.
#include "platform/value.h"

#include <QDate>
#include <QString>

#include <optional>

namespace qv
{

class Pratica;

// The fulfilment kinds the queries look for.
extern const QString kStipulaUnica;          // "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"
extern const QString kStipulaPrimaAnnualita; // "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)"
extern const QString kStipulaAnnualitaSuccessive;
extern const QString kProrogaUnica;
extern const QString kProrogaPrimaAnnualita;
extern const QString kProrogaAnnualitaSuccessive;
extern const QString kCessioneConCorrispettivo;
extern const QString kCessioneSenzaCorrispettivo;
extern const QString kSubentro;

// A lessor (TIPO 1) has a non-empty PIVA.
bool EsisteLocatoreConPIva(Pratica &p);
// A lessor has OPZIONECEDOLARE set.
bool EsisteLocatoreConCedolare(Pratica &p);
// Every lessor opts for the flat-rate tax and every lessor's share of cadastral income lies in
// properties under the option. Lessors with PERCPOSSESSO 0 (or none) get 100 / number of
// lessors written into the pratica first. False for a pratica without lessors.
bool CedolareSeccaTotale(Pratica &p);

// The contract period in force at fulfilment `id` (the contract's own or that of the latest
// prorogation before it). Outputs stay as they are when it cannot be told.
void PeriodoContrattualeAdempimento(QDate &inizio, QDate &fine, Pratica &p, qint64 id);
// The period covered by prorogation fulfilment `id`.
void PeriodoProroga(QDate &inizio, QDate &fine, Pratica &p, qint64 id);
// Annuity number (1..9) of yearly fulfilment `id` counted from the first yearly stipula
// (stipula) or prorogation (else), with that annuity's rent and the sum of the nine rents added
// to `totale`. -1 with the outputs unchanged when the first yearly fulfilment is not found or
// the count goes past the ninth annuity (there is no rent for it: the caller asks the user).
int AnnualitaCanoneVariabile(Pratica &p, qint64 id, bool stipula, Fixed &canone, Fixed &totale);
// Prorogations of the one-off and first-yearly kinds.
int NumeroProroghe(Pratica &p);
// The RLI contract-type code ("L1", "S2", "T3", ...) from the general data; empty for a free
// loan or an unknown contract type.
QString CodiceTipologiaRLI(Pratica &p);
// IDCEDENTI of the latest transfer or take-over at or before fulfilment `id` (included).
QString CedentiUltimaCessione(Pratica &p, qint64 id);
// Fulfilment `id` raises the rent (CANONEADEMPIMENTO above CANONEPRECEDENTE) right after a
// one-off stipula or prorogation. A new rent being typed is judged in place of the stored one.
bool RinegoziazioneInAumento(Pratica &p, qint64 id, const std::optional<Fixed> &nuovoCanone = std::nullopt);

// A lessor's percentage in a packed QUOTE text (lines of IDUNICO TAB percentage joined by
// CR LF), both read leniently; the last matching line wins; 0 when the lessor is not listed.
double GiveMeQuotaImmobile(const QString &quote, qint64 idSoggetto);

} // namespace qv
