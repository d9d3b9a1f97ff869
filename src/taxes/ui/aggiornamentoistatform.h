#pragma once
// "Calcola adeguamento annuale ISTAT": the month and the share of the variation, the variation,
// the amount it adds and the revalued rent, which "Input manuale" lets the user type. The
// rules are the core's (taxes/aggiornamentoistat.h).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class AggiornamentoIstat;
class DataBindingGroup;

class TAggiornamentoISTATForm : public QDialog
{
    Q_OBJECT
public:
    // The update must be open (AggiornamentoIstat::Apri).
    explicit TAggiornamentoISTATForm(AggiornamentoIstat &aggiornamento, QWidget *parent = nullptr);
    ~TAggiornamentoISTATForm() override;

    QComboBox *cxDBComboBoxMESE;               // "Mese di decorrenza:"
    QComboBox *cxDBComboBoxPERCENTUALE;        // "Percentuale:"
    QLineEdit *cxTextEditVARIAZIONE;           // "Variazione percentuale:"
    QLineEdit *cxDBTextEditAGGIORNAMENTOISTAT; // "Variazione applicata:"
    QLineEdit *cxTextEditIMPORTORIVALUTAZIONE; // "Importo rivalutazione:"
    QLineEdit *cxTextEditCANONERIVALUTATO;     // "Canone rivalutato:"
    QLabel *cxLabelAVVISO;                     // why nothing was computed
    QPushButton *cxButtonSBLOCCA;              // "Input manuale"
    QPushButton *cxButtonOK;                   // "Conferma"
    QPushButton *cxButtonANNULLA;              // "Annulla"

    // Shows the figures of the last computation.
    void Mostra();
    void cxButtonSBLOCCAClick();
    void cxButtonOKClick();

private:
    // The share typed or chosen, written into the record (a whole number from 1 to 100).
    void scriviPercentuale();
    // The rent typed in manual mode, handed to the update; false when it is no amount.
    bool leggiCanoneManuale(bool avvisa);
    void coloraSolaLettura(QLineEdit *e, bool solaLettura);

    AggiornamentoIstat &aggiornamento_;
    DataBindingGroup *legami_;
};

// Shows the dialog modally over the active window: true after "Conferma".
bool MostraAggiornamentoIstat(AggiornamentoIstat &aggiornamento);

} // namespace qv
