#pragma once
// The deductions dialog: the kind of income and, for a pension, the pensioner's age choose the
// deduction of the year's law for the total income it was given; "Input manuale" lets the user
// type it. Every rule is the core's (taxes/calcolodetrazioni.h).
#include "taxes/calcolodetrazioni.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv
{

class TCalcoloDetrazioniForm : public QDialog
{
    Q_OBJECT
public:
    TCalcoloDetrazioniForm(const BloccoIrpef &blocco, double reddito, QWidget *parent = nullptr);

    QComboBox *cxComboBoxTIPO;
    QComboBox *cxComboBoxETA;
    QLabel *cxLabelETA;
    QLineEdit *cxEditREDDITO;
    QLineEdit *cxEditTOTALE;
    QPushButton *cxButtonSBLOCCA;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonANNULLA;

    // The deduction chosen; none after "Annulla" (or the close box).
    std::optional<double> risultato;

    void cxComboBoxTIPOPropertiesChange();
    void cxButtonSBLOCCAClick();
    void cxButtonOKClick();

private:
    void mostra();
    CalcoloDetrazioni calcolo_;
};

// Shows the dialog modally over the active window and returns what it chose.
std::optional<double> MostraCalcoloDetrazioni(const BloccoIrpef &blocco, double reddito, QWidget *parent);

} // namespace qv
