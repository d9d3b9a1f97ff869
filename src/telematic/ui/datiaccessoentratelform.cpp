#include "telematic/ui/datiaccessoentratelform.h"

#include "shell/ui/grigliedialogo.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{
QLineEdit *edit(const QString &nome, const QString &testo, bool mascherato)
{
    auto *e = new QLineEdit(testo);
    e->setObjectName(nome);
    e->setMaxLength(30);
    e->setMinimumWidth(220);
    if (mascherato)
        e->setEchoMode(QLineEdit::Password);
    EventiControlli::istanza().collegaEdit(e);
    return e;
}
} // namespace

TDatiAccessoEntratelForm::TDatiAccessoEntratelForm(const DatiAccessoEntratel &d, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DatiAccessoEntratelForm"));
    setWindowTitle(QStringLiteral("Dati di accesso ed autenticazione Entratel"));
    cxTextEditUTENTE = edit(QStringLiteral("cxTextEditUTENTE"), d.utente, false);
    cxTextEditPASSWORDENTRATEL = edit(QStringLiteral("cxTextEditPASSWORDENTRATEL"), d.passwordAccesso, true);
    cxTextEditPIN = edit(QStringLiteral("cxTextEditPIN"), d.pin, true);
    cxTextEditPASSWORD = edit(QStringLiteral("cxTextEditPASSWORD"), d.passwordAmbiente, true);
    cxCheckBoxSALVADATI = new QCheckBox(QStringLiteral("Salva i dati nella tabella degli intermediari"));
    cxCheckBoxSALVADATI->setObjectName(QStringLiteral("cxCheckBoxSALVADATI"));
    cxButtonCONFERMA = PulsanteDialogo(QStringLiteral("cxButtonCONFERMA"), QStringLiteral("Conferma"));
    cxButtonANNULLA = PulsanteDialogo(QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"));
    connect(cxButtonCONFERMA, &QPushButton::clicked, this, [this] {
        lResult = true;
        accept();
    });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *campi = new QFormLayout;
    campi->setLabelAlignment(Qt::AlignRight);
    campi->addRow(QStringLiteral("Nome utente:"), cxTextEditUTENTE);
    campi->addRow(QStringLiteral("Password di accesso ad Entratel:"), cxTextEditPASSWORDENTRATEL);
    campi->addRow(QStringLiteral("Codice PIN:"), cxTextEditPIN);
    campi->addRow(QStringLiteral("Password di protezione (ambiente di sicurezza):"), cxTextEditPASSWORD);
    auto *pulsanti = RigaPulsanti({cxButtonCONFERMA, cxButtonANNULLA});
    auto *l = new QVBoxLayout(this);
    l->addLayout(campi);
    l->addWidget(cxCheckBoxSALVADATI);
    l->addLayout(pulsanti);
    setFixedSize(sizeHint());
}

DatiAccessoEntratel TDatiAccessoEntratelForm::dati() const
{
    DatiAccessoEntratel d;
    d.utente = cxTextEditUTENTE->text().trimmed();
    d.passwordAccesso = cxTextEditPASSWORDENTRATEL->text();
    d.pin = cxTextEditPIN->text();
    d.passwordAmbiente = cxTextEditPASSWORD->text();
    d.salva = cxCheckBoxSALVADATI->isChecked();
    return d;
}

bool MostraDatiAccessoEntratel(DatiAccessoEntratel &dati)
{
    TDatiAccessoEntratelForm form(dati, QApplication::activeWindow());
    form.exec();
    dati = form.dati();
    return form.lResult;
}

} // namespace qv
