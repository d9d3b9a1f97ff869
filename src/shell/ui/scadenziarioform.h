#pragma once
// "Scadenziario pratiche": the next deadline of every pratica of a folder tree, by date; from
// it a pratica is opened, the list printed or handed to the technical-office suite.
#include "shell/scadenziario.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qv
{

class AppController;
class DataSetTableModel;

class TScadenziarioPraticheForm : public QDialog
{
    Q_OBJECT
public:
    explicit TScadenziarioPraticheForm(ScadenziarioPratiche &scadenziario, QWidget *parent = nullptr);

    ScadenziarioPratiche &scadenziario() const { return scadenziario_; }

    QLineEdit *cxButtonEditPERCORSO = nullptr; // "Percorso archivio pratiche:"
    QPushButton *cxButtonSFOGLIA = nullptr;
    QTableView *cxGridPRATICHE = nullptr;
    QPushButton *cxButtonAPRI = nullptr;
    QPushButton *cxButtonCHIUDI = nullptr;
    QPushButton *cxButtonSTAMPA = nullptr;
    QPushButton *cxButtonESPORTA = nullptr;

private:
    void apri();
    void sfoglia();
    void stampa();

    ScadenziarioPratiche &scadenziario_;
    DataSetTableModel *modello_ = nullptr;
};

// "Scadenziario pratiche ...": scans the pratiche folder; with rows the window is shown
// modally and its "Apri" opens the pratica through the main window's controller, else the
// user is told there is nothing due. Documents that could not be read are told either way.
void ApriScadenziarioPratiche(AppController &app);

} // namespace qv
