#pragma once
// The general settings dialog ("Impostazioni generali"): the letterhead, the calculation and
// print options and the other preferences (logo, update frequency, pratiche folder, skin) on
// three pages, bound to the tables of an ImpostazioniGenerali. "Chiudi" and Esc close it and may
// change the pratiche folder; the close box closes it keeping the folder. However it closes, the
// tables are saved.
#include "shell/impostazionigenerali.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qv
{

class DataBindingGroup;
class ReferenceTables;

class TImpostazioniForm : public QDialog
{
    Q_OBJECT
public:
    // tabelle: the shared municipalities for the letterhead's lookup (may be null).
    TImpostazioniForm(ImpostazioniGenerali &impostazioni, ReferenceTables *tabelle, QWidget *parent = nullptr);

    ImpostazioniGenerali &impostazioni() const { return impostazioni_; }

    QTabWidget *cxPageControl = nullptr;
    QLineEdit *cxDBTextEditRAGIONESOCIALE = nullptr;
    QComboBox *cxDBLookupComboBoxLSEDELEG = nullptr;
    QLineEdit *cxDBTextEditSIGLACF = nullptr;
    QCheckBox *cxDBCheckBoxSTAMPAEUROESTESO = nullptr;
    QLabel *cxImageFIGURA = nullptr;
    QPushButton *cxButtonINSERISCIIMMAGINE = nullptr;
    QPushButton *cxButtonELIMINAIMMAGINE = nullptr;
    QPushButton *cxButtonVISUALIZZAIMMAGINE = nullptr;
    QComboBox *cxDBComboBoxFREQUENZA = nullptr;
    QLineEdit *cxTextEditCARTELLA = nullptr;
    QPushButton *cxButtonCARTELLA = nullptr;
    QCheckBox *cxDBCheckBoxUSESKIN = nullptr;
    QComboBox *cxDBComboBoxSKIN = nullptr;
    QPushButton *cxButtonCHIUDI = nullptr;

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *paginaIntestazione(ReferenceTables *tabelle);
    QWidget *paginaOpzioni();
    QWidget *paginaPreferenze();
    QCheckBox *spunta(const char *campo, const QString &testo);
    void mostraLogo();
    void esegui(const std::function<void()> &comando);

    ImpostazioniGenerali &impostazioni_;
    DataBindingGroup *legami_ = nullptr;
    ClientDataSet nessunComune_; // the lookup's list without the shared tables: any text goes
    bool dalBordo_ = false;      // closed with the close box
    bool chiusa_ = false;
};

// Opens the tables, shows the dialog modally and closes it; a table that cannot be read is told
// and the dialog does not open. applicaSkin restyles the open windows after a skin change.
void ApriImpostazioni(ReferenceTables *tabelle, std::function<void()> applicaSkin);

} // namespace qv
