#pragma once
// "Tabella comuni e C.A.P.": the municipalities table in its grid, suppressed municipalities in
// silver, searched by name; saved in binary form whenever the window closes.
#include "shell/ui/tabellariferimentoform.h"

namespace qv
{

class ReferenceTables;

class TTabellaComuniForm : public TTabellaRiferimentoForm
{
    Q_OBJECT
public:
    explicit TTabellaComuniForm(TabellaRiferimento &tabella, QWidget *parent = nullptr);
};

// The colour of a suppressed municipality's text.
inline const QColor kColoreSoppresso = QColor(192, 192, 192);

// "Tabella dei comuni ...": shows the window modally on the program's table.
void ApriTabellaComuni(ReferenceTables &tabelle);

} // namespace qv
