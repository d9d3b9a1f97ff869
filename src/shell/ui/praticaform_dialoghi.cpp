// The editor's buttons that open the dialogs of a property's merged parcels and shares, of the
// guarantee, of the attachments and of the assignment parties; and the properties selected for
// the multiple shares command.
#include "shell/ui/praticaform.h"

#include "platform/datasettablemodel.h"
#include "shell/datigaranzia.h"
#include "shell/quoteimmobili.h"
#include "shell/soggetticessione.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qv
{

void TPraticaForm::collegaDialoghi()
{
    ClientDataSet &i = pratica_->ClientDataSetIMMOBILI;
    // The "..." of each sentence opens the dialog of its packed text; the sentence itself is
    // only written by the dialog.
    for (const auto &[campo, nome, metodo] :
         {std::tuple{"GRAFFATITESTO", "cxDBButtonEditGRAFFATI",
                     &TPraticaForm::cxDBButtonEditGRAFFATIPropertiesButtonClick},
          {"QUOTETESTO", "cxDBButtonEditPERCPOSSESSO",
           &TPraticaForm::cxDBButtonEditPERCPOSSESSOPropertiesButtonClick}}) {
        QWidget *memo = controllo(i, QString::fromLatin1(campo));
        auto *box = memo ? qobject_cast<QGroupBox *>(memo->parentWidget()) : nullptr;
        auto *grid = box ? qobject_cast<QGridLayout *>(box->layout()) : nullptr;
        if (!grid)
            continue;
        QPushButton *b = pulsante(QString::fromLatin1(nome), QStringLiteral("..."));
        b->setFixedWidth(28);
        b->setToolTip(campo == QLatin1String("GRAFFATITESTO") ? QStringLiteral("Particelle graffate")
                                                              : QStringLiteral("Quote di possesso"));
        connect(b, &QPushButton::clicked, this, metodo);
        int r, c, rs, cs;
        grid->getItemPosition(grid->indexOf(memo), &r, &c, &rs, &cs);
        auto *riga = new QWidget;
        auto *h = new QHBoxLayout(riga);
        h->setContentsMargins(0, 0, 0, 0);
        grid->removeWidget(memo);
        h->addWidget(memo, 1);
        h->addWidget(b, 0, Qt::AlignTop);
        grid->addWidget(riga, r, c, rs, cs);
    }
    const std::pair<const char *, void (TPraticaForm::*)()> pulsanti[] = {
        {"cxButtonGARANZIA", &TPraticaForm::cxButtonGARANZIAClick},
        {"cxButtonALLEGATI", &TPraticaForm::cxButtonALLEGATIClick},
        {"cxButtonGESTIONECESSIONE", &TPraticaForm::cxButtonGESTIONECESSIONEClick}};
    for (const auto &[nome, metodo] : pulsanti)
        if (QPushButton *b = pulsanti_.value(QString::fromLatin1(nome))) {
            disconnect(b, &QPushButton::clicked, this, &TPraticaForm::nonDisponibile);
            connect(b, &QPushButton::clicked, this, metodo);
        }
}

void TPraticaForm::cxDBButtonEditGRAFFATIPropertiesButtonClick()
{
    if (!scriviModifiche())
        return;
    esegui([this] { ModificaGraffatiImmobile(*pratica_); });
}

void TPraticaForm::cxDBButtonEditPERCPOSSESSOPropertiesButtonClick()
{
    if (!scriviModifiche())
        return;
    esegui([this] { ModificaQuoteImmobile(*pratica_); });
}

void TPraticaForm::dialogoEPoiCalcolo(const std::function<void(Pratica &)> &dialogo)
{
    if (!scriviModifiche())
        return;
    // What the dialog changed may change the taxes of the fulfilment.
    esegui([this, &dialogo] {
        dialogo(*pratica_);
        pratica_->RicalcolaAdempimento();
    });
    AggiornaLayoutAdempimento();
}

void TPraticaForm::cxButtonGARANZIAClick()
{
    dialogoEPoiCalcolo([](Pratica &p) {
        InserisciDatiGaranzia(p);
        RegolaPAC(p);
    });
}

void TPraticaForm::cxButtonALLEGATIClick()
{
    dialogoEPoiCalcolo(InserisciNumeroAllegati);
}

void TPraticaForm::cxButtonGESTIONECESSIONEClick()
{
    dialogoEPoiCalcolo(GestisciCessione);
}

QList<qint64> TPraticaForm::ImmobiliSelezionati()
{
    QList<qint64> ids;
    auto *m = grigliaImmobili_ ? qobject_cast<DataSetTableModel *>(grigliaImmobili_->model()) : nullptr;
    if (!m || !m->dataSet().active() || m->dataSet().isEmpty())
        return ids;
    // In the grid's order, whatever order the rows were picked in.
    QList<int> righe;
    for (const QModelIndex &r : grigliaImmobili_->selectionModel()->selectedRows())
        righe << r.row();
    std::sort(righe.begin(), righe.end());
    auto cursore = m->dataSet().clone(false);
    for (int r : righe) {
        const Bookmark b = m->bookmarkAt(r);
        if (b != NoBookmark && cursore->bookmarkValid(b)) {
            cursore->gotoBookmark(b);
            ids << cursore->value(QStringLiteral("IDUNICO")).toInt();
        }
    }
    if (ids.isEmpty())
        return EditorPratica::ImmobiliSelezionati();
    return ids;
}

} // namespace qv
