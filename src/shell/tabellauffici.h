#pragma once
// The revenue-agency offices table "UFFICI.CDS" as its window edits it, searched by town.
#include "shell/tabellariferimento.h"

namespace qv
{

class ReferenceTables;

// "Tabella degli Uffici delle Entrate" on the program's offices table, saved into cartella.
TabellaRiferimento TabellaUffici(ReferenceTables &tabelle, const QString &cartella);

} // namespace qv
