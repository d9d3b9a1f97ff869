#include "taxes/ui/aggiornamentoistatform.h"

#include "platform/datasetcolumns.h"
#include "platform/ui/databinding.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/ui/eventicontrolli.h"
#include "taxes/aggiornamentoistat.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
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

const QString kPercentuale = QStringLiteral("AGGIORNAMENTOISTATPERC");

QLineEdit *numero(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    impostaEditImporto(e);
    return e;
}

} // namespace

TAggiornamentoISTATForm::TAggiornamentoISTATForm(AggiornamentoIstat &aggiornamento, QWidget *parent)
    : QDialog(parent), aggiornamento_(aggiornamento), legami_(new DataBindingGroup(this))
{
    setWindowTitle(QStringLiteral("Calcola adeguamento annuale ISTAT"));
    ClientDataSet &c = aggiornamento_.pratica().ClientDataSetCRONOLOGIA;
    auto *l = new QVBoxLayout(this);

    auto *parametri = new QGroupBox(QStringLiteral("Parametri di calcolo"), this);
    auto *gp = new QGridLayout(parametri);
    cxDBComboBoxMESE = new QComboBox(parametri);
    cxDBComboBoxMESE->setObjectName(QStringLiteral("cxDBComboBoxMESE"));
    QList<ValueItem> mesi;
    const QStringList didascalie = aggiornamento_.didascalieMesi();
    for (int m = 1; m <= 12; ++m)
        mesi.push_back({QString::number(m), didascalie[m - 1]});
    ComboBinding *mese = legami_->combo(c, QStringLiteral("AGGIORNAMENTOISTATMESE"), cxDBComboBoxMESE, mesi);
    // The choice is kept in the record at once.
    connect(cxDBComboBoxMESE, &QComboBox::activated, this, [&c] {
        if (c.state() == DataSetState::Edit)
            c.post();
    });
    gp->addWidget(new QLabel(QStringLiteral("Mese di decorrenza:"), parametri), 0, 0);
    gp->addWidget(cxDBComboBoxMESE, 0, 1);
    cxDBComboBoxPERCENTUALE = new QComboBox(parametri);
    cxDBComboBoxPERCENTUALE->setObjectName(QStringLiteral("cxDBComboBoxPERCENTUALE"));
    cxDBComboBoxPERCENTUALE->setEditable(true);
    cxDBComboBoxPERCENTUALE->setInsertPolicy(QComboBox::NoInsert);
    cxDBComboBoxPERCENTUALE->addItems({QStringLiteral("100"), QStringLiteral("75")});
    cxDBComboBoxPERCENTUALE->setEditText(QString::number(c.value(kPercentuale).toInt()));
    cxDBComboBoxPERCENTUALE->setMaximumWidth(90);
    connect(cxDBComboBoxPERCENTUALE, &QComboBox::activated, this,
            &TAggiornamentoISTATForm::scriviPercentuale);
    connect(cxDBComboBoxPERCENTUALE->lineEdit(), &QLineEdit::editingFinished, this,
            &TAggiornamentoISTATForm::scriviPercentuale);
    gp->addWidget(new QLabel(QStringLiteral("Percentuale:"), parametri), 1, 0);
    gp->addWidget(cxDBComboBoxPERCENTUALE, 1, 1);
    gp->setColumnStretch(2, 1);
    l->addWidget(parametri);

    auto *risultati = new QGroupBox(QStringLiteral("Risultati del calcolo:"), this);
    auto *gr = new QGridLayout(risultati);
    int riga = 0;
    auto aggiungi = [&](const QString &didascalia, QLineEdit *e, const QString &unita) {
        gr->addWidget(new QLabel(didascalia, risultati), riga, 0);
        gr->addWidget(e, riga, 1);
        gr->addWidget(new QLabel(unita, risultati), riga, 2);
        ++riga;
    };
    cxTextEditVARIAZIONE = numero(risultati, "cxTextEditVARIAZIONE");
    aggiungi(QStringLiteral("Variazione percentuale:"), cxTextEditVARIAZIONE, QStringLiteral("%"));
    cxDBTextEditAGGIORNAMENTOISTAT = numero(risultati, "cxDBTextEditAGGIORNAMENTOISTAT");
    legami_->amountEdit(c, QStringLiteral("AGGIORNAMENTOISTAT"), cxDBTextEditAGGIORNAMENTOISTAT)
        ->setReadOnly(true);
    aggiungi(QStringLiteral("Variazione applicata:"), cxDBTextEditAGGIORNAMENTOISTAT, QStringLiteral("%"));
    cxTextEditIMPORTORIVALUTAZIONE = numero(risultati, "cxTextEditIMPORTORIVALUTAZIONE");
    aggiungi(QStringLiteral("Importo rivalutazione:"), cxTextEditIMPORTORIVALUTAZIONE, QStringLiteral("€"));
    cxTextEditCANONERIVALUTATO = numero(risultati, "cxTextEditCANONERIVALUTATO");
    EventiControlli::segnaCampoDecimale(cxTextEditCANONERIVALUTATO, true);
    aggiungi(QStringLiteral("Canone rivalutato:"), cxTextEditCANONERIVALUTATO, QStringLiteral("€"));
    for (QLineEdit *e : {cxTextEditVARIAZIONE, cxDBTextEditAGGIORNAMENTOISTAT, cxTextEditIMPORTORIVALUTAZIONE,
                         cxTextEditCANONERIVALUTATO}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus); // Enter passes over the results
        coloraSolaLettura(e, true);
    }
    gr->setColumnStretch(3, 1);
    l->addWidget(risultati);
    cxLabelAVVISO = new QLabel(this);
    cxLabelAVVISO->setObjectName(QStringLiteral("cxLabelAVVISO"));
    cxLabelAVVISO->setWordWrap(true);
    cxLabelAVVISO->setStyleSheet(QStringLiteral("color: rgb(180, 30, 30);"));
    l->addWidget(cxLabelAVVISO);

    auto *pulsanti = new QHBoxLayout;
    cxButtonSBLOCCA = new QPushButton(QStringLiteral("Input manuale"), this);
    cxButtonSBLOCCA->setObjectName(QStringLiteral("cxButtonSBLOCCA"));
    cxButtonOK = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    pulsanti->addWidget(cxButtonSBLOCCA);
    pulsanti->addStretch();
    for (QPushButton *b : {cxButtonSBLOCCA, cxButtonOK, cxButtonANNULLA}) {
        b->setAutoDefault(false);
        if (b != cxButtonSBLOCCA)
            pulsanti->addWidget(b);
    }
    l->addLayout(pulsanti);
    connect(cxButtonSBLOCCA, &QPushButton::clicked, this, &TAggiornamentoISTATForm::cxButtonSBLOCCAClick);
    connect(cxButtonOK, &QPushButton::clicked, this, &TAggiornamentoISTATForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxTextEditCANONERIVALUTATO, &QLineEdit::textEdited, this, [this] { leggiCanoneManuale(false); });

    for (QWidget *w :
         {static_cast<QWidget *>(cxDBComboBoxMESE), static_cast<QWidget *>(cxDBComboBoxPERCENTUALE),
          static_cast<QWidget *>(cxTextEditCANONERIVALUTATO)})
        EventiControlli::istanza().collegaEdit(w);
    mese->filtraPerPrimo();
    aggiornamento_.ricalcolato = [this] { Mostra(); };
    Mostra();
    cxDBComboBoxMESE->setFocus();
}

