#include "shell/ui/mainform.h"

#include "shell/ui/praticaform.h"

#include "platform/messaggi.h"
#include "shell/appcontroller.h"
#include "shell/assistenza.h"
#include "shell/autoaggiornamento.h"
#include "shell/servizi.h"
#include "shell/serviziproduttore.h"
#include "shell/tabellabanche.h"
#include "shell/ui/assistenzaform.h"
#include "shell/ui/consensoticketform.h"
#include "shell/ui/impostazioniform.h"
#include "shell/ui/scadenziarioform.h"
#include "shell/ui/skin.h"
#include "shell/ui/tabellacomuniform.h"
#include "shell/ui/tabellaufficiform.h"
#include "shell/ui/testibaseform.h"
#include "shell/ui/utilitydialogs.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/settaggi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// The child window of an open pratica: it shows the pratica's editor and, once the controller
// has closed the pratica, keeps it until the editor is gone, so that the editor's controls
// never outlive the datasets they watch.
class OspitePratica : public QWidget
{
public:
    OspitePratica(AppController &app, Pratica &p) : pratica_(&p)
    {
        editor_ = new TPraticaForm(
            p, [&app, pp = &p] { return app.Chiudi(*pp); }, &app.tabelle(), this);
        editor_->lasciaScorciatoie();
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(editor_);
        QObject::connect(editor_, &TPraticaForm::salvataggioRichiesto, editor_,
                         [&app, pp = &p](bool conNome) { app.Salva(*pp, conNome); });
    }
    ~OspitePratica() override
    {
        delete editor_; // before the pratica it shows
        editor_ = nullptr;
        custodita_.reset();
    }
    TPraticaForm *editor() const { return editor_; }
    Pratica *pratica() const { return pratica_; }
    void chiusaDalController() { editor_->chiusaDalProprietario(); }
    void custodisci(std::unique_ptr<Pratica> p) { custodita_ = std::move(p); }

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (editor_->close())
            e->accept();
        else
            e->ignore();
    }

private:
    TPraticaForm *editor_ = nullptr;
    Pratica *pratica_;
    std::unique_ptr<Pratica> custodita_;
};

// A hint is the caption without the accelerator and the trailing dots.
QString suggerimento(QString caption)
{
    caption.remove(QLatin1Char('&'));
    while (caption.endsWith(QLatin1Char('.')))
        caption.chop(1);
    return caption.trimmed();
}

QIcon icona(const char *tema, QStyle::StandardPixmap riserva)
{
    return QIcon::fromTheme(QString::fromLatin1(tema), QApplication::style()->standardIcon(riserva));
}

// Lock keys as the kernel's keyboard LEDs tell them; empty where the system has none.
bool ledAcceso(const char *nome)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    for (const QString &led :
         leds.entryList({QStringLiteral("*::") + QLatin1String(nome)}, QDir::Dirs | QDir::System)) {
        QFile f(leds.filePath(led) + QStringLiteral("/brightness"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed() != "0")
            return true;
    }
    return false;
}

} // namespace

