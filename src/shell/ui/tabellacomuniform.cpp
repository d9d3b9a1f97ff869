/*
 * Gives the shared table window what the municipalities need: four columns, two menu captions and
 * a factory for its own model. The base class builds the grid around that model, which answers the
 * text colour itself and leaves the other roles to its parent. The colour is worked out from the
 * record whenever the view asks, so it is stored nowhere.
 */
#include "shell/ui/tabellacomuniform.h"

#include "platform/datasettablemodel.h"
#include "shell/tabellacomuni.h"
#include "store/settaggi.h"

namespace qv
{

namespace
{

// Rows of municipalities that no longer exist are drawn in silver; they stay editable.
class ModelloComuni : public DataSetTableModel
{
public:
    using DataSetTableModel::DataSetTableModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        // The row is turned into its bookmark because the suppressed test works on a record, not
        // on a grid position.
        if (role == Qt::ForegroundRole && index.isValid() &&
            ComuneSoppresso(dataSet(), bookmarkAt(index.row())))
            return kColoreSoppresso;
        return DataSetTableModel::data(index, role);
    }
};

} // namespace

TTabellaComuniForm::TTabellaComuniForm(TabellaRiferimento &tabella, QWidget *parent)
    : TTabellaRiferimentoForm(tabella,
                              {{QStringLiteral("CODICE"), QStringLiteral("Codice"), 70, false},
                               {QStringLiteral("COMUNE"), QStringLiteral("Comune"), 300, false},
                               {QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), 80, true},
                               {QStringLiteral("CAP"), QStringLiteral("C.A.P."), 80, false}},
                              QStringLiteral("Appendi nuovo comune"), QStringLiteral("Elimina comune"),
                              parent,
                              [](ClientDataSet &ds, const QList<DataSetColumn> &colonne, QObject *padre) {
                                  // The base constructor calls this while building the grid, so
                                  // the model must not rely on this window's own body having run.
                                  return new ModelloComuni(ds, colonne, padre);
                              })
{
    // The base has already built the grid under a generic name, which is replaced here.
    setObjectName(QStringLiteral("TabellaComuniForm"));
    griglia->setObjectName(QStringLiteral("cxGridCOMUNIDBTableView1"));
}

void ApriTabellaComuni(ReferenceTables &tabelle)
{
    MostraTabellaRiferimento<TTabellaComuniForm>(TabellaComuni(tabelle, cSystemPath));
}

} // namespace qv
