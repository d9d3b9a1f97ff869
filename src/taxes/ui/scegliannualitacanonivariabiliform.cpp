#include "taxes/ui/scegliannualitacanonivariabiliform.h"

#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

TScegliAnnualitaCanoniVariabiliForm::TScegliAnnualitaCanoniVariabiliForm(const QStringList &righe,
                                                                         QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Scegli annualità canoni variabili"));
    auto *l = new QVBoxLayout(this);
    auto *riga = new QHBoxLayout;
    riga->addWidget(new QLabel(QStringLiteral("Seleziona annualità:"), this));
    cxComboBoxANNUALITA = new QComboBox(this);
    cxComboBoxANNUALITA->setObjectName(QStringLiteral("cxComboBoxANNUALITA"));
    cxComboBoxANNUALITA->setEditable(false);
    cxComboBoxANNUALITA->addItems(righe);
    cxComboBoxANNUALITA->setCurrentIndex(righe.isEmpty() ? -1 : 0);
    cxComboBoxANNUALITA->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    EventiControlli::istanza().collegaEdit(cxComboBoxANNUALITA);
    riga->addWidget(cxComboBoxANNUALITA, 1);
    l->addLayout(riga);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    pulsanti->addWidget(cxButtonCHIUDI);
    l->addLayout(pulsanti);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::accept);
    cxComboBoxANNUALITA->setFocus();
}

int TScegliAnnualitaCanoniVariabiliForm::riga() const
{
    return cxComboBoxANNUALITA->currentIndex();
}

int MostraSceltaAnnualita(const QStringList &righe)
{
    TScegliAnnualitaCanoniVariabiliForm f(righe, QApplication::activeWindow());
    f.exec();
    return f.riga();
}

} // namespace qv
