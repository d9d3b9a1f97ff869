#pragma once
// The banks table window: the tree of banks with its pop-up menu and the selected bank's
// payment data bound to the table. As a picker (from a fulfilment) "OK" copies the bank's data
// into the fulfilment; in both modes the table is saved whenever the window closes.
#include "shell/tabellabanche.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeView;

namespace qv
{

class DataBindingGroup;
class DataSetTreeModel;
class ReferenceTables;

class TTabellaBancheForm : public QDialog
{
    Q_OBJECT
public:
    // tabelle: the municipalities the agency is chosen from (none: typed freely).
    TTabellaBancheForm(TabellaBanche &tabella, ReferenceTables *tabelle, QWidget *parent = nullptr);
    ~TTabellaBancheForm() override;

    TabellaBanche &tabella() const { return tabella_; }

    QTreeView *cxDBTreeList1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Appendinuovabanca1 = nullptr;
    QAction *Eliminabanca1 = nullptr;
    QGroupBox *dettaglio = nullptr;
    QLineEdit *cxDBTextEditDESCRIZIONE = nullptr;
    QLineEdit *cxDBTextEditCONCESSIONARIOF23 = nullptr;
    QLineEdit *cxDBTextEditDELEGAF23 = nullptr;
    QComboBox *cxDBLookupComboBoxAGENZIAF23 = nullptr;
    QLineEdit *cxDBTextEditPROVINCIAF23 = nullptr;
    QLineEdit *cxDBTextEditAZIENDA = nullptr;
    QLineEdit *cxDBTextEditAZIENDACAB = nullptr;
    QLineEdit *cxDBTextEditCCBANCARIOF23 = nullptr;
    QLineEdit *cxDBTextEditIBAN = nullptr;
    QLineEdit *cxDBTextEditABIF23 = nullptr;
    QLineEdit *cxDBTextEditCABF23 = nullptr;
    QLineEdit *cxDBTextEditCIN = nullptr;
    QPushButton *cxButtonOK = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;

    void done(int r) override;

private:
    void costruisci(ReferenceTables *tabelle);
    // AbilitaDettaglio.
    void abilitaDettaglio();
    void conferma();
    // Runs a command with the bound edits written first and errors shown here.
    void esegui(const std::function<void()> &comando);

    TabellaBanche &tabella_;
    DataBindingGroup *legami_ = nullptr;
    DataSetTreeModel *modello_ = nullptr;
    bool chiusa_ = false;
};

// Shows the window modally (the program installs this with InstallaFinestraTabellaBanche).
void MostraTabellaBanche(TabellaBanche &tabella, ReferenceTables *tabelle);

} // namespace qv
