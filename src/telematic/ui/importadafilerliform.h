#pragma once
// "Importa da file RLI": the two pages over an ImportazioneFileRLI. Page 1 ticks the sections
// and picks the contract type, page 2 the lessors, tenants and properties; "Fine" copies them
// into the pratica, "Annulla" (Esc, the close box) copies nothing. Every rule is the core's
// (telematic/importarli.h).
#include "platform/datasetcolumns.h"
#include "telematic/importarli.h"

#include <QWizard>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QTableView;

namespace qv
{

class DataSetTableModel;

class TImportaDaFileRLIForm : public QWizard
{
    Q_OBJECT
public:
    enum Pagina { PaginaQuadri, PaginaDati };

    explicit TImportaDaFileRLIForm(ImportazioneFileRLI &importazione, QWidget *parent = nullptr);

    QCheckBox *cxCheckBoxQUADROA = nullptr;
    QCheckBox *cxCheckBoxLOCATORI = nullptr;
    QCheckBox *cxCheckBoxCONDUTTORI = nullptr;
    QCheckBox *cxCheckBoxIMMOBILI = nullptr;
    QCheckBox *cxCheckBoxALLEGATI = nullptr;
    QComboBox *cxDBComboBoxTIPOCONTRATTO = nullptr;
    QGroupBox *dxLayoutGroupLOCATORI = nullptr;
    QGroupBox *dxLayoutGroupCONDUTTORI = nullptr;
    QGroupBox *dxLayoutGroupIMMOBILI = nullptr;
    QTableView *cxGridLOCATORI = nullptr;
    QTableView *cxGridCONDUTTORI = nullptr;
    QTableView *cxGridIMMOBILI = nullptr;

    bool validateCurrentPage() override;
    void accept() override; // "Fine"

protected:
    void initializePage(int id) override;

private:
    QWizardPage *paginaQuadri();
    QWizardPage *paginaDati();
    QTableView *griglia(const char *nome, GrigliaRLI g, QList<DataSetColumn> colonne);
    void selezioneCambiata(GrigliaRLI g);

    ImportazioneFileRLI &importazione_;
    DataSetTableModel *modelli_[3] = {};
    QTableView *viste_[3] = {};
};

// The window over the active window, shown modally; lResult tells what it copied. Installed by
// the program with InstallaFinestraImportazioneFileRLI.
void MostraImportazioneFileRLI(ImportazioneFileRLI &importazione);

} // namespace qv