TMainForm::TMainForm(AppController &app, QWidget *parent)
    : QMainWindow(parent), app_(app), mdi_(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("Qualtavo"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setBackground(QColor(0x5b, 0x7d, 0xa8));
    setCentralWidget(mdi_);
    costruisciMenu();
    costruisciBarra();
    costruisciStato();
    resize(1100, 750);

    connect(&app_, &AppController::praticaAperta, this, &TMainForm::praticaAperta);
    connect(&app_, &AppController::praticaChiusa, this, &TMainForm::praticaChiusa);
    connect(&app_, &AppController::fileRecentiCambiati, this, &TMainForm::aggiornaRecenti);
    connect(&app_, &AppController::menuCambiati, this, &TMainForm::AggiungiMenu);
    connect(&app_, &AppController::titoloCambiato, this,
            [this](Pratica *p, const QString &) { titolo(p, p->lPraticaModificata()); });
    connect(&app_, &AppController::attivaRichiesta, this, [this](Pratica *p) {
        if (QMdiSubWindow *w = finestre_.value(p))
            mdi_->setActiveSubWindow(w);
    });
    connect(mdi_, &QMdiArea::subWindowActivated, this, &TMainForm::finestraAttivata);
    // The editors carry out the pratica commands, write pending typing before a save, and keep
    // their pratica alive until they are gone.
    auto ospite = [this](Pratica *p) -> OspitePratica * {
        QMdiSubWindow *w = finestre_.value(p);
        return w ? static_cast<OspitePratica *>(w->widget()) : nullptr;
    };
    app_.EseguiComandoPratica = [ospite](Pratica &p, CodiceComandoPratica codice, const QString &file) {
        if (OspitePratica *o = ospite(&p))
            o->editor()->Trafficator(int(codice), file);
    };
    app_.ScriviModifichePendenti = [ospite](Pratica &p) {
        OspitePratica *o = ospite(&p);
        return !o || o->editor()->scriviModifiche();
    };
    app_.CustodisciPratica = [ospite](std::unique_ptr<Pratica> p) {
        if (OspitePratica *o = ospite(p.get()))
            o->custodisci(std::move(p));
    };
    connect(qApp, &QApplication::focusChanged, this, [this] { UpdateItems(); });
    // Logging out asks the same closing question as every other way out; Annulla keeps the
    // session from ending. Quitting by any other road keeps what it could not ask about.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &sessione) {
        const bool interazione = sessione.allowsInteraction();
        const bool chiuse = app_.FineSessione(interazione);
        if (interazione)
            sessione.release();
        if (!chiuse)
            sessione.cancel();
    });
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { app_.Termina(); });
    aggiornaRecenti();
    AggiungiMenu();
    UpdateItems();
}

TMainForm::~TMainForm()
{
    // The controller outlives the window: it must not call into it afterwards.
    app_.EseguiComandoPratica = [](Pratica &, CodiceComandoPratica, const QString &) {};
    app_.ScriviModifichePendenti = nullptr;
    app_.CustodisciPratica = nullptr;
}

QAction *TMainForm::voce(QMenu *menu, const QString &caption, const QKeySequence &tasto)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(caption);
    if (!tasto.isEmpty())
        a->setShortcut(tasto);
    a->setStatusTip(suggerimento(caption));
    a->setToolTip(suggerimento(caption));
    return a;
}

QAction *TMainForm::comando(QMenu *menu, CodiceComandoPratica codice)
{
    const ComandoPratica &c = *ComandoPraticaDaNumero(int(codice));
    const QString caption = QString::fromUtf8(c.voceMain);
    QAction *a =
        voce(menu, caption,
             QKeySequence::fromString(QString::fromLatin1(TastoMain(c)), QKeySequence::PortableText));
    connect(a, &QAction::triggered, this, [this, caption] { app_.InstradaComando(caption); });
    return a;
}

QAction *TMainForm::nonDisponibile(QMenu *menu, const QString &caption)
{
    QAction *a = voce(menu, caption);
    connect(a, &QAction::triggered, this, [] { MostraInformazione(kFunzioneNonDisponibile); });
    return a;
}

