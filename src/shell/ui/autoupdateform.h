#pragma once
// The update wizard "Auto aggiornamento": three pages (introduction, check and download,
// done) over the core's AutoAggiornamento, which decides every text and button; the window
// shows its state and forwards "Avanti >>", "Annulla" and "Novità".
#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace qv
{

class AutoAggiornamento;

class TAutoUpdateForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAutoUpdateForm(AutoAggiornamento &stato, QWidget *parent = nullptr);

    QStackedWidget *pagine;
    QLabel *lblAuto; // the scheduled-mode line of the first page
    QLabel *lblRiga1, *lblRiga2;
    QWidget *istruzioni;    // what "Novità" and "Avanti >>" do, once an update is offered
    QGroupBox *grpDownload; // "Stato download"
    QProgressBar *barra;
    QLabel *lblDownload;
    QLabel *lblFileSalvato;
    QPushButton *btnNovita, *btnAvanti, *btnAnnulla;

    // Esc, the close box and "Annulla": closes when the core says so.
    void reject() override;

private:
    void aggiorna();
    void avanti();

    AutoAggiornamento &stato_;
};

// The update check as the main window and the start-up run it: nothing at all when the maker's
// site is not configured (the manual check says so), else the wizard; the result text of the
// run ("ANNULLAOP", "NOUPDATE", the package's path or empty).
QString AvviaAggiornamento(bool programmato);

} // namespace qv
