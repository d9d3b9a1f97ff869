#include "shell/ui/aggiornamentocanonediversoform.h"

#include "platform/ui/databinding.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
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

const QStringList kRicalcolo = {QStringLiteral("CANONEAGGIORNATO"), QStringLiteral("DATAINIZIO"),
                                QStringLiteral("DATAFINE")};

QLineEdit *importo(QWidget *parent, const char *nome)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    impostaEditImporto(e);
    return e;
}

QWidget *conUnita(QLineEdit *e, const QString &unita)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(e);
    h->addWidget(new QLabel(unita, w));
    h->addStretch();
    return w;
}

} // namespace

TAggiornamentoCanoneDiversoForm::TAggiornamentoCanoneDiversoForm(RinegoziazioneCanone &rinegoziazione,
                                                                 QWidget *parent)
    : QDialog(parent), rinegoziazione_(rinegoziazione), legami_(new DataBindingGroup(this))
{
    setWindowTitle(QStringLiteral("Rinegoziazione canone"));
    setMinimumWidth(420);
    ClientDataSet &ds = rinegoziazione_.ClientDataSetRINEGOZIAZIONE;
    auto *l = new QVBoxLayout(this);

    auto *canone = new QFormLayout;
    canone->setLabelAlignment(Qt::AlignRight);
    cxTextEditTIPOCANONE = new QLineEdit(rinegoziazione_.tipoCanone(), this);
    cxTextEditTIPOCANONE->setObjectName(QStringLiteral("cxTextEditTIPOCANONE"));
    cxTextEditTIPOCANONE->setReadOnly(true);
    cxTextEditTIPOCANONE->setFocusPolicy(Qt::NoFocus);
    canone->addRow(QStringLiteral("Tipo canone:"), cxTextEditTIPOCANONE);
    cxSpinEditCANONEAGGIORNATO = importo(this, "cxSpinEditCANONEAGGIORNATO");
    legami_->amountEdit(ds, QStringLiteral("CANONEAGGIORNATO"), cxSpinEditCANONEAGGIORNATO);
    EventiControlli::segnaCampoDecimale(cxSpinEditCANONEAGGIORNATO, true);
    canone->addRow(QStringLiteral("Nuovo canone:"),
                   conUnita(cxSpinEditCANONEAGGIORNATO, QStringLiteral("€")));
    cxSpinEditIMPONIBILERIVALUTATO = importo(this, "cxSpinEditIMPONIBILERIVALUTATO");
    cxSpinEditIMPONIBILERIVALUTATO->setReadOnly(true);
    cxSpinEditIMPONIBILERIVALUTATO->setFocusPolicy(Qt::NoFocus);
    canone->addRow(QStringLiteral("Imponibile:"),
                   conUnita(cxSpinEditIMPONIBILERIVALUTATO, QStringLiteral("€")));
    cxLabelAVVISO = new QLabel(this);
    cxLabelAVVISO->setObjectName(QStringLiteral("cxLabelAVVISO"));
    cxLabelAVVISO->setWordWrap(true);
    cxLabelAVVISO->setStyleSheet(QStringLiteral("color: rgb(180, 30, 30);"));
    l->addLayout(canone);
    l->addWidget(cxLabelAVVISO);

    auto *atto = new QGroupBox(QStringLiteral("Dati atto rinegoziazione"), this);
    auto *f = new QFormLayout(atto);
    f->setLabelAlignment(Qt::AlignRight);
    auto data = [&](QLineEdit *&e, const char *nome, const char *campo, const char *didascalia) {
        e = new QLineEdit(atto);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(110);
        legami_->dateEdit(ds, QString::fromLatin1(campo), e);
        f->addRow(QString::fromUtf8(didascalia), e);
    };
    data(cxDateEditDATASTIPULA, "cxDateEditDATASTIPULA", "DATASTIPULA", "Data stipula:");
    data(cxDateEditDATAINIZIO, "cxDateEditDATAINIZIO", "DATAINIZIO", "Data inizio rinegoziazione:");
    data(cxDateEditDATAFINE, "cxDateEditDATAFINE", "DATAFINE", "Data fine rinegoziazione:");
    auto conta = [&](QLineEdit *&e, const char *nome, int valore, const char *didascalia) {
        e = new QLineEdit(QString::number(valore), atto);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(70);
        e->setAlignment(Qt::AlignRight);
        f->addRow(QString::fromUtf8(didascalia), e);
    };
    conta(cxTextEditNUMEROPAGINERINEGOZIAZIONE, "cxTextEditNUMEROPAGINERINEGOZIAZIONE",
          rinegoziazione_.valori().pagine, "Numero pagine:");
    conta(cxTextEditNUMEROCOPIERINEGOZIAZIONE, "cxTextEditNUMEROCOPIERINEGOZIAZIONE",
          rinegoziazione_.valori().copie, "Numero copie:");
    l->addWidget(atto);

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButtonOK = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonANNULLA = new QPushButton(QStringLiteral("Annulla"), this);
    cxButtonANNULLA->setObjectName(QStringLiteral("cxButtonANNULLA"));
    for (QPushButton *b : {cxButtonOK, cxButtonANNULLA}) {
        b->setAutoDefault(false);
        pulsanti->addWidget(b);
    }
    l->addLayout(pulsanti);
    connect(cxButtonOK, &QPushButton::clicked, this, &TAggiornamentoCanoneDiversoForm::cxButtonOKClick);
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    for (FieldBinding *b : legami_->bindings()) {
        EventiControlli::istanza().collegaEdit(b->widget());
        b->filtraPerPrimo();
    }
    for (QLineEdit *e : {cxTextEditNUMEROPAGINERINEGOZIAZIONE, cxTextEditNUMEROCOPIERINEGOZIAZIONE})
        EventiControlli::istanza().collegaEdit(e);
    // The taxable amount follows the rent as it is typed, and the dates once written.
    connect(cxSpinEditCANONEAGGIORNATO, &QLineEdit::textEdited, this,
            &TAggiornamentoCanoneDiversoForm::Ricalcola);
    for (const QString &campo : kRicalcolo)
        ds.fieldOnChange(campo).attach([this](ClientDataSet &, const QString &) { Ricalcola(); });
    Ricalcola();
    cxSpinEditCANONEAGGIORNATO->setFocus();
}

