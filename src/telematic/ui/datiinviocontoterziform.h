#pragma once
// " Invio per conto di altri soggetti (studi associati, società ecc.)": the tax code and the
// office code of the subject on whose behalf an intermediary sends.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qv
{

class TDatiInvioContoTerziForm : public QDialog
{
    Q_OBJECT
public:
    TDatiInvioContoTerziForm(const QString &codiceFiscale, const QString &sede, QWidget *parent = nullptr);

    QLineEdit *cxTextEditCODFIS = nullptr;
    QLineEdit *cxTextEditSEDE = nullptr;
    QPushButton *cxButtonCONFERMA = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;
    bool lResult = false;
};

// The dialog for ImpostaInvioContoTerzi (installed by the program).
bool MostraInvioContoTerzi(QString &codiceFiscale, QString &sede);

} // namespace qv
