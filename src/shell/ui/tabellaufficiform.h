#pragma once
// "Tabella degli Uffici delle Entrate": the revenue-agency offices in their grid, searched by
// town; saved in binary form whenever the window closes.
#include "shell/ui/tabellariferimentoform.h"

namespace qv
{

class ReferenceTables;

class TTabellaUfficiForm : public TTabellaRiferimentoForm
{
    Q_OBJECT
public:
    explicit TTabellaUfficiForm(TabellaRiferimento &tabella, QWidget *parent = nullptr);
};

// "Tabella dei codici ufficio ...": shows the window modally on the program's table.
void ApriTabellaUffici(ReferenceTables &tabelle);

} // namespace qv
