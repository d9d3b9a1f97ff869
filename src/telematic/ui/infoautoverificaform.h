#pragma once
// "Attenzione": the formal check found something; "Interrompi" stops and prints the findings,
// "Prosegui" goes on. The check box exempts the pratica from the check for good. Every rule is
// the core's (telematic/infoautoverifica.h).
#include "telematic/infoautoverifica.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace qv
{

class TInfoAutoVerificaForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInfoAutoVerificaForm(Pratica &pratica, QWidget *parent = nullptr);

    QLabel *Image1 = nullptr;
    QLabel *cxLabelAVVISO = nullptr;
    QLabel *cxLabelISTRUZIONI = nullptr;
    QCheckBox *cxCheckBoxAUTOVERIFICA = nullptr;
    QPushButton *cxButtonPROSEGUI = nullptr;
    QPushButton *cxButtonINTERROMPI = nullptr;

    bool lResult() const { return verifica_.lResult; }

protected:
    void showEvent(QShowEvent *e) override;
    // Esc answers "Interrompi"; the close box only closes (the print goes on).
    void keyPressEvent(QKeyEvent *e) override;

private:
    InfoAutoVerifica verifica_;
};

// The dialog over the active window, shown modally: true on "Interrompi". Installed by the
// program with InstallaFinestraInfoAutoVerifica.
bool MostraInfoAutoVerifica(Pratica &pratica);

} // namespace qv
