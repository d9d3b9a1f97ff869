#include "shell/ui/selezionesoggettiform.h"

#include "shell/soggetticessione.h"
#include "shell/ui/grigliedialogo.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv
{

namespace
{

QTableWidget *elenco(const QString &nome, const QList<SelezioneSoggetti::Voce> &voci)
{
    auto *t = new QTableWidget(int(voci.size()), 3);
    t->setObjectName(nome);
    t->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Cognome (o ragione sociale)"), QStringLiteral("Nome")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(22);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    t->setColumnWidth(0, 28);
    t->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int r = 0; r < voci.size(); ++r) {
        auto *spunta = new QTableWidgetItem;
        spunta->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        spunta->setCheckState(voci[r].scelto ? Qt::Checked : Qt::Unchecked);
        t->setItem(r, 0, spunta);
        for (int c : {1, 2}) {
            auto *it = new QTableWidgetItem(c == 1 ? voci[r].cognome : voci[r].nome);
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            t->setItem(r, c, it);
        }
    }
    // The space bar ticks the focused party as a click on its box does.
    QObject::connect(t, &QTableWidget::itemActivated, t, [t](QTableWidgetItem *it) {
        QTableWidgetItem *spunta = t->item(it->row(), 0);
        spunta->setCheckState(spunta->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    EventiControlli::istanza().collegaGriglia(t);
    return t;
}

QGroupBox *gruppo(const QString &titolo, QWidget *w)
{
    auto *g = new QGroupBox(titolo);
    auto *l = new QVBoxLayout(g);
    l->addWidget(w);
    return g;
}

void leggiSpunte(const QTableWidget *t, QList<SelezioneSoggetti::Voce> &voci)
{
    for (int r = 0; r < voci.size() && r < t->rowCount(); ++r)
        voci[r].scelto = t->item(r, 0)->checkState() == Qt::Checked;
}

} // namespace

TSelezioneSoggettiForm::TSelezioneSoggettiForm(SelezioneSoggetti &selezione, QWidget *parent)
    : QDialog(parent), selezione_(selezione)
{
    setObjectName(QStringLiteral("SelezioneSoggettiForm"));
    setWindowTitle(QStringLiteral("Selezione Soggetti"));
    cxGridLOCATORI = elenco(QStringLiteral("cxGridLOCATORI"), selezione_.locatori());
    cxGridCONDUTTORI = elenco(QStringLiteral("cxGridCONDUTTORI"), selezione_.conduttori());

    cxButtonOK = PulsanteDialogo(QStringLiteral("cxButtonOK"), QStringLiteral("OK"));
    cxButtonANNULLA = PulsanteDialogo(QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"));
    connect(cxButtonOK, &QPushButton::clicked, this, &TSelezioneSoggettiForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *l = new QVBoxLayout(this);
    l->addWidget(gruppo(QStringLiteral("Locatori"), cxGridLOCATORI), 1);
    l->addWidget(gruppo(QStringLiteral("Conduttori"), cxGridCONDUTTORI), 1);
    l->addLayout(RigaPulsanti({cxButtonOK, cxButtonANNULLA}));
    resize(520, 420);
}

void TSelezioneSoggettiForm::cxButtonOKClick()
{
    leggiSpunte(cxGridLOCATORI, selezione_.locatori());
    leggiSpunte(cxGridCONDUTTORI, selezione_.conduttori());
    lResult = true;
    accept();
}

bool MostraSelezioneSoggetti(SelezioneSoggetti &selezione)
{
    TSelezioneSoggettiForm form(selezione, QApplication::activeWindow());
    form.exec();
    return form.lResult;
}

} // namespace qv
