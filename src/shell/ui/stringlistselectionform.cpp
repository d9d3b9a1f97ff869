#include "shell/ui/stringlistselectionform.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qv
{

TStringListSelectionForm::TStringListSelectionForm(const QStringList &voci, const QString &caption,
                                                   QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Selezione") : caption);
    etichetta = new QLabel(this);
    etichetta->setWordWrap(true);
    etichetta->setVisible(false);
    elenco = new QListWidget(this);
    elenco->setObjectName(QStringLiteral("cxListBoxELENCO"));
    elenco->setSelectionMode(QAbstractItemView::SingleSelection);
    elenco->setUniformItemSizes(true);
    elenco->setSpacing(1);
    elenco->addItems(voci);
    connect(elenco, &QListWidget::itemDoubleClicked, this, [this] { cxButtonOKClick(); });

    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonOK->setDefault(true);
    connect(cxButtonOK, &QPushButton::clicked, this, &TStringListSelectionForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, [this] {
        nSelezione = -1;
        reject();
    });

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(etichetta);
    layout->addWidget(elenco, 1);
    layout->addLayout(pulsanti);

    // Wide enough for the longest entry, tall enough for a dozen rows; longer lists scroll.
    const int frame = 2 * elenco->frameWidth();
    const int larghezza = qMax(320, elenco->sizeHintForColumn(0) + frame + 24);
    int limite = 900;
    if (QScreen *s = QGuiApplication::primaryScreen())
        limite = s->availableGeometry().width() * 3 / 4;
    const int righe = qBound(4, int(voci.size()), 12);
    const int altezzaRiga = qMax(elenco->sizeHintForRow(0), fontMetrics().height()) + 2;
    elenco->setMinimumSize(qMin(larghezza, limite), righe * altezzaRiga + frame + 4);
    selezionaRiga(0);
    elenco->setFocus();
}

void TStringListSelectionForm::impostaDomanda(const QString &domanda)
{
    etichetta->setText(domanda);
    etichetta->setVisible(!domanda.isEmpty());
}

void TStringListSelectionForm::selezionaRiga(int riga)
{
    if (elenco->count() == 0)
        return;
    if (riga < 0 || riga >= elenco->count())
        riga = 0;
    elenco->setCurrentRow(riga);
    elenco->scrollToItem(elenco->item(riga));
}

void TStringListSelectionForm::cxButtonOKClick()
{
    const QList<QListWidgetItem *> scelti = elenco->selectedItems();
    nSelezione = scelti.isEmpty() ? -1 : elenco->row(scelti.first());
    accept();
}

int MostraSelezioneDaElenco(const QString &caption, const QString &domanda, const QStringList &voci,
                            int corrente)
{
    QWidget *padre = QApplication::activeModalWidget();
    if (!padre)
        padre = QApplication::activeWindow();
    TStringListSelectionForm form(voci, caption, padre);
    form.impostaDomanda(domanda);
    form.selezionaRiga(corrente);
    if (form.exec() != QDialog::Accepted)
        return -1;
    return form.nSelezione;
}

} // namespace qv
