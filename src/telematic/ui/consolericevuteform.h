#pragma once
// "Console ricevute telematiche": the receipts of an intermediary listed in a grid with column
// filters, the search of new ones for a protocol number, the toolkit's logs and, from a pratica,
// the chosen receipts filed into its register. The window shows a ConsoleRicevute.
#include "telematic/consolericevute.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

namespace qv
{

class TConsoleRicevuteTelematicheForm : public QDialog
{
    Q_OBJECT
public:
    explicit TConsoleRicevuteTelematicheForm(ConsoleRicevute &console, QWidget *parent = nullptr);

    QComboBox *cxLookupComboBoxINTERMEDIARIO = nullptr;
    QLineEdit *cxTextEditPROTOCOLLO = nullptr;
    QPushButton *cxButtonRICERCA = nullptr;
    QPushButton *cxButtonCONTOTERZI = nullptr;
    QLineEdit *cxDBTextEditACCESSI = nullptr;
    QLabel *cxLabelSTATO = nullptr;
    QPushButton *cxButtonSCHEDATECNICA = nullptr;
    QComboBox *filtri[3] = {}; // Data, Tipologia, Protocollo
    QTableWidget *griglia = nullptr;
    QMenu *PopupMenu = nullptr;
    QPushButton *cxButtonAPRIPDF = nullptr;
    QPushButton *cxButtonIMPORTA = nullptr;
    QPushButton *cxButtonLOG = nullptr;
    QPushButton *cxButtonCHIUDI = nullptr;

    // The rows of the console that are selected, and the focused one (-1: none).
    QList<int> righeSelezionate() const;
    int rigaCorrente() const;
    void ripristinaLayoutOriginale();

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void riempiFiltri();
    void riempiGriglia(int nuoveDaSelezionare = 0);
    void applicaLayout(const LayoutConsoleRicevute &l);
    LayoutConsoleRicevute layout() const;
    void aggiornaAccessi();

    ConsoleRicevute &console_;
    bool mostrata_ = false;
    bool riempimento_ = false;
};

// The window for ApriConsoleRicevute (installed by the program).
void MostraConsoleRicevute(ConsoleRicevute &console);

} // namespace qv
