#pragma once
// The intermediaries table window: a grid of the table with its pop-up menu, the record's
// fields bound to the table, the three secrets in masked edits that are not bound (they reach
// the table only through the credential operations), and the commands of TabellaDelegati.
// Whatever closes the window stores the secrets and saves the table.
#include "telematic/tabelladelegati.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;

namespace qv
{

class DataBindingGroup;
class DataSetTableModel;

class TTabellaDelegatiForm : public QDialog
{
    Q_OBJECT
public:
    TTabellaDelegatiForm(TabellaDelegati &tabella, QWidget *parent = nullptr);
    ~TTabellaDelegatiForm() override;

    TabellaDelegati &tabella() const { return tabella_; }
    // The masked edits as they are now.
    SegretiIntermediario segreti() const;

    QTableView *cxGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QComboBox *cxDBComboBoxNATURA = nullptr;
    QLabel *etichettaCOGNOME = nullptr;
    QLineEdit *cxDBTextEditCOGNOME = nullptr;
    QLabel *etichettaNOME = nullptr;
    QLineEdit *cxDBTextEditNOME = nullptr;
    QLineEdit *cxDBTextEditCODFIS = nullptr;
    QLineEdit *cxDBTextEditARCHIVIODT = nullptr;
    QPushButton *cxButtonARCHIVIODT = nullptr;
    QLineEdit *cxDBTextEditUSERNAME = nullptr;
    QLineEdit *cxTextEditPASSWORD = nullptr; // security environment
    QLineEdit *cxTextEditPIN = nullptr;
    QLineEdit *cxTextEditPASSWORDACCESSO = nullptr; // Entratel access
    QCheckBox *cxDBCheckBoxAUTENTICA = nullptr;
    QCheckBox *cxDBCheckBoxTRASMISSIONE = nullptr;
    QCheckBox *cxDBCheckBoxAMBIENTESICSAVED = nullptr;
    QLineEdit *cxDBDateEditSCADENZAPWD = nullptr;
    QPushButton *cxButtonCALCOLASCADENZA = nullptr;
    QLineEdit *cxDBDateEditSCADENZAAMBIENTE = nullptr;
    QPushButton *cxButtonCOPIAAMBIENTE = nullptr;
    QPushButton *cxButtonCONTOTERZI = nullptr;
    QPushButton *cxButtonENTRATEL = nullptr;
    QPushButton *cxButtonSCHEDATECNICA = nullptr;
    QPushButton *cxButtonOK = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;

    void done(int r) override;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void costruisci();
    void mostraSegreti();
    // What was typed in the masked edits goes into the record they show, wherever the cursor is.
    void scriviSegretiModificati();
    void applicaNatura();
    // Runs a command with the bound edits written first and errors shown here.
    void esegui(const std::function<void()> &comando);

    TabellaDelegati &tabella_;
    DataBindingGroup *legami_ = nullptr;
    DataSetTableModel *modello_ = nullptr;
    bool chiusa_ = false;
    Bookmark segretiDi_ = NoBookmark; // the record the masked edits show
    bool spostando_ = false;
    QList<QWidget *> dettaglio_; // what edits the current record
};

// Shows the window modally (the program installs this with InstallaFinestraTabellaDelegati).
void MostraTabellaDelegati(TabellaDelegati &tabella);

} // namespace qv
