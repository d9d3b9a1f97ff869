#include "telematic/ui/datiinviocontoterziform.h"

#include "shell/ui/grigliedialogo.h"
#include "store/ui/eventicontrolli.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv
{

TDatiInvioContoTerziForm::TDatiInvioContoTerziForm(const QString &codiceFiscale, const QString &sede,
                                                   QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DatiInvioContoTerziForm"));
    setWindowTitle(QStringLiteral(" Invio per conto di altri soggetti (studi associati, società ecc.)"));
    cxTextEditCODFIS = new QLineEdit(codiceFiscale);
    cxTextEditCODFIS->setObjectName(QStringLiteral("cxTextEditCODFIS"));
    cxTextEditCODFIS->setMaxLength(16);
    cxTextEditCODFIS->setFixedWidth(170);
    cxTextEditCODFIS->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[A-Za-z0-9]{0,16}")), cxTextEditCODFIS));
    cxTextEditSEDE = new QLineEdit(sede);
    cxTextEditSEDE->setObjectName(QStringLiteral("cxTextEditSEDE"));
    cxTextEditSEDE->setMaxLength(3);
    cxTextEditSEDE->setFixedWidth(50);
    for (QLineEdit *e : {cxTextEditCODFIS, cxTextEditSEDE})
        EventiControlli::istanza().collegaEdit(e);
    cxButtonCONFERMA = PulsanteDialogo(QStringLiteral("cxButtonCONFERMA"), QStringLiteral("Conferma"));
    cxButtonANNULLA = PulsanteDialogo(QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"));
    connect(cxButtonCONFERMA, &QPushButton::clicked, this, [this] {
        lResult = true;
        accept();
    });
    connect(cxButtonANNULLA, &QPushButton::clicked, this, &QDialog::reject);

    auto *campi = new QFormLayout;
    campi->setLabelAlignment(Qt::AlignRight);
    campi->addRow(QStringLiteral("Codice fiscale:"), cxTextEditCODFIS);
    campi->addRow(QStringLiteral("Sede:"), cxTextEditSEDE);
    auto *pulsanti = RigaPulsanti({cxButtonCONFERMA, cxButtonANNULLA});
    auto *l = new QVBoxLayout(this);
    l->addLayout(campi);
    l->addLayout(pulsanti);
    setFixedSize(qMax(420, sizeHint().width()), sizeHint().height());
}

bool MostraInvioContoTerzi(QString &codiceFiscale, QString &sede)
{
    TDatiInvioContoTerziForm form(codiceFiscale, sede, QApplication::activeWindow());
    form.exec();
    if (!form.lResult)
        return false;
    codiceFiscale = form.cxTextEditCODFIS->text();
    sede = form.cxTextEditSEDE->text();
    return true;
}

} // namespace qv