void TMainForm::costruisciMenu()
{
    using C = CodiceComandoPratica;
    QMenuBar *barra = menuBar();
    auto sezione = [](QMenu *m, const QString &titolo) {
        QAction *a = m->addSection(titolo);
        a->setObjectName(titolo);
    };
    auto sottomenu = [](QMenu *padre, const QString &titolo) {
        QMenu *m = padre->addMenu(titolo);
        m->setObjectName(titolo);
        m->menuAction()->setObjectName(titolo);
        return m;
    };

    QMenu *file = barra->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("&File"));
    nuova_ = sottomenu(file, QStringLiteral("Nuova pratica"));
    nuova_->setIcon(icona("document-new", QStyle::SP_FileIcon));
    for (const VoceNuovaPratica &v : AppController::VociNuovaPratica()) {
        QAction *a = voce(nuova_, v.caption);
        const int codice = v.codice;
        connect(a, &QAction::triggered, this, [this, codice] { app_.NuovaPratica(codice); });
    }
    connect(voce(file, QStringLiteral("&Apri pratica ..."), QKeySequence(Qt::CTRL | Qt::Key_F12)),
            &QAction::triggered, this, [this] { app_.ApriConDialogo(); });
    connect(voce(file, QStringLiteral("&Chiudi pratica")), &QAction::triggered, this, [this] {
        if (QMdiSubWindow *w = mdi_->activeSubWindow())
            w->close();
    });
    file->addSeparator();
    connect(voce(file, QStringLiteral("&Salva"), QKeySequence(Qt::CTRL | Qt::Key_S)), &QAction::triggered,
            this, [this] {
                if (Pratica *p = app_.praticaAttiva())
                    app_.Salva(*p, false);
            });
    connect(voce(file, QStringLiteral("Salva con &nome ...")), &QAction::triggered, this, [this] {
        if (Pratica *p = app_.praticaAttiva())
            app_.Salva(*p, true);
    });
    file->addSeparator();
    connect(voce(file, QStringLiteral("Importa pratica da file RLI ...")), &QAction::triggered, this,
            [this] { app_.ImportaDaFileRLI(); });
    file->addSeparator();
    QMenu *denuncia = sottomenu(file, QStringLiteral("Denuncia cumulativa fondi rustici"));
    nonDisponibile(denuncia, QStringLiteral("Nuova denuncia ..."));
    nonDisponibile(denuncia, QStringLiteral("Apri denuncia ..."));
    file->addSeparator();
    connect(voce(file, QStringLiteral("&Esci")), &QAction::triggered, this, [this] {
        if (app_.Esci())
            close();
    });
    recentiMenu_ = file;
    recentiSeparatore_ = file->addSeparator();

    QMenu *modifica = barra->addMenu(QStringLiteral("&Modifica"));
    modifica->setObjectName(QStringLiteral("&Modifica"));
    comando(modifica, C::Taglia);
    comando(modifica, C::Copia);
    comando(modifica, C::Incolla);
    comando(modifica, C::Duplica);
    modifica->addSeparator();
    comando(modifica, C::Appendi);
    comando(modifica, C::Inserisci);
    comando(modifica, C::Elimina);
    modifica->addSeparator();
    QAction *annulla = comando(modifica, C::UNDO);
    annulla->setVisible(false);
    addAction(annulla); // its shortcut works although the entry is never shown
    modifica->addSeparator();
    comando(modifica, C::SpostaSu);
    comando(modifica, C::SpostaGiu);

    QMenu *operazioni = barra->addMenu(QStringLiteral("Operazioni"));
    operazioni->setObjectName(QStringLiteral("Operazioni"));
    comando(operazioni, C::ConvenienzaCedolareSecca);
    operazioni->addSeparator();
    comando(operazioni, C::RegistrazioneTelematicaRLI);
    operazioni->addSeparator();
    comando(operazioni, C::InserisciScadenzeNusko);
    operazioni->addSeparator();
    comando(operazioni, C::ImportaDaAltraPraticaQ7V);
    comando(operazioni, C::ImportaWURP);
    comando(operazioni, C::ImportaLocatoriNUSKO);
    comando(operazioni, C::ImportaConduttoriNUSKO);
    operazioni->addSeparator();
    comando(operazioni, C::ImportaVisuraPDF);
    operazioni->addSeparator();
    comando(operazioni, C::CambiaModelloContratto);
    sezione(operazioni, QStringLiteral("Operazioni telematiche pregresse"));
    comando(operazioni, C::RegistrazioneTelematica);

    QMenu *stampe = barra->addMenu(QStringLiteral("&Stampe"));
    stampe->setObjectName(QStringLiteral("&Stampe"));
    QMenu *contratto = sottomenu(stampe, QStringLiteral("Stampa contratto di locazione"));
    comando(contratto, C::StampaContratto);
    QMenu *word = sottomenu(contratto, QStringLiteral("Formato Microsoft Word"));
    comando(word, C::ComponiContrattoWordA4);
    comando(word, C::ComponiContrattoWordA3);
    comando(contratto, C::ComponiContrattoOO);
    comando(contratto, C::ComponiContrattoRTF);
    stampe->addSeparator();
    comando(stampe, C::StampaModelloRLI);
    comando(stampe, C::StampaModelloF24Elide);
    comando(stampe, C::StampaModelloRR);
    comando(stampe, C::StampaModelloCOS);
    stampe->addSeparator();
    comando(stampe, C::RegistrazioneTelematicaRLI);
    stampe->addSeparator();
    integrativi_ = sottomenu(stampe, QStringLiteral("Composizione Documenti integrativi"));
    stampe->addSeparator();
    comando(stampe, C::StampaCalcoli);
    QMenu *esporta = sottomenu(stampe, QStringLiteral("Esporta calcolo imposte"));
    comando(esporta, C::EsportaCalcoliWord);
    comando(esporta, C::EsportaCalcoliExcel);
    stampe->addSeparator();
    auto documentazione = [&](QMenu *padre) {
        QMenu *m = sottomenu(padre, QStringLiteral("Stampa documentazione da richiedere"));
        comando(m, C::DocumentazioneLocatore);
        comando(m, C::DocumentazioneConduttore);
    };
    documentazione(stampe);
    stampe->addSeparator();
    comando(stampe, C::StampaBrogliaccioImmobili);
    comando(stampe, C::ExportBrogliaccioImmobili);
    sezione(stampe, QStringLiteral("Modulistica per comodato d'uso"));
    comando(stampe, C::StampaModello69);
    comando(stampe, C::StampaModelloF23);
    comando(stampe, C::StampaModelloF24);
    sezione(stampe, QStringLiteral("Modulistica pregressa"));
    comando(stampe, C::StampaCDC);
    comando(stampe, C::StampaCCF);
    comando(stampe, C::StampaCCF2001);
    comando(stampe, C::StampaDCVL);

    QMenu *strumenti = barra->addMenu(QStringLiteral("Strumenti"));
    strumenti->setObjectName(QStringLiteral("Strumenti"));
    connect(voce(strumenti, QStringLiteral("Impostazioni generali ...")), &QAction::triggered, this, [this] {
        ApriImpostazioni(&app_.tabelle(), [this] {
            QList<QWidget *> pratiche;
            for (QMdiSubWindow *w : mdi_->subWindowList(QMdiArea::CreationOrder))
                pratiche << w;
            ApplicaSkin(this, pratiche);
        });
        ImpostaSimboloEuro();
    });
    strumenti->addSeparator();
    connect(voce(strumenti, QStringLiteral("Console ricevute telematiche ...")), &QAction::triggered, this,
            [] { servizi().telematici->ApriConsoleRicevute(nullptr); });
    connect(voce(strumenti, QStringLiteral("Diagnostico impostazioni telematiche ...")), &QAction::triggered, this,
            [] { servizi().telematici->DiagnosticoImpostazioniTelematiche(); });
    strumenti->addSeparator();
    connect(voce(strumenti, QStringLiteral("Scadenziario pratiche ...")), &QAction::triggered, this, [this] {
        if (app_.PuoAvviareScadenziario())
            ApriScadenziarioPratiche(app_);
    });
    strumenti->addSeparator();
    contratti_ = sottomenu(strumenti, QStringLiteral("Modifica contratti"));
    testiBase_ = sottomenu(strumenti, QStringLiteral("Modifica testi base"));
    sopraCreaTestoBase_ = testiBase_->addSeparator();
    creaTestoBase_ = voce(testiBase_, QStringLiteral("Crea nuovo testo base ..."));
    connect(creaTestoBase_, &QAction::triggered, this, [this] {
        const QString nuovo = SelezionaTestoBase([this] { app_.AggiornaMenu(); });
        if (!nuovo.isEmpty() && QFileInfo::exists(nuovo))
            ModificaTestoBase(nuovo);
    });
    strumenti->addSeparator();
    QMenu *tabelle = sottomenu(strumenti, QStringLiteral("Tabelle di sistema"));
    connect(voce(tabelle, QStringLiteral("Tabella dei comuni ...")), &QAction::triggered, this,
            [this] { ApriTabellaComuni(app_.tabelle()); });
    connect(voce(tabelle, QStringLiteral("Tabella dei codici ufficio ...")), &QAction::triggered, this,
            [this] { ApriTabellaUffici(app_.tabelle()); });
    connect(voce(tabelle, QStringLiteral("Tabella degli intermediari/delegati ...")), &QAction::triggered,
            this, [] { servizi().telematici->ApriTabellaDelegati(nullptr, true, false); });
    connect(voce(tabelle, QStringLiteral("Tabella delle banche (F23) ...")), &QAction::triggered, this,
            [] { SelezionaBanca(nullptr, false); });
    connect(voce(tabelle, QStringLiteral("Tabella variabili personalizzate ...")), &QAction::triggered, this,
            [] { servizi().documenti->ApriTabellaVariabili(nullptr); });
    strumenti->addSeparator();
    documentazione(strumenti);
    strumenti->addSeparator();
    connect(voce(strumenti, QStringLiteral("Database browser ...")), &QAction::triggered, this, [this] {
        Pratica *p = app_.praticaAttiva();
        ApriDatabaseBrowser(p ? p->cArchivioPath : QString());
    });
    connect(voce(strumenti, QStringLiteral("Informazioni di sistema ...")), &QAction::triggered, this,
            [] { ApriInfoSistema(); });
    strumenti->addSeparator();
    connect(voce(strumenti, QStringLiteral("Ricerca aggiornamenti su internet ...")), &QAction::triggered,
            this, [this] { RicercaAggiornamenti(app_.AvviaAggiornamento); });

    finestreMenu_ = barra->addMenu(QStringLiteral("Fi&nestra"));
    finestreMenu_->setObjectName(QStringLiteral("Fi&nestra"));
    connect(voce(finestreMenu_, QStringLiteral("Finestre affiancate orizzontalmente")), &QAction::triggered,
            this, &TMainForm::AffiancaOrizzontalmente);
    connect(voce(finestreMenu_, QStringLiteral("Finestre affiancate verticalmente")), &QAction::triggered,
            this, &TMainForm::AffiancaVerticalmente);
    connect(voce(finestreMenu_, QStringLiteral("Finestre in cascata")), &QAction::triggered, mdi_,
            &QMdiArea::cascadeSubWindows);
    QMenu *aperte = sottomenu(finestreMenu_, QStringLiteral("Windows aperte"));
    connect(aperte, &QMenu::aboutToShow, this, &TMainForm::aggiornaElencoFinestre);

    QMenu *aiuto = barra->addMenu(QStringLiteral("&?"));
    aiuto->setObjectName(QStringLiteral("&?"));
    connect(voce(aiuto, QStringLiteral("Help"), QKeySequence(Qt::Key_F1)), &QAction::triggered, this,
            [this] { app_.ApriDocumentoProgramma(QStringLiteral("help.chm")); });
    connect(voce(aiuto, QStringLiteral("Istruzioni modello RLI")), &QAction::triggered, this,
            [this] { app_.ApriDocumentoProgramma(QStringLiteral("RLI_istruzioni.pdf")); });
    aiuto->addSeparator();
    QMenu *assistenza = sottomenu(aiuto, QStringLiteral("Assistenza tecnica"));
    connect(voce(assistenza, QStringLiteral("Avvia assistenza remota ...")), &QAction::triggered, this,
            [] { AvviaAssistenzaRemota(RichiediConsenso); });
    connect(voce(assistenza, QStringLiteral("Apri ticket di assistenza tecnica ...")), &QAction::triggered,
            this, [] { ApriAssistenza(); });
    const QString sito = SitoProduttore();
    connect(
        voce(assistenza, QStringLiteral("Consulta le F.A.Q.") +
                             (sito.isEmpty() ? QString() : QStringLiteral(" (") + sito + QLatin1Char(')'))),
        &QAction::triggered, this, [] { ApriPaginaProduttore(QStringLiteral("/qualtavo/faq/")); });
    connect(voce(aiuto, QStringLiteral("Ultime novità introdotte ")), &QAction::triggered, this,
            [] { ApriPaginaProduttore(QStringLiteral("/qualtavo/factsheet/tuttelenovita/")); });
    aiuto->addSeparator();
    connect(voce(aiuto, QStringLiteral("Informazioni sul programma ...")), &QAction::triggered, this,
            [] { MostraInformazioniProdotto(); });
}

