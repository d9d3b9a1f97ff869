#pragma once
// Field layouts of the pratica packets as their creators write them, and the packed party-id
// lists of CRONOLOGIA.
#include "platform/fielddef.h"

#include <QList>
#include <QString>

namespace qv
{

// Builds definitions from a compact layout: names with a type after the colon, separated by
// blanks. W40 wide string 40, S5 string 5, I integer, SI small integer, A auto-increment,
// B boolean, D date, C bcd 2 decimals, C3 bcd 3 decimals, M wide memo.
FieldDefs CampiDaTracciato(const char *tracciato);

FieldDefs CampiDati();       // "DATI.XML", 79 fields
FieldDefs CampiImmobili();   // "IMMOBILI.XML" as created, 26 fields
FieldDefs CampiCronologia(); // "CRONOLOGIA.XML", 107 fields
FieldDefs CampiVariabili();  // "VARIABILI.XML", 6 fields
FieldDefs CampiCedolare();   // "CEDOLARE.XML", 20 fields
FieldDefs CampiRicevute();   // "RICEVUTE.XML", 6 fields
// Clears the list and gives it the 52 fields of "SOGGETTI.XML".
void DefinisciCampiSoggetti(FieldDefs &defs);

// A party-id list: each id followed by one TAB ("3\t7\t"); empty for no id.
QString ComponiListaId(const QList<qint64> &ids);
// The ids of a packed list; empty pieces and pieces that are no whole number are dropped.
QList<qint64> ScomponiListaId(const QString &lista);

} // namespace qv
