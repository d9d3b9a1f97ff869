#pragma once
// "Dati di accesso ed autenticazione Entratel": the user name, the access password, the PIN and
// the password of the security environment, asked when the intermediaries table lacks them, and
// whether to store them there.
#include "telematic/sessioneentratel.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qv
{

class TDatiAccessoEntratelForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDatiAccessoEntratelForm(const DatiAccessoEntratel &dati, QWidget *parent = nullptr);

    QLineEdit *cxTextEditUTENTE = nullptr;
    QLineEdit *cxTextEditPASSWORDENTRATEL = nullptr;
    QLineEdit *cxTextEditPIN = nullptr;
    QLineEdit *cxTextEditPASSWORD = nullptr;
    QCheckBox *cxCheckBoxSALVADATI = nullptr;
    QPushButton *cxButtonCONFERMA = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;
    bool lResult = false;

    // What the edits and the box hold now.
    DatiAccessoEntratel dati() const;
};

// The dialog for ChiediDatiAccessoEntratel (installed by the program).
bool MostraDatiAccessoEntratel(DatiAccessoEntratel &dati);

} // namespace qv
