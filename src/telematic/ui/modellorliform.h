#pragma once
// The RLI model window: the fulfilment to file on top, then the tabs "Dati generali" (later
// fulfilment, requester and intermediary, legal representative, identifier and commitment),
// "Cedolare secca" (the lessors' flat-rate choices) and "Allegati" (the attachment files). Its
// controls are bound to the pratica's own records; OK hands over to ModelloRLI.
#include "telematic/modellorli.h"

#include <QDialog>
#include <QTableWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qv
{

class DataBindingGroup;

// The attachment grid: files dropped on it are attached.
class GrigliaAllegatiRLI : public QTableWidget
{
    Q_OBJECT
public:
    using QTableWidget::QTableWidget;
    std::function<void(const QString &testo)> fileTrascinati;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

class TModelloRLIForm : public QDialog
{
    Q_OBJECT
public:
    // The columns of the flat-rate grid.
    enum ColonnaCedolare { ColonnaNominativo, ColonnaSi, ColonnaNo, ColonnaNa, ColonnaId };

    TModelloRLIForm(ModelloRLI &modello, QWidget *parent = nullptr);
    ~TModelloRLIForm() override;

    ModelloRLI &modello() const { return modello_; }

    QComboBox *cxDBLookupComboBoxADEMPIMENTOREG = nullptr;
    QTabWidget *cxPageControl = nullptr;
    QGroupBox *gruppoAdempimentoSuccessivo = nullptr;
    QCheckBox *cxDBCheckBoxCDC = nullptr;
    QComboBox *cxDBImageComboBoxTARDIVITAANNUALITASUCCESSIVA = nullptr;
    QCheckBox *cxDBCheckBoxINTERMEDIARIO = nullptr;
    QCheckBox *cxDBCheckBoxCCINTERMEDIARIO = nullptr;
    QCheckBox *cxDBCheckBoxINTERMEDIARIONORICH = nullptr;
    QLineEdit *cxDBTextEditINTERMEDIARIOCOGNOME = nullptr;
    QLineEdit *cxDBTextEditINTERMEDIARIONOME = nullptr;
    QLineEdit *cxDBTextEditINTERMEDIARIOCODFIS = nullptr;
    QToolButton *pulsanteIntermediario = nullptr; // the ellipsis: the intermediaries table
    QComboBox *cxDBImageComboBoxRICHREGISTRAZIONE = nullptr;
    QCheckBox *cxDBCheckBoxSUBENTRO = nullptr;
    QComboBox *cxDBImageComboBoxSUBENTRATO = nullptr;
    QLineEdit *cxDBTextEditRAPPLEGALECOGNOME = nullptr;
    QLineEdit *cxDBTextEditRAPPLEGALENOME = nullptr;
    QLineEdit *cxDBTextEditRAPPLEGALECODFIS = nullptr;
    QComboBox *cxDBImageComboBoxRAPPLEGALETIPO = nullptr;
    QLineEdit *cxDBTextEditIDTELEMATICO = nullptr;
    QCheckBox *cxDBCheckBoxTRASMISSIONETELEMATICA = nullptr;
    QLineEdit *cxDBDateEditDATAIMPEGNO = nullptr;
    QCheckBox *cxDBCheckBoxSOGGETTI = nullptr;
    QCheckBox *cxDBCheckBoxCONTRATTONONALLEGATO = nullptr;
    QCheckBox *cxCheckBoxPDFEDITABILE = nullptr;
    QTableWidget *cxGridCEDOLARETableView1 = nullptr;
    GrigliaAllegatiRLI *cxGridALLEGATI = nullptr;
    QMenu *menuAllegati = nullptr;
    QAction *ActionAppendi = nullptr;
    QAction *ActionElimina = nullptr;
    QPushButton *cxButtonOK = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;

    // The items whose enabled or shown state follows the fulfilment.
    QWidget *voceSubentrato = nullptr;      // "Soggetto subentrato a:"
    QWidget *voceComboSubentrato = nullptr; // the successor combo
    QWidget *voceNomeIntermediario = nullptr;
    QWidget *voceCodiceIntermediario = nullptr;
    QWidget *voceRichiedente = nullptr;
    QWidget *voceIdTelematico = nullptr;
    QWidget *voceDataImpegno = nullptr; // the date with its label (telematic) or beside the commitment

    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    QWidget *creaDatiGenerali();
    QWidget *creaCedolare();
    QWidget *creaAllegati();
    void applicaStato();
    void riempiCedolare();
    void riempiAllegati();
    void sceltaCedolare(QTableWidgetItem *item);
    AllegatoRLI allegatoCorrente() const;
    void conferma();
    void scegliIntermediario();
    // Runs a command with the bound edits written first and its errors shown here.
    void esegui(const std::function<void()> &comando);

    ModelloRLI &modello_;
    DataBindingGroup *legami_ = nullptr;
    bool chiusa_ = false;
};

// Shows the window modally (the program installs this with InstallaFinestraModelloRLI).
void MostraModelloRLI(ModelloRLI &modello);

} // namespace qv