TAggiornamentoCanoneDiversoForm::~TAggiornamentoCanoneDiversoForm()
{
    for (const QString &campo : kRicalcolo)
        rinegoziazione_.ClientDataSetRINEGOZIAZIONE.fieldOnChange(campo).detach();
}

void TAggiornamentoCanoneDiversoForm::Ricalcola()
{
    std::optional<Fixed> canone;
    if (cxSpinEditCANONEAGGIORNATO->isModified()) {
        Fixed letto;
        if (!Fixed::parseItalian(cxSpinEditCANONEAGGIORNATO->text(), 2, &letto)) {
            cxSpinEditIMPONIBILERIVALUTATO->clear(); // no amount typed yet
            return;
        }
        canone = letto;
    }
    const ImponibileRinegoziazione r = rinegoziazione_.Ricalcola(canone);
    cxSpinEditIMPONIBILERIVALUTATO->setText(r.imponibile ? testoImporto(*r.imponibile) : QString());
    cxLabelAVVISO->setText(r.avviso);
    cxLabelAVVISO->setVisible(!r.avviso.isEmpty());
}

void TAggiornamentoCanoneDiversoForm::cxButtonOKClick()
{
    if (!legami_->scriviTutti())
        return;
    QString errore;
    if (!rinegoziazione_.Conferma(cxTextEditNUMEROPAGINERINEGOZIAZIONE->text(),
                                  cxTextEditNUMEROCOPIERINEGOZIAZIONE->text(), esito, &errore)) {
        MostraInformazione(errore);
        return;
    }
    accept();
}

bool MostraRinegoziazioneCanone(RinegoziazioneCanone &rinegoziazione, DatiRinegoziazione &esito)
{
    TAggiornamentoCanoneDiversoForm f(rinegoziazione, QApplication::activeWindow());
    if (f.exec() != QDialog::Accepted)
        return false;
    esito = f.esito;
    return true;
}

} // namespace qv
