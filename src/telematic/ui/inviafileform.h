#pragma once
// "Invia file": the five-second countdown before a sending, with "ANNULLA", then a running
// progress bar while the toolkit sends. The window only drives InvioFileEntratel with its two
// timers and shows what it says.
#include "telematic/trasmissionerli.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qv
{

class TInviaFileForm : public QDialog
{
    Q_OBJECT
public:
    explicit TInviaFileForm(InvioFileEntratel &invio, QWidget *parent = nullptr);

    QLabel *cxLabelCOUNTDOWN = nullptr;
    QLabel *cxLabelANNULLA = nullptr;
    QPushButton *cxButtonANNULLA = nullptr;
    QProgressBar *cxProgressBar1 = nullptr;
    QLabel *etichettaProgresso = nullptr; // the elapsed time: a running bar draws no text
    QTimer *TimerCOUNTDOWN = nullptr;
    QTimer *TimerPROGRESSBAR = nullptr;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    void aggiorna();
    InvioFileEntratel &invio_;
    bool avviato_ = false;
};

// The window for InviaFileEntratel (installed by the program).
void MostraInvioFile(InvioFileEntratel &invio);

} // namespace qv
