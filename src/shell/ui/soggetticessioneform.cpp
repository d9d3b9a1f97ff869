#include "shell/ui/soggetticessioneform.h"

#include "platform/clientdataset.h"
#include "platform/errore.h"
#include "shell/soggetticessione.h"
#include "shell/ui/grigliedialogo.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv
{

TSoggettiCessioneForm::TSoggettiCessioneForm(SoggettiCessione &cessione, QWidget *parent)
    : QDialog(parent), cessione_(cessione)
{
    setObjectName(QStringLiteral("SoggettiCessioneForm"));
    setWindowTitle(QStringLiteral("Gestione cessione/subentro del contratto di locazione"));
    cxGridCEDENTI = griglia(QStringLiteral("cxGridCEDENTI"));
    cxGridCESSIONARI = griglia(QStringLiteral("cxGridCESSIONARI"));
    cxButtonCHIUDI = PulsanteDialogo(QStringLiteral("cxButtonCHIUDI"), QStringLiteral("Chiudi"));
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::accept);

    auto *l = new QVBoxLayout(this);
    for (const auto &[titolo, g] : {std::pair{QStringLiteral("Soggetti cedenti/uscenti"), cxGridCEDENTI},
                                    {QStringLiteral("Soggetti cessionari/subentranti"), cxGridCESSIONARI}}) {
        auto *box = new QGroupBox(titolo);
        auto *bl = new QVBoxLayout(box);
        bl->addWidget(g);
        l->addWidget(box, 1);
        mostra(g);
    }
    l->addLayout(RigaPulsanti({cxButtonCHIUDI}));
    resize(560, 440);
}

QTableWidget *TSoggettiCessioneForm::griglia(const QString &nome)
{
    auto *t = new QTableWidget(0, 3);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(
        {QStringLiteral("Nominativo"), QStringLiteral("Tipo"), QStringLiteral("Id")});
    t->setColumnHidden(2, true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    t->setColumnWidth(1, 110);
    EventiControlli::istanza().collegaGriglia(t);

    auto *appendi = new QAction(QStringLiteral("Appendi soggetto"), t);
    appendi->setObjectName(QStringLiteral("Appendisoggetto"));
    appendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    appendi->setShortcutContext(Qt::WidgetShortcut);
    auto *elimina = new QAction(QStringLiteral("Elimina"), t);
    elimina->setObjectName(QStringLiteral("Elimina"));
    elimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    elimina->setShortcutContext(Qt::WidgetShortcut);
    t->addAction(appendi);
    t->addAction(elimina);
    connect(appendi, &QAction::triggered, this, [this, t] { Appendi(t); });
    connect(elimina, &QAction::triggered, this, [this, t] { Elimina(t); });
    auto *menu = new QMenu(t);
    menu->addAction(appendi);
    menu->addAction(elimina);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(t, &QWidget::customContextMenuRequested, this,
            [t, menu](const QPoint &pos) { menu->popup(t->viewport()->mapToGlobal(pos)); });
    return t;
}

QAction *TSoggettiCessioneForm::appendi(QTableWidget *griglia) const
{
    return griglia->findChild<QAction *>(QStringLiteral("Appendisoggetto"));
}

QAction *TSoggettiCessioneForm::elimina(QTableWidget *griglia) const
{
    return griglia->findChild<QAction *>(QStringLiteral("Elimina"));
}

int TSoggettiCessioneForm::elenco(const QTableWidget *griglia) const
{
    return griglia == cxGridCEDENTI ? SoggettiCessione::Cedenti : SoggettiCessione::Cessionari;
}

void TSoggettiCessioneForm::mostra(QTableWidget *g)
{
    const auto &righe = cessione_.righe(SoggettiCessione::Elenco(elenco(g)));
    g->setRowCount(int(righe.size()));
    for (int r = 0; r < righe.size(); ++r) {
        const QStringList celle = {righe[r].nominativo, righe[r].tipo, righe[r].id};
        for (int c = 0; c < 3; ++c)
            g->setItem(r, c, new QTableWidgetItem(celle[c]));
    }
}

void TSoggettiCessioneForm::Appendi(QTableWidget *g)
{
    const auto e = SoggettiCessione::Elenco(elenco(g));
    // A failure of the datasets is told here: it cannot cross the event loop.
    try {
        cessione_.Appendi(e);
    } catch (const std::exception &errore) {
        MostraErrore(MessaggioErrore(errore));
    }
    mostra(g);
    if (g->rowCount() > 0)
        g->selectRow(g->rowCount() - 1);
}

void TSoggettiCessioneForm::Elimina(QTableWidget *g)
{
    QList<int> righe;
    for (const QModelIndex &i : g->selectionModel()->selectedRows())
        righe << i.row();
    if (righe.isEmpty() && g->currentRow() >= 0)
        righe << g->currentRow();
    if (righe.isEmpty())
        return;
    try {
        cessione_.Elimina(SoggettiCessione::Elenco(elenco(g)), righe);
    } catch (const std::exception &errore) {
        MostraErrore(MessaggioErrore(errore));
    }
    mostra(g);
}

void TSoggettiCessioneForm::done(int r)
{
    try {
        cessione_.Chiudi(); // by "Chiudi", Esc or the close box alike
    } catch (const std::exception &errore) {
        MostraErrore(MessaggioErrore(errore));
    }
    QDialog::done(r);
}

void MostraSoggettiCessione(SoggettiCessione &cessione)
{
    TSoggettiCessioneForm form(cessione, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
