#include "shell/ui/canonivariabiliform.h"

#include "platform/ui/databinding.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

TCanoniVariabiliForm::TCanoniVariabiliForm(Pratica &pratica, const QString &codice, bool registrazione,
                                           QWidget *parent)
    : QDialog(parent), pratica_(pratica), codice_(codice), registrazione_(registrazione),
      legami_(new DataBindingGroup(this))
{
    setWindowTitle(QStringLiteral("Canoni annuali variabili"));
    ClientDataSet &ds = DatiCanoniVariabili(pratica_, registrazione_);
    auto *l = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (int n = 1; n <= 9; ++n) {
        auto *e = new QLineEdit(this);
        const QString campo = QStringLiteral("CANONEANNUALITA%1").arg(n);
        e->setObjectName(campo);
        impostaEditImporto(e);
        if (ds.active() && ds.hasField(campo)) {
            AmountEditBinding *b = legami_->amountEdit(ds, campo, e);
            EventiControlli::istanza().collegaEdit(e);
            EventiControlli::segnaCampoDecimale(e, true);
            b->filtraPerPrimo(); // Enter writes the rent before it moves on
        }
        canoni[size_t(n - 1)] = e;
        form->addRow(QStringLiteral("%1° annualità:").arg(n), e);
    }
    l->addLayout(form);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    cxButton1 = new QPushButton(QStringLiteral("OK"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setAutoDefault(false);
    cxButton2 = new QPushButton(QStringLiteral("Annulla"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setAutoDefault(false);
    pulsanti->addWidget(cxButton1);
    pulsanti->addWidget(cxButton2);
    l->addLayout(pulsanti);
    connect(cxButton1, &QPushButton::clicked, this, &TCanoniVariabiliForm::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TCanoniVariabiliForm::reject);
    canoni[0]->setFocus();
}

void TCanoniVariabiliForm::cxButton1Click()
{
    if (!legami_->scriviTutti())
        return;
    QString messaggio;
    if (!ConfermaCanoniVariabili(pratica_, codice_, registrazione_, esito, &messaggio)) {
        MostraInformazione(messaggio);
        return;
    }
    accept();
}

void TCanoniVariabiliForm::reject()
{
    legami_->scriviTutti(); // a rent refused is told; the others stay
    QDialog::reject();
}

bool MostraCanoniVariabili(Pratica &pratica, const QString &codice, bool registrazione,
                           EsitoCanoniVariabili &esito)
{
    TCanoniVariabiliForm f(pratica, codice, registrazione, QApplication::activeWindow());
    if (f.exec() != QDialog::Accepted)
        return false;
    esito = f.esito;
    return true;
}

} // namespace qv