void TMainForm::costruisciBarra()
{
    QToolBar *barra = addToolBar(QStringLiteral("Strumenti"));
    barra->setObjectName(QStringLiteral("barraStrumenti"));
    barra->setMovable(false);
    barra->setIconSize(QSize(20, 20));
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto aggiungi = [&](QAction *a, const QString &testo, const char *tema, QStyle::StandardPixmap riserva) {
        a->setIcon(icona(tema, riserva));
        a->setIconText(testo);
        barra->addAction(a);
    };
    auto pulsante = [&](const QString &caption, const QString &testo, const char *tema,
                        QStyle::StandardPixmap riserva) { aggiungi(azione(caption), testo, tema, riserva); };
    // A command's button says what its menu entry says.
    auto pulsanteComando = [&](CodiceComandoPratica codice, const char *tema,
                               QStyle::StandardPixmap riserva) {
        QAction *a = azione(codice);
        aggiungi(a, suggerimento(a->text()), tema, riserva);
    };
    using C = CodiceComandoPratica;
    barra->addAction(nuova_->menuAction());
    nuova_->menuAction()->setIconText(QStringLiteral("Nuova"));
    if (auto *b = qobject_cast<QToolButton *>(barra->widgetForAction(nuova_->menuAction())))
        b->setPopupMode(QToolButton::InstantPopup);
    pulsante(QStringLiteral("&Apri pratica ..."), QStringLiteral("Apri"), "document-open",
             QStyle::SP_DialogOpenButton);
    pulsante(QStringLiteral("&Salva"), QStringLiteral("Salva"), "document-save", QStyle::SP_DialogSaveButton);
    barra->addSeparator();
    pulsanteComando(C::Taglia, "edit-cut", QStyle::SP_DialogDiscardButton);
    pulsanteComando(C::Copia, "edit-copy", QStyle::SP_FileDialogDetailedView);
    pulsanteComando(C::Incolla, "edit-paste", QStyle::SP_FileDialogContentsView);
    barra->addSeparator();
    pulsanteComando(C::Appendi, "list-add", QStyle::SP_FileDialogNewFolder);
    pulsanteComando(C::Inserisci, "insert-object", QStyle::SP_ArrowRight);
    pulsanteComando(C::Elimina, "list-remove", QStyle::SP_TrashIcon);
    pulsanteComando(C::Duplica, "edit-copy", QStyle::SP_FileLinkIcon);
    barra->addSeparator();
    pulsanteComando(C::SpostaSu, "go-up", QStyle::SP_ArrowUp);
    pulsanteComando(C::SpostaGiu, "go-down", QStyle::SP_ArrowDown);
    barra->addSeparator();
    pulsante(QStringLiteral("Help"), QStringLiteral("Help"), "help-contents", QStyle::SP_DialogHelpButton);
    pulsante(QStringLiteral("&Esci"), QStringLiteral("Esci"), "application-exit",
             QStyle::SP_DialogCloseButton);
}

