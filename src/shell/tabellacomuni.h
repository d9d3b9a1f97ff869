#pragma once
// The municipalities table "COMUNI.CDS" as its window edits it: the main window's copy of the
// table, searched by name, with suppressed municipalities told apart.
#include "shell/tabellariferimento.h"

namespace qv
{

class ReferenceTables;

// "Tabella comuni e C.A.P." on the program's municipalities table, saved into cartella. Every
// save brings the drop-downs' copy of the table up to date, so that a municipality added here
// can be chosen at once.
TabellaRiferimento TabellaComuni(ReferenceTables &tabelle, const QString &cartella);

// The record's SOPPRESSO; a missing field or no value counts as false.
bool ComuneSoppresso(const ClientDataSet &ds, Bookmark record);

} // namespace qv
