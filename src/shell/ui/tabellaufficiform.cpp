/*
 * Describes the offices table to the shared window, which does the searching, editing and saving.
 * Of the three columns only the province is put in upper case, and no model factory is passed, so
 * the rows are drawn by the standard model.
 */
#include "shell/ui/tabellaufficiform.h"

#include "shell/tabellauffici.h"
#include "store/settaggi.h"

namespace qv
{

TTabellaUfficiForm::TTabellaUfficiForm(TabellaRiferimento &tabella, QWidget *parent)
    : TTabellaRiferimentoForm(tabella,
                              {{QStringLiteral("CODICE"), QStringLiteral("Codice"), 80, false},
                               {QStringLiteral("CITTA"), QStringLiteral("Citta"), 360, false},
                               {QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), 80, true}},
                              QStringLiteral("Appendi nuovo ufficio"), QStringLiteral("Elimina ufficio"),
                              parent)
{
    // Set after the base has built the grid, replacing its generic name.
    setObjectName(QStringLiteral("TabellaUfficiForm"));
    griglia->setObjectName(QStringLiteral("cxGridUFFICIDBTableView1"));
}

void ApriTabellaUffici(ReferenceTables &tabelle)
{
    MostraTabellaRiferimento<TTabellaUfficiForm>(TabellaUffici(tabelle, cSystemPath));
}

} // namespace qv
