#pragma once
// The receipts register of a fulfilment: the agency's receipt PDFs filed into the pratica, each
// a RICEVUTE row of the current fulfilment and a copy "RICEVUTE/RICEVUTA00012.PDF" in the working
// folder, filling the fulfilment's protocol and the registration data of the pratica. Dropped
// files, the append command of the receipts grid and the receipts console all file here.
#include "platform/value.h"

#include <QDate>
#include <QString>

namespace qv
{

class Pratica;

// Files the receipts named in dropText (full paths separated by CR LF) into the pratica's current
// fulfilment, in order. Files that are not ".pdf" are skipped silently; every other file that is
// not filed is named to the user, and the others go on. With no current fulfilment nothing is
// filed and the user is told. The receipts are read through servizi().telematici.
void DMTextTargetRICEVUTEDrop(Pratica &pratica, const QString &dropText);

// The receipts grid's one column: the kind's name, " del " and the date when there is one, then
// the description in parentheses; the description alone for a row without a known kind.
QString TestoColonnaRicevuta(const Value &tipo, const QDate &data, const QString &descrizione);

// Opens the receipt file of the RICEVUTE row with its program, when the file is there; otherwise
// the user is told and the result is false.
bool ApriFileRicevuta(const Pratica &pratica, qint64 idRicevuta);

} // namespace qv
