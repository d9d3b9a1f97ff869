#include "telematic/ui/datiinviotelematicoform.h"

#include "shell/ui/grigliedialogo.h"
#include "store/ui/eventicontrolli.h"
#include "telematic/invioterzi.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qv
{

TDatiInvioTelematicoForm::TDatiInvioTelematicoForm(const QString &testo, const DatiInvio &d, QWidget *parent)
    : QDialog(parent), cCodiceFiscaleContoTerzi(d.codiceFiscaleContoTerzi), cSedeContoTerzi(d.sedeContoTerzi)
{
    setObjectName(QStringLiteral("DatiInvioTelematicoForm"));
    setWindowTitle(QStringLiteral(" Invio telematico della dichiarazione"));
    auto *immagine = new QLabel;
    immagine->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(48, 48));
    immagine->setAlignment(Qt::AlignTop);
    cxLabelTESTO = new QLabel(testo);
    cxLabelTESTO->setObjectName(QStringLiteral("cxLabelTESTO"));
    cxLabelTESTO->setWordWrap(true);
    cxLabelTESTO->setTextFormat(Qt::PlainText);
    cxLabelTESTO->setMinimumWidth(460);
    auto edit = [](const QString &nome, const QString &valore, bool mascherato) {
        auto *e = new QLineEdit(valore);
        e->setObjectName(nome);
        e->setMaxLength(30);
        e->setMinimumWidth(200);
        if (mascherato)
            e->setEchoMode(QLineEdit::Password);
        EventiControlli::istanza().collegaEdit(e);
        return e;
    };
    cxTextEditUTENTE = edit(QStringLiteral("cxTextEditUTENTE"), d.utente, false);
    cxTextEditPASSWORDENTRATEL = edit(QStringLiteral("cxTextEditPASSWORDENTRATEL"), d.passwordAccesso, true);
    cxTextEditPIN = edit(QStringLiteral("cxTextEditPIN"), d.pin, true);
    cxButtonCONFERMA = PulsanteDialogo(QStringLiteral("cxButtonCONFERMA"), QStringLiteral("Conferma"));
    cxButtonANNULLA = PulsanteDialogo(QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"));
    cxButtonCONTOTERZI = PulsanteDialogo(
        QStringLiteral("cxButtonCONTOTERZI"),
        QStringLiteral("Invii per conto di altri soggetti (studi associati, società ecc.)"));
    connect(cxButtonCONFERMA, &QPushButton::clicked, this, [this] {
        lResult = true;
        accept();
    });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButtonCONTOTERZI, &QPushButton::clicked, this,
            [this] { ImpostaInvioContoTerzi(cCodiceFiscaleContoTerzi, cSedeContoTerzi); });

    auto *campi = new QFormLayout;
    campi->setLabelAlignment(Qt::AlignRight);
    campi->addRow(QStringLiteral("Nome utente:"), cxTextEditUTENTE);
    campi->addRow(QStringLiteral("Password di accesso ad Entratel:"), cxTextEditPASSWORDENTRATEL);
    campi->addRow(QStringLiteral("Codice PIN:"), cxTextEditPIN);
    auto *testoEImmagine = new QHBoxLayout;
    testoEImmagine->addWidget(immagine);
    testoEImmagine->addWidget(cxLabelTESTO, 1);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(cxButtonCONTOTERZI);
    pulsanti->addStretch();
    pulsanti->addWidget(cxButtonCONFERMA);
    pulsanti->addWidget(cxButtonANNULLA);
    auto *l = new QVBoxLayout(this);
    l->addLayout(testoEImmagine);
    l->addSpacing(8);
    l->addLayout(campi);
    l->addLayout(pulsanti);
    setFixedSize(sizeHint());
}

DatiInvio TDatiInvioTelematicoForm::dati() const
{
    DatiInvio d;
    d.utente = cxTextEditUTENTE->text().trimmed();
    d.passwordAccesso = cxTextEditPASSWORDENTRATEL->text();
    d.pin = cxTextEditPIN->text();
    d.codiceFiscaleContoTerzi = cCodiceFiscaleContoTerzi;
    d.sedeContoTerzi = cSedeContoTerzi;
    return d;
}

bool MostraConfermaInvio(const QString &testo, DatiInvio &dati)
{
    TDatiInvioTelematicoForm form(testo, dati, QApplication::activeWindow());
    form.exec();
    const QString inviati = dati.cartellaInviati;
    dati = form.dati();
    dati.cartellaInviati = inviati;
    return form.lResult;
}

} // namespace qv