void TMainForm::costruisciStato()
{
    QStatusBar *stato = statusBar();
    auto pannello = [&](QWidget *w, int larghezza) {
        w->setFixedWidth(larghezza);
        stato->addPermanentWidget(w);
    };
    auto *versione = new QLabel(QString::fromLatin1(kVersione), stato);
    versione->setAlignment(Qt::AlignCenter);
    pannello(versione, 60);
    progresso_ = new QProgressBar(stato);
    progresso_->setTextVisible(false);
    progresso_->setMaximumHeight(14);
    progresso_->setVisible(false);
    auto *contenitore = new QWidget(stato);
    auto *riga = new QHBoxLayout(contenitore);
    riga->setContentsMargins(2, 0, 2, 0);
    riga->addWidget(progresso_);
    pannello(contenitore, 155);
    tasti_ = new QLabel(stato);
    tasti_->setAlignment(Qt::AlignCenter);
    pannello(tasti_, 87);
    auto *timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &TMainForm::aggiornaTastiBloccati);
    timer->start(1000);
    aggiornaTastiBloccati();
}

void TMainForm::aggiornaTastiBloccati()
{
    QStringList stati;
    if (ledAcceso("capslock"))
        stati << QStringLiteral("MAIU");
    if (ledAcceso("numlock"))
        stati << QStringLiteral("NUM");
    tasti_->setText(stati.join(QLatin1Char(' ')));
}

