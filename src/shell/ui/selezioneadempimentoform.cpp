#include "shell/ui/selezioneadempimentoform.h"

#include "shell/selezioneadempimento.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

TSelezioneAdempimentoForm::TSelezioneAdempimentoForm(Pratica &pratica, int indicePredefinito, QWidget *parent)
    : QDialog(parent), pratica_(pratica), indicePredefinito_(indicePredefinito)
{
    setWindowTitle(TitoloSelezioneAdempimento(indicePredefinito));
    cxListBox1 = new QListWidget(this);
    cxListBox1->addItems(DidascalieTipiAdempimento());
    cxListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    cxListBox1->setUniformItemSizes(true);
    cxListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cxListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every kind visible at once, with room for the longest caption; a little air around
    // the rows so that the thirteen long captions read apart.
    const int spazio = 2;
    cxListBox1->setSpacing(spazio);
    const int frame = 2 * cxListBox1->frameWidth();
    cxListBox1->setMinimumSize(cxListBox1->sizeHintForColumn(0) + 2 * spazio + frame + 16,
                               (cxListBox1->sizeHintForRow(0) + 2 * spazio) * cxListBox1->count() + frame +
                                   2 * spazio);
    const int riga = RigaPreselezionata(indicePredefinito);
    if (riga >= 0)
        cxListBox1->setCurrentRow(riga);
    connect(cxListBox1, &QListWidget::itemDoubleClicked, this, [this] { cxButtonOKClick(); });

    cxButtonOK = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonOK->setDefault(true);
    connect(cxButtonOK, &QPushButton::clicked, this, &TSelezioneAdempimentoForm::cxButtonOKClick);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::reject);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonCHIUDI);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxListBox1);
    layout->addLayout(pulsanti);
    setSizeGripEnabled(false);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    cxListBox1->setFocus();
}

void TSelezioneAdempimentoForm::cxButtonOKClick()
{
    const QList<QListWidgetItem *> scelti = cxListBox1->selectedItems();
    const int riga = scelti.isEmpty() ? -1 : cxListBox1->row(scelti.first());
    if (riga < 0)
        return; // nothing chosen: the dialog stays open
    try {
        lResult = ConfermaTipoAdempimento(pratica_, indicePredefinito_, riga);
    } catch (...) {
        errore = std::current_exception();
        lResult = false;
        reject();
        return;
    }
    if (lResult)
        accept();
    else
        cxListBox1->clearSelection(); // refused: the user may choose again or close
}

bool MostraSelezioneAdempimento(Pratica &pratica, int indicePredefinito)
{
    TSelezioneAdempimentoForm form(pratica, indicePredefinito, QApplication::activeWindow());
    form.exec();
    if (form.errore)
        std::rethrow_exception(form.errore);
    return form.lResult;
}

} // namespace qv
