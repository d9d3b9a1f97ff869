#pragma once
// Field layouts of the pratica packets as their creators write them; the packed texts of their
// memo fields are in listecampi.h.
#include "platform/fielddef.h"
#include "store/listecampi.h"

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

} // namespace qv