bool TMainForm::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip &&
        !AppController::SuggerimentoDaMostrare(static_cast<QStatusTipEvent *>(e)->tip()))
        return true;
    return QMainWindow::event(e);
}

QAction *TMainForm::azione(const QString &caption) const
{
    return findChild<QAction *>(caption);
}

QAction *TMainForm::azione(CodiceComandoPratica codice) const
{
    return azione(QString::fromUtf8(ComandoPraticaDaNumero(int(codice))->voceMain));
}

QMenu *TMainForm::menu(const QString &caption) const
{
    return findChild<QMenu *>(caption);
}

void TMainForm::AggiungiMenu()
{
    auto riempi = [this](QMenu *m, const QList<VoceMenu> &voci,
                         const std::function<void(const VoceMenu &)> &clic) {
        m->clear();
        for (const VoceMenu &v : voci) {
            QAction *a = m->addAction(v.caption);
            a->setStatusTip(v.descrizione);
            connect(a, &QAction::triggered, this, [v, clic] { clic(v); });
        }
    };
    riempi(contratti_, app_.vociContratti(),
           [](const VoceMenu &v) { servizi().documenti->ModificaModelloContratto(v.descrizione); });
    contratti_->addSeparator();
    connect(voce(contratti_, QStringLiteral("Crea nuovo contratto ...")), &QAction::triggered, this, [] {
        const QString modello = servizi().documenti->SelezionaModelloContratto(nullptr, -1, true);
        if (!modello.isEmpty() && QFileInfo::exists(modello))
            servizi().documenti->ModificaModelloContratto(modello);
    });
    // "Crea nuovo testo base ..." stays: the menus are rebuilt while its dialog is open.
    for (QAction *a : testiBase_->actions())
        if (a != creaTestoBase_ && a != sopraCreaTestoBase_) {
            testiBase_->removeAction(a);
            a->deleteLater();
        }
    for (const VoceMenu &v : app_.vociTestiBase()) {
        auto *a = new QAction(v.caption, testiBase_);
        a->setStatusTip(v.descrizione);
        connect(a, &QAction::triggered, this, [file = v.descrizione] { ModificaTestoBase(file); });
        testiBase_->insertAction(sopraCreaTestoBase_, a);
    }
    riempi(integrativi_, app_.vociTestiBase(),
           [this](const VoceMenu &v) { app_.InstradaComando(v.caption, v.descrizione); });
}