TAggiornamentoISTATForm::~TAggiornamentoISTATForm()
{
    aggiornamento_.ricalcolato = nullptr;
}

void TAggiornamentoISTATForm::coloraSolaLettura(QLineEdit *e, bool solaLettura)
{
    e->setStyleSheet(solaLettura ? QStringLiteral("QLineEdit { background-color: rgb(240, 202, 166); }")
                                 : QString());
}

void TAggiornamentoISTATForm::Mostra()
{
    const auto &v = aggiornamento_.variazione();
    cxTextEditVARIAZIONE->setText(v ? v->toItalian() : QString());
    const auto &importo = aggiornamento_.importoRivalutazione();
    cxTextEditIMPORTORIVALUTAZIONE->setText(importo ? testoImporto(*importo) : QString());
    if (!aggiornamento_.manuale())
        cxTextEditCANONERIVALUTATO->setText(aggiornamento_.canoneRivalutato().units
                                                ? testoImporto(aggiornamento_.canoneRivalutato())
                                                : QString());
    for (FieldBinding *b : legami_->bindings())
        b->refresh();
    cxLabelAVVISO->setText(aggiornamento_.avviso());
    cxLabelAVVISO->setVisible(!aggiornamento_.avviso().isEmpty());
}

void TAggiornamentoISTATForm::scriviPercentuale()
{
    ClientDataSet &c = aggiornamento_.pratica().ClientDataSetCRONOLOGIA;
    const QString testo = cxDBComboBoxPERCENTUALE->currentText();
    Fixed f;
    if (!Fixed::parseItalian(testo, 0, &f) || f.units < 1 || f.units > 100) {
        cxDBComboBoxPERCENTUALE->setEditText(QString::number(c.value(kPercentuale).toInt()));
        MostraErrore(
            QStringLiteral("\"%1\" non è una percentuale valida: scrivere un numero intero da 1 a 100.")
                .arg(testo.trimmed()));
        return;
    }
    cxDBComboBoxPERCENTUALE->setEditText(QString::number(f.units));
    if (c.value(kPercentuale).toInt() == f.units)
        return;
    c.edit();
    c.setValue(kPercentuale, Value(int64_t(f.units))); // the update recomputes
    c.post();
}

