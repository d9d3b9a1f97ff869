#include "taxes/ui/ravvedimentooperosoform.h"

#include "platform/ui/databinding.h"
#include "platform/messaggi.h"
#include "store/metodicontrolli.h"
#include "store/pratica.h"
#include "store/ui/eventicontrolli.h"
#include "taxes/ravvedimento.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qv
{

TRavvedimentoOperosoForm::TRavvedimentoOperosoForm(RavvedimentoOperoso &ravvedimento, QWidget *parent)
    : QDialog(parent), r_(ravvedimento), binding_(new DataBindingGroup(this))
{
    ClientDataSet &cr = r_.pratica().ClientDataSetCRONOLOGIA;
    const bool soloScadenza = r_.richiestaScadenza();
    setWindowTitle(soloScadenza ? QStringLiteral("Data di scadenza adempimento")
                                : QStringLiteral("Calcola ravvedimento operoso"));
    const int larghezza = fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 16;

    auto nuovoEdit = [&](QWidget *genitore) {
        auto *e = new QLineEdit(genitore);
        e->setFixedWidth(larghezza);
        EventiControlli::istanza().collegaEdit(e);
        return e;
    };

    cxGroupBoxPARAMETRI =
        new QGroupBox(soloScadenza ? QString() : QStringLiteral("Parametri di calcolo"), this);
    auto *gp = new QGridLayout(cxGroupBoxPARAMETRI);
    gp->setHorizontalSpacing(8);
    cxDBDateEditRAVVOPEDDISCA = nuovoEdit(cxGroupBoxPARAMETRI);
    cxDBDateEditRAVVOPEDDIVER = nuovoEdit(cxGroupBoxPARAMETRI);
    cxDBTextEditRAVVOPEGG = nuovoEdit(cxGroupBoxPARAMETRI);
    cxDBDateEditRAVVOPEDDISCA->setObjectName(QStringLiteral("cxDBDateEditRAVVOPEDDISCA"));
    cxDBDateEditRAVVOPEDDIVER->setObjectName(QStringLiteral("cxDBDateEditRAVVOPEDDIVER"));
    cxDBTextEditRAVVOPEGG->setObjectName(QStringLiteral("cxDBTextEditRAVVOPEGG"));
    binding_->dateEdit(cr, QStringLiteral("RAVVOPEDDISCA"), cxDBDateEditRAVVOPEDDISCA)->filtraPerPrimo();
    binding_->dateEdit(cr, QStringLiteral("RAVVOPEDDIVER"), cxDBDateEditRAVVOPEDDIVER)->filtraPerPrimo();
    AmountEditBinding *giorni = binding_->amountEdit(cr, QStringLiteral("RAVVOPEGG"), cxDBTextEditRAVVOPEGG);
    giorni->setReadOnly(true); // the days follow the two dates
    giorni->setDisplayText([](const Value &v, bool) { return QString::number(v.toInt()); });
    cxDBTextEditRAVVOPEGG->setAlignment(Qt::AlignRight);
    auto *lScadenza = new QLabel(QStringLiteral("Data di scadenza:"), cxGroupBoxPARAMETRI);
    auto *lPagamento = new QLabel(QStringLiteral("Data di pagamento:"), cxGroupBoxPARAMETRI);
    auto *lGiorni = new QLabel(QStringLiteral("Giorni:"), cxGroupBoxPARAMETRI);
    gp->addWidget(lScadenza, 0, 0);
    gp->addWidget(cxDBDateEditRAVVOPEDDISCA, 0, 1);
    gp->addWidget(lPagamento, 1, 0);
    gp->addWidget(cxDBDateEditRAVVOPEDDIVER, 1, 1);
    gp->addWidget(lGiorni, 2, 0);
    gp->addWidget(cxDBTextEditRAVVOPEGG, 2, 1);
    gp->setColumnStretch(2, 1);

    cxGroupBoxRISULTATI = new QGroupBox(QStringLiteral("Risultati del calcolo:"), this);
    auto *gr = new QGridLayout(cxGroupBoxRISULTATI);
    gr->setHorizontalSpacing(8);
    int riga = 0;
    for (const auto &[campo, didascalia, edit] :
         {std::tuple{"RAVVOPESANZIONI", "Sanzioni registro:", &cxDBCurrencyEditRAVVOPESANZIONI},
          {"RAVVOPEINTERESSI", "Interessi registro:", &cxDBCurrencyEditRAVVOPEINTERESSI},
          {"RAVVOPESANZIONIBOLLO", "Sanzioni bollo:", &cxDBCurrencyEditRAVVOPESANZIONIBOLLO},
          {"RAVVOPEINTERESSIBOLLO", "Interessi bollo:", &cxDBCurrencyEditRAVVOPEINTERESSIBOLLO}}) {
        QLineEdit *e = nuovoEdit(cxGroupBoxRISULTATI);
        e->setObjectName(QStringLiteral("cxDBCurrencyEdit") + QString::fromLatin1(campo));
        e->setAlignment(Qt::AlignRight);
        AmountEditBinding *b = binding_->amountEdit(cr, QString::fromLatin1(campo), e);
        b->filtraPerPrimo();
        const FieldDef def = cr.fieldDefs()[cr.fieldIndex(QString::fromLatin1(campo))];
        // Empty for zero, as every amount of the program shows.
        b->setDisplayText(
            [def](const Value &v, bool mostra) { return CampoNumericoGetText(v, def, mostra); });
        EventiControlli::segnaCampoDecimale(e, true);
        *edit = e;
        importi_ << e;
        gr->addWidget(new QLabel(QString::fromUtf8(didascalia), cxGroupBoxRISULTATI), riga, 0);
        gr->addWidget(e, riga, 1);
        gr->addWidget(new QLabel(QStringLiteral("€"), cxGroupBoxRISULTATI), riga, 2);
        ++riga;
    }
    cxButtonSBLOCCA = new QPushButton(QStringLiteral("Input manuale"), cxGroupBoxRISULTATI);
    cxButtonSBLOCCA->setObjectName(QStringLiteral("cxButtonSBLOCCA"));
    cxButtonSBLOCCA->setAutoDefault(false);
    gr->addWidget(cxButtonSBLOCCA, riga++, 1, 1, 2);
    cxLabelAVVISO = new QLabel(cxGroupBoxRISULTATI);
    cxLabelAVVISO->setObjectName(QStringLiteral("cxLabelAVVISO"));
    cxLabelAVVISO->setWordWrap(true);
    cxLabelAVVISO->setStyleSheet(QStringLiteral("color: #b00000;"));
    cxLabelAVVISO->setMinimumWidth(larghezza * 2);
    gr->addWidget(cxLabelAVVISO, riga, 0, 1, 4);
    gr->setColumnStretch(3, 1);
    // The captions of both groups in one column, so that dates and amounts line up.
    int didascalie = 0;
    for (QLabel *l : findChildren<QLabel *>())
        if (l != cxLabelAVVISO && l->text() != QStringLiteral("€"))
            didascalie = std::max(didascalie, l->sizeHint().width());
    gp->setColumnMinimumWidth(0, didascalie);
    gr->setColumnMinimumWidth(0, didascalie);

    cxButtonOKRAVVEDIMENTO = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonOKRAVVEDIMENTO->setAutoDefault(false);
    cxButtonANNULLA->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonOKRAVVEDIMENTO);
    pulsanti->addWidget(cxButtonANNULLA);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxGroupBoxPARAMETRI);
    layout->addWidget(cxGroupBoxRISULTATI);
    layout->addLayout(pulsanti);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    if (soloScadenza) {
        // Only the due date is asked: the rest of the window goes, "Conferma" takes the place of
        // "Annulla".
        for (QWidget *w :
             std::initializer_list<QWidget *>{lPagamento, cxDBDateEditRAVVOPEDDIVER, lGiorni,
                                              cxDBTextEditRAVVOPEGG, cxGroupBoxRISULTATI, cxButtonANNULLA})
            w->hide();
    }

    connect(cxButtonSBLOCCA, &QPushButton::clicked, this, &TRavvedimentoOperosoForm::cxButtonSBLOCCAClick);
    connect(cxButtonOKRAVVEDIMENTO, &QPushButton::clicked, this,
            &TRavvedimentoOperosoForm::cxButtonOKRAVVEDIMENTOClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    r_.ricalcolato = [this] { mostraStato(); };
    mostraStato();
    (soloScadenza || !cxDBDateEditRAVVOPEDDISCA->text().isEmpty() ? cxDBDateEditRAVVOPEDDIVER
                                                                  : cxDBDateEditRAVVOPEDDISCA)
        ->setFocus();
    if (soloScadenza)
        cxDBDateEditRAVVOPEDDISCA->setFocus();
}