void TMainForm::aggiornaRecenti()
{
    qDeleteAll(recenti_);
    recenti_.clear();
    int n = 0;
    for (const QString &percorso : app_.fileRecenti()) {
        // The number is the accelerator; an ampersand in the path must not become one.
        QString testo = QString(percorso).replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(++n).arg(testo), recentiMenu_);
        a->setStatusTip(percorso);
        connect(a, &QAction::triggered, this, [this, percorso] { app_.Apri(percorso); });
        recentiMenu_->addAction(a);
        recenti_ << a;
    }
    recentiSeparatore_->setVisible(!recenti_.isEmpty());
}

void TMainForm::aggiornaElencoFinestre()
{
    QMenu *aperte = menu(QStringLiteral("Windows aperte"));
    aperte->clear();
    for (QMdiSubWindow *w : mdi_->subWindowList()) {
        QAction *a = aperte->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == mdi_->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, w] {
            if (mdi_->subWindowList().contains(w)) {
                w->showNormal();
                mdi_->setActiveSubWindow(w);
            }
        });
    }
}

void TMainForm::UpdateItems()
{
    ContestoEditor contesto;
    if (QMdiSubWindow *w = finestre_.value(app_.praticaAttiva()))
        if (auto *o = static_cast<OspitePratica *>(w->widget()); o && o->editor()) {
            // The list entries have nothing to act on in the general data and the attachments.
            const int pagina = o->editor()->paginaCorrente();
            contesto.paginaSenzaElenchi =
                pagina == TPraticaForm::PaginaDatiGenerali || pagina == TPraticaForm::PaginaAllegati;
        }
    QWidget *focus = QApplication::focusWidget();
    contesto.focusSuTesto = qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
                            qobject_cast<QPlainTextEdit *>(focus);
    const StatoVoci s = app_.Abilitazioni(contesto);
    auto abilita = [this](const char *caption, bool on) {
        if (QAction *a = azione(QString::fromUtf8(caption)))
            a->setEnabled(on);
    };
    using C = CodiceComandoPratica;
    auto abilitaComando = [this](C codice, bool on) {
        if (QAction *a = azione(codice))
            a->setEnabled(on);
    };
    if (QMenu *m = menu(QStringLiteral("&Modifica")))
        m->menuAction()->setEnabled(s.modifica);
    if (QMenu *m = menu(QStringLiteral("Operazioni")))
        m->menuAction()->setEnabled(s.operazioni);
    if (QMenu *m = menu(QStringLiteral("&Stampe")))
        m->menuAction()->setEnabled(s.stampe);
    abilita("&Salva", s.salva);
    abilita("Salva con &nome ...", s.salvaConNome);
    abilita("&Chiudi pratica", s.chiudi);
    abilitaComando(C::UNDO, s.annulla);
    abilitaComando(C::Taglia, s.taglia);
    abilitaComando(C::Copia, s.copia);
    abilitaComando(C::Incolla, s.incolla);
    for (C c : {C::Appendi, C::Inserisci, C::Elimina, C::Duplica, C::SpostaSu, C::SpostaGiu})
        abilitaComando(c, s.elenchi);
    abilitaComando(C::RegistrazioneTelematica, s.registrazioneTelematica);
}

