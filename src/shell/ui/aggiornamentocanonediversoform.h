#pragma once
// "Rinegoziazione canone": the new rent with the taxable amount of the change shown as it is
// typed, and the deed's stipulation, start and end dates, pages and copies. The rules are the
// core's (shell/rinegoziazione.h).
#include "shell/rinegoziazione.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class DataBindingGroup;

class TAggiornamentoCanoneDiversoForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAggiornamentoCanoneDiversoForm(RinegoziazioneCanone &rinegoziazione, QWidget *parent = nullptr);
    ~TAggiornamentoCanoneDiversoForm() override;

    QLineEdit *cxTextEditTIPOCANONE;
    QLineEdit *cxSpinEditCANONEAGGIORNATO;
    QLineEdit *cxSpinEditIMPONIBILERIVALUTATO;
    QLineEdit *cxDateEditDATASTIPULA;
    QLineEdit *cxDateEditDATAINIZIO;
    QLineEdit *cxDateEditDATAFINE;
    QLineEdit *cxTextEditNUMEROPAGINERINEGOZIAZIONE;
    QLineEdit *cxTextEditNUMEROCOPIERINEGOZIAZIONE;
    QLabel *cxLabelAVVISO; // the date the taxable amount still needs
    QPushButton *cxButtonOK;
    QPushButton *cxButtonANNULLA;
    DatiRinegoziazione esito;

    // The taxable amount for the rent as it stands in the edit, typed or not.
    void Ricalcola();
    // "Conferma": closes with the values when they are complete; otherwise tells what is missing.
    void cxButtonOKClick();

private:
    RinegoziazioneCanone &rinegoziazione_;
    DataBindingGroup *legami_;
};

// Shows the dialog modally over the active window: true after "Conferma".
bool MostraRinegoziazioneCanone(RinegoziazioneCanone &rinegoziazione, DatiRinegoziazione &esito);

} // namespace qv
