#pragma once
// The main window: the MDI area with one child per open pratica, the menus and toolbar, the
// recent documents, the status bar with its progress bar, the window list, tiling and
// cascading. Every decision is AppController's; this class shows it and forwards clicks.
#include "shell/tabellacomandi.h"

#include <QHash>
#include <QMainWindow>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;

namespace qv
{

class AppController;
class Pratica;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // The version the build carries, as the status bar shows it.
    static constexpr const char *kVersione = "v. " QV_VERSION;

    explicit TMainForm(AppController &app, QWidget *parent = nullptr);
    ~TMainForm() override;

    QMdiArea *mdiArea() const { return mdi_; }
    QProgressBar *cxProgressBar1() const { return progresso_; }
    // The entry with that caption (ampersands included), first in menu order; nullptr if none.
    QAction *azione(const QString &caption) const;
    // The entry of a command.
    QAction *azione(CodiceComandoPratica codice) const;
    QMenu *menu(const QString &caption) const;
    QMdiSubWindow *finestra(Pratica *p) const { return finestre_.value(p); }

    // Rebuilds a submenu from the files of a folder (the controller has listed them).
    void AggiungiMenu();
    // The enabled state of the entries, after every change of active window or focus.
    void UpdateItems();

    // Tiling of the pratica windows: one above the other, side by side.
    void AffiancaOrizzontalmente();
    void AffiancaVerticalmente();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    QAction *voce(QMenu *menu, const QString &caption, const QKeySequence &tasto = {});
    // The entry of a command, with the caption and key of its row in TabellaComandiPratica.
    QAction *comando(QMenu *menu, CodiceComandoPratica codice);
    QAction *nonDisponibile(QMenu *menu, const QString &caption);
    void costruisciMenu();
    void costruisciBarra();
    void costruisciStato();
    void aggiornaRecenti();
    void aggiornaElencoFinestre();
    void aggiornaTastiBloccati();
    void praticaAperta(Pratica *p);
    void praticaChiusa(Pratica *p);
    void titolo(Pratica *p, bool modificata);
    void finestraAttivata(QMdiSubWindow *w);

    AppController &app_;
    QMdiArea *mdi_;
    QProgressBar *progresso_ = nullptr;
    QLabel *tasti_ = nullptr;
    QMenu *nuova_ = nullptr, *recentiMenu_ = nullptr, *finestreMenu_ = nullptr;
    QMenu *contratti_ = nullptr, *testiBase_ = nullptr, *integrativi_ = nullptr;
    QAction *creaTestoBase_ = nullptr, *sopraCreaTestoBase_ = nullptr;
    QAction *recentiSeparatore_ = nullptr;
    QList<QAction *> recenti_;
    QHash<Pratica *, QMdiSubWindow *> finestre_;
};

} // namespace qv