void TMainForm::praticaAperta(Pratica *p)
{
    auto *contenuto = new OspitePratica(app_, *p);
    connect(contenuto->editor(), &TPraticaForm::voceSelezionata, this, [this] { UpdateItems(); });
    QMdiSubWindow *w = mdi_->addSubWindow(contenuto);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowIcon(icona("x-office-document", QStyle::SP_FileIcon));
    w->resize(640, 420);
    finestre_.insert(p, w);
    // A pratica with unsaved changes says so in its title; a maximised one carries it into the
    // main window's title.
    titolo(p, p->lPraticaModificata());
    connect(p, &Pratica::modificataCambiata, w, [this, p](bool modificata) { titolo(p, modificata); });
    w->showMaximized(); // an editor opens maximised, as the original's did
    mdi_->setActiveSubWindow(w);
    UpdateItems();
}

void TMainForm::titolo(Pratica *p, bool modificata)
{
    if (QMdiSubWindow *w = finestre_.value(p))
        w->setWindowTitle(AppController::TitoloPratica(*p) + (modificata ? QStringLiteral("*") : QString()));
}

void TMainForm::praticaChiusa(Pratica *p)
{
    QMdiSubWindow *w = finestre_.take(p);
    if (!w)
        return;
    if (auto *f = static_cast<OspitePratica *>(w->widget()))
        f->chiusaDalController();
    // Closed later: this may run inside the window's own close event.
    QMetaObject::invokeMethod(w, &QMdiSubWindow::close, Qt::QueuedConnection);
    UpdateItems();
}

void TMainForm::finestraAttivata(QMdiSubWindow *w)
{
    if (w)
        for (auto it = finestre_.cbegin(); it != finestre_.cend(); ++it)
            if (it.value() == w)
                app_.setPraticaAttiva(it.key());
    UpdateItems();
}

void TMainForm::AffiancaOrizzontalmente()
{
    const QList<QMdiSubWindow *> finestre = mdi_->subWindowList();
    if (finestre.isEmpty())
        return;
    const int altezza = mdi_->viewport()->height() / int(finestre.size());
    int y = 0;
    for (QMdiSubWindow *w : finestre) {
        w->showNormal();
        w->setGeometry(0, y, mdi_->viewport()->width(), altezza);
        y += altezza;
    }
}

void TMainForm::AffiancaVerticalmente()
{
    const QList<QMdiSubWindow *> finestre = mdi_->subWindowList();
    if (finestre.isEmpty())
        return;
    const int larghezza = mdi_->viewport()->width() / int(finestre.size());
    int x = 0;
    for (QMdiSubWindow *w : finestre) {
        w->showNormal();
        w->setGeometry(x, 0, larghezza, mdi_->viewport()->height());
        x += larghezza;
    }
}

void TMainForm::closeEvent(QCloseEvent *e)
{
    if (!app_.ChiudiTutte()) {
        e->ignore();
        return;
    }
    app_.Termina();
    e->accept();
}

} // namespace qv
