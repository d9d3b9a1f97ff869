#pragma once
// The late-payment dialog "Calcola ravvedimento operoso": the due and payment dates, the days
// of delay and the four amounts (sanctions and interest on the registration tax and on the
// stamp duty), bound to the current fulfilment of the pratica. In the due-date mode, used when
// a fulfilment is appended to a pratica without a next deadline, it only asks the due date.
// The figures are the core's (taxes/ravvedimento.h); what the dialog wrote stays on "Annulla".
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class DataBindingGroup;
class Pratica;
class RavvedimentoOperoso;

class TRavvedimentoOperosoForm : public QDialog
{
    Q_OBJECT
public:
    // The data side must be open (RavvedimentoOperoso::Apri).
    explicit TRavvedimentoOperosoForm(RavvedimentoOperoso &ravvedimento, QWidget *parent = nullptr);
    ~TRavvedimentoOperosoForm() override;

    QGroupBox *cxGroupBoxPARAMETRI;
    QGroupBox *cxGroupBoxRISULTATI;
    QLineEdit *cxDBDateEditRAVVOPEDDISCA;
    QLineEdit *cxDBDateEditRAVVOPEDDIVER;
    QLineEdit *cxDBTextEditRAVVOPEGG;
    QLineEdit *cxDBCurrencyEditRAVVOPESANZIONI;
    QLineEdit *cxDBCurrencyEditRAVVOPEINTERESSI;
    QLineEdit *cxDBCurrencyEditRAVVOPESANZIONIBOLLO;
    QLineEdit *cxDBCurrencyEditRAVVOPEINTERESSIBOLLO;
    QLabel *cxLabelAVVISO; // what could not be worked out
    QPushButton *cxButtonSBLOCCA;
    QPushButton *cxButtonOKRAVVEDIMENTO;
    QPushButton *cxButtonANNULLA;

    void cxButtonSBLOCCAClick();
    void cxButtonOKRAVVEDIMENTOClick();

private:
    void mostraStato();
    RavvedimentoOperoso &r_;
    DataBindingGroup *binding_;
    QList<QLineEdit *> importi_;
};

// Creates, shows modally and frees the dialog on the pratica's current fulfilment; a table that
// cannot be read is told and nothing opens.
void MostraRavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza);

} // namespace qv
