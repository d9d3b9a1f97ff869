#include "taxes/ui/calcolodetrazioniform.h"

#include "platform/messaggi.h"
#include "platform/value.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

QString dueDecimali(double x)
{
    return Fixed::fromDouble(x, 2).toItalian(true);
}

// An amount edit with the euro sign after it.
QWidget *conEuro(QLineEdit *edit, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    l->addWidget(new QLabel(QStringLiteral("€"), w));
    return w;
}

} // namespace

TCalcoloDetrazioniForm::TCalcoloDetrazioniForm(const BloccoIrpef &blocco, double reddito, QWidget *parent)
    : QDialog(parent), calcolo_(blocco, reddito)
{
    setWindowTitle(QStringLiteral("Detrazioni da lavoro dipendente, pensioni e altri redditi"));

    auto *parametri = new QGroupBox(QStringLiteral("Parametri di calcolo"), this);
    auto *formParametri = new QFormLayout(parametri);
    cxComboBoxTIPO = new QComboBox(parametri);
    cxComboBoxTIPO->addItems(TipiRedditoDetrazioni());
    cxComboBoxETA = new QComboBox(parametri);
    cxComboBoxETA->addItems(EtaPensionatoDetrazioni());
    cxLabelETA = new QLabel(QStringLiteral("Età del pensionato:"), parametri);
    formParametri->addRow(QStringLiteral("Tipo di reddito prodotto:"), cxComboBoxTIPO);
    formParametri->addRow(cxLabelETA, cxComboBoxETA);

    auto *riepilogo = new QGroupBox(QStringLiteral("Riepilogo calcolo"), this);
    auto *formRiepilogo = new QFormLayout(riepilogo);
    cxEditREDDITO = new QLineEdit(riepilogo);
    cxEditREDDITO->setReadOnly(true);
    cxEditREDDITO->setAlignment(Qt::AlignRight);
    cxEditREDDITO->setText(dueDecimali(reddito));
    cxEditTOTALE = new QLineEdit(riepilogo);
    cxEditTOTALE->setAlignment(Qt::AlignRight);
    EventiControlli::segnaCampoDecimale(cxEditTOTALE, true);
    formRiepilogo->addRow(QStringLiteral("Reddito complessivo"), conEuro(cxEditREDDITO, riepilogo));
    formRiepilogo->addRow(QStringLiteral("Totale detrazioni"), conEuro(cxEditTOTALE, riepilogo));
    const int larghezza =
        cxEditTOTALE->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 16;
    cxEditREDDITO->setFixedWidth(larghezza);
    cxEditTOTALE->setFixedWidth(larghezza);

    cxButtonSBLOCCA = new QPushButton(this);
    cxButtonOK = new QPushButton(QStringLiteral("OK"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonOK->setDefault(true);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonSBLOCCA);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOK);
    pulsanti->addWidget(cxButtonANNULLA);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(parametri);
    layout->addWidget(riepilogo);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (QWidget *w : {static_cast<QWidget *>(cxComboBoxTIPO), static_cast<QWidget *>(cxComboBoxETA),
                       static_cast<QWidget *>(cxEditTOTALE)})
        EventiControlli::istanza().collegaEdit(w);
    connect(cxComboBoxTIPO, &QComboBox::currentIndexChanged, this,
            &TCalcoloDetrazioniForm::cxComboBoxTIPOPropertiesChange);
    connect(cxComboBoxETA, &QComboBox::currentIndexChanged, this,
            &TCalcoloDetrazioniForm::cxComboBoxTIPOPropertiesChange);
    connect(cxButtonSBLOCCA, &QPushButton::clicked, this, &TCalcoloDetrazioniForm::cxButtonSBLOCCAClick);
    connect(cxButtonOK, &QPushButton::clicked, this, &TCalcoloDetrazioniForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    cxComboBoxTIPOPropertiesChange();
}

void TCalcoloDetrazioniForm::cxComboBoxTIPOPropertiesChange()
{
    calcolo_.setTipo(cxComboBoxTIPO->currentIndex());
    calcolo_.setEta(cxComboBoxETA->currentIndex());
    mostra();
}

void TCalcoloDetrazioniForm::cxButtonSBLOCCAClick()
{
    calcolo_.CambiaModalita();
    mostra();
    if (calcolo_.manuale()) {
        cxEditTOTALE->setFocus();
        cxEditTOTALE->selectAll();
    }
}

void TCalcoloDetrazioniForm::cxButtonOKClick()
{
    QString errore;
    const std::optional<double> d = calcolo_.Conferma(cxEditTOTALE->text(), &errore);
    if (!d) {
        MostraErrore(errore);
        cxEditTOTALE->setFocus();
        return; // the dialog stays open with what was typed
    }
    risultato = d;
    accept();
}

void TCalcoloDetrazioniForm::mostra()
{
    const bool pensione = calcolo_.etaVisibile();
    cxLabelETA->setVisible(pensione);
    cxComboBoxETA->setVisible(pensione);
    cxButtonSBLOCCA->setText(calcolo_.didascaliaModalita());
    const bool manuale = calcolo_.manuale();
    cxEditTOTALE->setReadOnly(!manuale);
    // Computed: read only on the dialog's tan; typed: the usual window colour.
    QPalette p = cxEditTOTALE->palette();
    p.setColor(QPalette::Base,
               manuale ? QApplication::palette().color(QPalette::Base) : QColor(240, 202, 166));
    cxEditTOTALE->setPalette(p);
    if (!manuale)
        cxEditTOTALE->setText(dueDecimali(calcolo_.detrazione()));
}

std::optional<double> MostraCalcoloDetrazioni(const BloccoIrpef &blocco, double reddito, QWidget *parent)
{
    TCalcoloDetrazioniForm form(blocco, reddito, parent ? parent : QApplication::activeWindow());
    form.exec();
    return form.risultato;
}

} // namespace qv
