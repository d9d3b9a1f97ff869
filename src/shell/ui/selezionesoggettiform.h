#pragma once
// "Selezione Soggetti": the lessors and the tenants that may join an assignment's lists, each
// with a tick box. The core's SelezioneSoggetti holds the parties and builds the result.
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace qv
{

class SelezioneSoggetti;

class TSelezioneSoggettiForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSelezioneSoggettiForm(SelezioneSoggetti &selezione, QWidget *parent = nullptr);

    QTableWidget *cxGridLOCATORI = nullptr;
    QTableWidget *cxGridCONDUTTORI = nullptr;
    QPushButton *cxButtonOK = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;
    bool lResult = false;

    void cxButtonOKClick();

private:
    SelezioneSoggetti &selezione_;
};

bool MostraSelezioneSoggetti(SelezioneSoggetti &selezione);

} // namespace qv
