#pragma once
// " Invio telematico della dichiarazione": the last confirmation before a sending, with what will
// be charged, the credentials for this sending and the sending on behalf of another subject.
#include "telematic/trasmissionerli.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class TDatiInvioTelematicoForm : public QDialog
{
    Q_OBJECT
public:
    TDatiInvioTelematicoForm(const QString &testo, const DatiInvio &dati, QWidget *parent = nullptr);

    QLabel *cxLabelTESTO = nullptr;
    QLineEdit *cxTextEditUTENTE = nullptr;
    QLineEdit *cxTextEditPASSWORDENTRATEL = nullptr;
    QLineEdit *cxTextEditPIN = nullptr;
    QPushButton *cxButtonCONFERMA = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;
    QPushButton *cxButtonCONTOTERZI = nullptr;
    QString cCodiceFiscaleContoTerzi, cSedeContoTerzi;
    bool lResult = false;

    DatiInvio dati() const;
};

// The dialog for ConfermaInvioTelematico (installed by the program).
bool MostraConfermaInvio(const QString &testo, DatiInvio &dati);

} // namespace qv