TRavvedimentoOperosoForm::~TRavvedimentoOperosoForm()
{
    r_.ricalcolato = nullptr;
}

void TRavvedimentoOperosoForm::mostraStato()
{
    const bool manuale = r_.manuale();
    for (QLineEdit *e : importi_)
        e->setEnabled(manuale);
    cxButtonSBLOCCA->setText(manuale ? QStringLiteral("Calcolo automatico")
                                     : QStringLiteral("Input manuale"));
    cxLabelAVVISO->setText(r_.avviso());
    cxLabelAVVISO->setVisible(!r_.avviso().isEmpty());
}

void TRavvedimentoOperosoForm::cxButtonSBLOCCAClick()
{
    if (!binding_->scriviTutti())
        return;
    r_.ImpostaManuale(!r_.manuale());
    mostraStato();
}

void TRavvedimentoOperosoForm::cxButtonOKRAVVEDIMENTOClick()
{
    if (!binding_->scriviTutti())
        return;
    if (r_.Conferma())
        accept();
}

void MostraRavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza)
{
    RavvedimentoOperoso ravvedimento(pratica, richiestaScadenza);
    QString errore;
    if (!ravvedimento.Apri(&errore)) {
        MostraErrore(errore);
        return;
    }
    TRavvedimentoOperosoForm form(ravvedimento, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
