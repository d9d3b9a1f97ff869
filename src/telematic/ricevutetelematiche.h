#pragma once
// The agency's receipts read from their text: the kind of receipt (rejection, registration,
// presentation, payment, failed debit) and the data the pratica takes from it (the receipt's
// date, the protocol, the contract's code, the registration's date, series and number).
#include "store/tipiricevuta.h"

#include <QString>

namespace qv
{

// The outcomes.
inline constexpr int kRicevutaDelContratto = 1; // a receipt holding the search text
inline constexpr int kRicevutaDiAltri = -2;     // a receipt without it (always so for an empty text)
inline constexpr int kNonRicevuta = -1;         // no receipt kind recognised: the kind stays as it was

// The text of a receipt as LeggiTestoPdf gives it (lines separated by CR LF). Only the outputs
// still empty in dati are filled.
int AnalizzaTestoRicevuta(const QString &testo, const QString &testoRicerca, DatiRicevuta &dati);

// The receipt PDF read and parsed. A file that cannot be read is no receipt: -1, with the
// reason, naming the file, in *errore.
int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca, DatiRicevuta &dati,
                               QString *errore = nullptr);

} // namespace qv