bool TAggiornamentoISTATForm::leggiCanoneManuale(bool avvisa)
{
    if (!aggiornamento_.manuale())
        return true;
    Fixed f;
    const QString testo = cxTextEditCANONERIVALUTATO->text();
    if (!Fixed::parseItalian(testo, 2, &f)) {
        if (avvisa)
            MostraErrore(invalidAmountMessage(testo));
        return false;
    }
    aggiornamento_.ImpostaCanoneManuale(f);
    return true;
}

void TAggiornamentoISTATForm::cxButtonSBLOCCAClick()
{
    if (aggiornamento_.manuale() && !leggiCanoneManuale(false))
        aggiornamento_.ImpostaCanoneManuale(Fixed{});
    aggiornamento_.InvertiManuale();
    const bool manuale = aggiornamento_.manuale();
    cxTextEditCANONERIVALUTATO->setReadOnly(!manuale);
    cxTextEditCANONERIVALUTATO->setFocusPolicy(manuale ? Qt::StrongFocus : Qt::NoFocus);
    coloraSolaLettura(cxTextEditCANONERIVALUTATO, !manuale);
    if (manuale) {
        cxTextEditCANONERIVALUTATO->setFocus();
        cxTextEditCANONERIVALUTATO->selectAll();
    } else {
        Mostra();
    }
}

void TAggiornamentoISTATForm::cxButtonOKClick()
{
    if (!legami_->scriviTutti() || !leggiCanoneManuale(true))
        return;
    QString errore;
    if (!aggiornamento_.Conferma(&errore)) {
        MostraInformazione(errore);
        return;
    }
    accept();
}

bool MostraAggiornamentoIstat(AggiornamentoIstat &aggiornamento)
{
    TAggiornamentoISTATForm f(aggiornamento, QApplication::activeWindow());
    return f.exec() == QDialog::Accepted;
}

} // namespace qv
