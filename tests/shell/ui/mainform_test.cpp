/*
 * Runs the main window on a temporary installation and follows commands from its menus, toolbar
 * and keys through the controller to the pratica editors, down to the records and documents on
 * disk. The fixture starts the program, and a scripted user answers the questions from queues, so
 * an answer has to be queued before the action that asks for it. Child windows may close through
 * queued events, so events are processed before open windows are counted. Modal dialogs block the
 * call that opens them, and their steps are registered beforehand with QuandoAperto. Tests that
 * replace process-wide services put them back before they end.
 */
#include "shell/ui/mainform.h"

#include "programdata.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/servizi.h"
#include "shell/ui/testibaseform.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// Captions in menu order, separators left out. Mnemonic ampersands stay in, so the expected lists
// have to contain them.
QStringList testi(const QList<QAction *> &azioni)
{
    QStringList out;
    for (QAction *a : azioni)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

// Gives each test a started program with its window shown and no pratica open.
class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        // Written before the program starts, so that the base-text menus have one entry to list.
        // Closing the file puts its contents on disk first.
        QFile f(cTestiPath + "/Lettera di benvenuto.rtf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1 Benvenuto}");
        f.close();
        ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Clears the modified marks so that closing the window does not ask a question for which
        // no answer is queued.
        for (Pratica *p : app.pratiche())
            p->setPraticaModificata(false);
        w.close();
        // Lets queued closes finish while the controller and the scripted user still exist.
        QApplication::processEvents();
    }
    // Triggers an entry as a click would and lets queued closes run.
    void clic(const QString &caption)
    {
        // The caption has to match as written in the menu, with ampersands, trailing dots and even
        // a trailing space.
        QAction *a = w.azione(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        QApplication::processEvents();
    }

    // The order is needed: the installation lives under the temporary root, and the window refers
    // to the controller. Destruction runs backwards, so the window goes first.
    TempSettings settings;
    ProgramData installazione{settings.root(), false};
    ScriptedUserInteraction user;
    AppController app;
    TMainForm w{app};
};

TEST_F(MainWindow, FreshStartShowsTheMenusAndDisablesThePraticaEntries)
{
    EXPECT_EQ(w.windowTitle(), "Qualtavo");
    EXPECT_EQ(testi(w.menuBar()->actions()),
              (QStringList{"&File", "&Modifica", "Operazioni", "&Stampe", "Strumenti", "Fi&nestra", "&?"}));
    // The expected captions come from the same table that the controller offers, so a new kind of
    // pratica needs no change here.
    QStringList tipi;
    for (const VoceNuovaPratica &v : AppController::VociNuovaPratica())
        tipi << v.caption;
    EXPECT_EQ(testi(w.menu("Nuova pratica")->actions()), tipi);
    EXPECT_EQ(testi(w.menu("Composizione Documenti integrativi")->actions()),
              QStringList{"Lettera di benvenuto"});
    EXPECT_EQ(testi(w.menu("Modifica testi base")->actions()),
              (QStringList{"Lettera di benvenuto", "Crea nuovo testo base ..."}));
    // The shipped models, then the command that makes a new one.
    const QStringList contratti = testi(w.menu("Modifica contratti")->actions());
    // Twelve models and the command at the end make 13.
    EXPECT_EQ(contratti.size(), 13);
    EXPECT_TRUE(contratti.contains("01 - ABITATIVO"));
    EXPECT_EQ(contratti.last(), "Crea nuovo contratto ...");

    // These entries need an open pratica, so they are visible but disabled at the start.
    for (const char *spenta : {"&Salva", "Salva con &nome ...", "&Chiudi pratica", "&Copia", "Appendi",
                               "Sposta giù", "Registrazione telematica del contratto .."})
        EXPECT_FALSE(w.azione(spenta)->isEnabled()) << spenta;
    EXPECT_FALSE(w.menu("&Stampe")->menuAction()->isEnabled());
    EXPECT_TRUE(w.menu("Strumenti")->menuAction()->isEnabled());
    // Undo is hidden rather than disabled while there is nothing it could act on.
    EXPECT_FALSE(w.azione("Annulla")->isVisible());
    EXPECT_EQ(w.azione("&Salva")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(w.azione("&Salva")->statusTip(), "Salva");
    EXPECT_EQ(w.azione("&Apri pratica ...")->statusTip(), "Apri pratica");
    EXPECT_FALSE(w.cxProgressBar1()->isVisible());

    // The calendar of an empty pratiche folder has nothing to show.
    clic("Scadenziario pratiche ...");
    // The comparison covers the messages since the start, so it also proves that starting up said
    // nothing.
    EXPECT_EQ(user.texts(), QStringList{"Nessuna pratica in scadenza presente in archivio."});
}

// The command entries and buttons come from the editor's command table: their captions, keys
// and order stay as the user knows them.
TEST_F(MainWindow, CommandEntriesKeepTheirKeysAndTheToolbarItsButtons)
{
    // An empty key sequence is an expectation too: "Sposta su" and the F23 print must have no
    // shortcut.
    const std::pair<const char *, QKeySequence> tasti[] = {
        {"&Taglia", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"&Copia", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"&Incolla", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"Duplica", QKeySequence(Qt::Key_F7)},
        {"Appendi", QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {"Inserisci", QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {"Elimina", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"Annulla", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Sposta su", QKeySequence()},
        {"Stampa Modello F23 ...", QKeySequence()},
    };
    for (const auto &[caption, tasto] : tasti) {
        QAction *a = w.azione(QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr) << caption;
        EXPECT_EQ(a->shortcut(), tasto) << caption;
    }
    EXPECT_EQ(testi(w.menu("&Modifica")->actions()),
              (QStringList{"&Taglia", "&Copia", "&Incolla", "Duplica", "Appendi", "Inserisci", "Elimina",
                           "Annulla", "Sposta su", "Sposta giù"}));
    EXPECT_EQ(testi(w.menu("Esporta calcolo imposte")->actions()),
              (QStringList{"Microsoft Word", "Microsoft Excel"}));
    QStringList pulsanti;
    // Buttons are compared by iconText(), the short caption without mnemonics, which can differ
    // from the action's menu text.
    for (QAction *a : w.findChild<QToolBar *>("barraStrumenti")->actions())
        if (!a->isSeparator())
            pulsanti << a->iconText();
    EXPECT_EQ(pulsanti,
              (QStringList{"Nuova", "Apri", "Salva", "Taglia", "Copia", "Incolla", "Appendi", "Inserisci",
                           "Elimina", "Duplica", "Sposta su", "Sposta giù", "Help", "Esci"}));
}

TEST_F(MainWindow, PraticheOpenAsChildWindowsAndFollowTheEnabling)
{
    // The first pratica is opened by its position in the menu, the second by its caption. The
    // second has to be a comodato, because the telematic registration is checked on it at the end.
    w.menu("Nuova pratica")->actions().first()->trigger();
    w.azione("Comodato d'uso gratuito")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w.mdiArea()->subWindowList()[0]->windowTitle(), "Nuova pratica");
    // Neither has a document name yet, so the second gets a number that keeps the titles apart.
    EXPECT_EQ(w.mdiArea()->subWindowList()[1]->windowTitle(), "Nuova pratica (1)");
    EXPECT_EQ(app.praticaAttiva(), app.pratiche().back());
    EXPECT_TRUE(w.azione("&Salva")->isEnabled());
    EXPECT_TRUE(w.menu("&Stampe")->menuAction()->isEnabled());
    // A new pratica shows its general data: no list for "Appendi" to act on.
    EXPECT_FALSE(w.azione("Appendi")->isEnabled());

    // The window list names both and follows the active one.
    QMenu *aperte = w.menu("Windows aperte");
    // The menu is filled when it is about to show. It is not popped up here, so the signal is
    // emitted by hand.
    Q_EMIT aperte->aboutToShow();
    ASSERT_EQ(testi(aperte->actions()), (QStringList{"Nuova pratica", "Nuova pratica (1)"}));
    EXPECT_TRUE(aperte->actions()[1]->isChecked());
    aperte->actions()[0]->trigger();
    EXPECT_EQ(app.praticaAttiva(), app.pratiche().front());

    clic("Finestre affiancate verticalmente");
    const auto finestre = w.mdiArea()->subWindowList();
    EXPECT_EQ(finestre[0]->geometry().top(), finestre[1]->geometry().top());
    // right() is the last column inside the rectangle, so windows that touch have a right() one
    // less than the neighbour's left(). The bound also lets them share one column.
    EXPECT_LT(finestre[0]->geometry().right(), finestre[1]->geometry().left() + 1);
    clic("Finestre affiancate orizzontalmente");
    EXPECT_EQ(finestre[0]->geometry().left(), finestre[1]->geometry().left());
    EXPECT_LT(finestre[0]->geometry().bottom(), finestre[1]->geometry().top() + 1);

    // With QV_SCREENSHOT_DIR set, the tiled windows are saved as a picture; otherwise nothing is
    // written.
    if (const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/mainform.png");

    // "&Esci" closes only the active pratica; the comodato left disables the telematic registration.
    clic("&Esci");
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    // The first window was made active through the window list, so it is the one that went and the
    // comodato stays.
    EXPECT_EQ(w.mdiArea()->subWindowList()[0]->windowTitle(), "Nuova pratica (1)");
    EXPECT_EQ(app.nMdiChilds(), 1);
    EXPECT_FALSE(w.azione("Registrazione telematica del contratto ..")->isEnabled()) << "a comodato";
    clic("&Chiudi pratica");
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(w.azione("&Salva")->isEnabled());
    // Closing a pratica removes its working folder, so the temporary folder holds no directories
    // once both are gone.
    EXPECT_TRUE(QDir(cTempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MainWindow, ClosingWithAModifiedPraticaCanBeCancelled)
{
    w.menu("Nuova pratica")->actions().first()->trigger();
    app.praticaAttiva()->setPraticaModificata(true);
    user.answers.push_back(MessageButton::Cancel);
    // close() returns false when the close event is refused. The cancelled question has to stop
    // the whole window, not just the child.
    EXPECT_FALSE(w.close());
    EXPECT_EQ(app.nMdiChilds(), 1);
    EXPECT_TRUE(w.isVisible());

    // Closing the child from its own frame asks the same question.
    user.answers.push_back(MessageButton::Cancel);
    w.mdiArea()->subWindowList()[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(app.nMdiChilds(), 1);
    EXPECT_EQ(user.messages.back().text, "Salvare le modifiche a Nuova pratica?");
    user.answers.push_back(MessageButton::No);
    // With No the child goes, and both the controller's count and the MDI area have to drop it.
    w.mdiArea()->subWindowList()[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(app.nMdiChilds(), 0);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindow, RecentFilesAndHints)
{
    // The document does not exist. Its name contains an ampersand, which has to be doubled in the
    // caption or it would turn into a mnemonic; the "&1" in front is meant as one.
    app.AggiungiFileRecente(cDataPath + "/Rossi & figli.Q7V");
    const QStringList file = testi(w.menu("&File")->actions());
    EXPECT_EQ(file.last(), "&1 " + cDataPath + "/Rossi && figli.Q7V");
    // Choosing the entry tries to open the missing document: one message, and the entry is taken
    // out of the menu.
    w.menu("&File")->actions().last()->trigger();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("Impossibile aprire il documento "));
    EXPECT_NE(testi(w.menu("&File")->actions()).last(), file.last()) << "the missing document left the list";

    QStatusTipEvent normale("Salva");
    QApplication::sendEvent(&w, &normale);
    EXPECT_EQ(w.statusBar()->currentMessage(), "Salva");
    // A tip made of parts joined by semicolons is not text for the user, so the bar keeps the one
    // before it.
    QStatusTipEvent comando("TROVACAP;LSEDELEG;CAPSEDELEG");
    QApplication::sendEvent(&w, &comando);
    EXPECT_EQ(w.statusBar()->currentMessage(), "Salva");
}

} // namespace

namespace
{

// The whole start as the program makes it on a machine that has never run it.
TEST(MainWindowFreshMachine, StartsFromTheShippedData)
{
    TempSettings settings;
    // Declared before the controller and the window, so it is destroyed after them and they still
    // run on the folders of this start.
    ProgramData ripristino(settings.path("scarto")); // puts the folder variables back afterwards
    ScriptedUserInteraction user;
    QString errore;
    // Runs the real first start, which the fixture replaces with a prepared installation.
    ASSERT_TRUE(InizializzaSettaggi(&errore)) << errore.toStdString();
    EXPECT_TRUE(cSystemPath.startsWith(settings.root()));
    AppController app;
    TMainForm w(app);
    ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
    // A lower bound is enough to show that the full municipality table was loaded and not an empty
    // one.
    EXPECT_GT(app.tabelle().ClientDataSetCOMUNI().recordCount(), 7000);
    w.azione("Locazione ad uso abitativo")->trigger();
    EXPECT_EQ(app.nMdiChilds(), 1);
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(app.nMdiChilds(), 0);
}

} // namespace

#include "shell/ui/praticaform.h"
#include "store/pratica.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWindow>

// Checks the link between controller, child window and editor: all three have to work on the same
// Pratica object.
TEST_F(MainWindow, EachPraticaOpensInItsEditor)
{
    w.menu("Nuova pratica")->actions().first()->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    auto *editor = w.mdiArea()->subWindowList()[0]->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    Pratica &p = *app.praticaAttiva();
    EXPECT_EQ(&editor->pratica(), &p);

    // What is being typed reaches the record before the controller saves.
    auto *luogo = qobject_cast<QLineEdit *>(editor->controllo(p.ClientDataSetDATI, "LUOGOSTIPULA"));
    ASSERT_NE(luogo, nullptr);
    luogo->setFocus();
    // The field keeps the focus, so the text is still in the widget alone and the record does not
    // have it yet.
    QTest::keyClicks(luogo, "ROMA");
    // Has the editor write what is still being typed. Without this step a save started from the
    // field would lose the last entry.
    ASSERT_TRUE(app.ScriviModifichePendenti(p));
    EXPECT_EQ(p.ClientDataSetDATI.value("LUOGOSTIPULA").toString(), QStringLiteral("ROMA"));

    // Commands of the main window go to the editor, which refuses a number out of range quietly.
    const size_t messaggi = user.messages.size();
    // 99 is outside the editor's command numbers. The message count is compared with the one taken
    // before, so an error box would show up.
    app.EseguiComandoPratica(p, CodiceComandoPratica(99), {});
    EXPECT_EQ(user.messages.size(), messaggi);

    // Closing without saving: the editor goes first, then its pratica and its folder.
    const QString cartella = p.cArchivioPath;
    user.answers.push_back(MessageButton::No);
    w.mdiArea()->subWindowList()[0]->close();
    QApplication::processEvents();
    // processEvents() does not handle deferred deletions, so they are sent explicitly. The editor
    // is then really destroyed before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.nMdiChilds(), 0);
    // The path is a copy taken before the close, since p refers to a pratica that is gone by now.
    EXPECT_FALSE(QDir(cartella).exists());
}

#include "platform/qttranslations.h"
#include "store/archiviopratica.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/nuovapratica.h"
#include "store/sistema.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

namespace
{

// A new residential lease with a rent typed into its general page and not yet left: the
// typing itself is the only change.
Pratica *nuovaConCanone(TMainForm &w, AppController &app)
{
    w.azione("Locazione ad uso abitativo")->trigger();
    QApplication::processEvents();
    Pratica *p = app.praticaAttiva();
    // Null when the menu entry opened nothing; the callers assert on it.
    if (!p)
        return nullptr;
    // finestra() maps the pratica to its child window, and the editor is found inside it.
    auto *editor = w.finestra(p)->findChild<TPraticaForm *>();
    auto *canone = qobject_cast<QLineEdit *>(editor->controllo(p->ClientDataSetDATI, "CANONE"));
    // The focus is left on the field on purpose: a way out that skipped the pending text would
    // lose the rent, and the callers would notice.
    canone->setFocus();
    QTest::keyClicks(canone, "9.600,00");
    return p;
}

// Opens the saved document a second time, outside the controller, and returns its rent in cents.
// The value is read before the working folder is removed, and the removal is done here because the
// controller does not know about this copy.
int64_t canoneSalvato(const QString &documento)
{
    const QString cartella = ApriPratica(documento);
    Pratica letta;
    letta.InizializzaDocumento(cartella, documento);
    const int64_t centesimi = letta.ClientDataSetDATI.value("CANONE").toFixed(2).units;
    EliminaCartella(cartella);
    return centesimi;
}

// Every way out of the program asks the same question about a modified pratica: Annulla keeps
// everything open, Sì saves, No lets it go and the program ends.
TEST_F(MainWindow, EveryWayOutAsksToSaveAModifiedPratica)
{
    // The numeric value also goes into the failure trace and the document names, from "Via 0.Q7V"
    // to "Via 3.Q7V".
    enum Via { Chiusura, Esci, FinestraPratica, FineSessione };
    // Starts one of the four ways out and then lets queued closes run, so the caller can check the
    // result at once.
    auto esci = [&](Via via) {
        switch (via) {
        case Chiusura: // the close box and Alt+F4 both send the close event
            w.close();
            break;
        case Esci:
            w.azione("&Esci")->trigger();
            break;
        case FinestraPratica:
            w.mdiArea()->subWindowList().front()->close();
            break;
        case FineSessione:
            // The end of the desktop session reaches the controller directly, without a close
            // event on the window.
            app.FineSessione(true);
            break;
        }
        QApplication::processEvents();
    };
    for (Via via : {Chiusura, Esci, FinestraPratica, FineSessione}) {
        SCOPED_TRACE(int(via));
        // An earlier way out may have closed the window, so it is shown again. The four ways run
        // one after another on the same window and controller.
        w.show();
        Pratica *p = nuovaConCanone(w, app);
        ASSERT_NE(p, nullptr);
        const QString cartella = p->cArchivioPath;

        // Cleared so that the count of one below means this attempt asked exactly once.
        user.messages.clear();
        user.answers.push_back(MessageButton::Cancel);
        esci(via);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text, "Salvare le modifiche a Nuova pratica?");
        EXPECT_EQ(app.nMdiChilds(), 1) << "Annulla keeps the pratica";
        EXPECT_TRUE(w.isVisible());
        // The pending text has to be written before the question is asked, and cancelling must not
        // take it back: "9.600,00" stands as 960000 cents.
        EXPECT_EQ(p->ClientDataSetDATI.value("CANONE").toFixed(2).units, 960000) << "and what was typed";

        const QString documento = cDataPath + QStringLiteral("/Via %1.Q7V").arg(int(via));
        user.answers.push_back(MessageButton::Yes);
        // The pratica has no document yet, so saving also asks for a file name. Both answers have
        // to be queued before the exit.
        user.fileNames.push_back(documento);
        esci(via);
        EXPECT_EQ(app.nMdiChilds(), 0) << "Sì saves and closes";
        EXPECT_FALSE(QDir(cartella).exists());
        ASSERT_TRUE(QFileInfo::exists(documento));
        // Reading the file back proves that the rent typed last was saved, not merely that a file
        // was made.
        EXPECT_EQ(canoneSalvato(documento), 960000);
        if (via == Chiusura) {
            EXPECT_FALSE(w.isVisible()) << "the program ended";
        }

        w.show();
        // p is set anew, since the pratica it pointed to was closed with Yes.
        p = nuovaConCanone(w, app);
        ASSERT_NE(p, nullptr);
        user.answers.push_back(MessageButton::No);
        esci(via);
        EXPECT_EQ(app.nMdiChilds(), 0) << "No lets it go";
        // With No, nothing may be saved under the untitled pratica's default name.
        EXPECT_FALSE(QFileInfo::exists(cDataPath + "/Nuova pratica.Q7V"));
        if (via == Esci) {
            EXPECT_FALSE(w.isVisible()) << "after Esci and No the program ends";
        }
    }
}

TEST_F(MainWindow, TheTitleNamesTheProgramOnceAndShowsUnsavedChanges)
{
    // The rent is typed but not yet left, so the first title check sees a pratica without changes.
    Pratica *p = nuovaConCanone(w, app);
    ASSERT_NE(p, nullptr);
    QMdiSubWindow *finestra = w.finestra(p);
    // The window has to be maximized, because Qt then adds the child's title in brackets to the
    // main window's.
    ASSERT_TRUE(finestra->isMaximized());
    EXPECT_EQ(finestra->windowTitle(), "Nuova pratica") << "typing not written yet";
    // Leaving the rent writes it: the pratica is modified from then on.
    finestra->findChild<TPraticaForm *>()->controllo(p->ClientDataSetDATI, "LUOGOSTIPULA")->setFocus();
    EXPECT_EQ(finestra->windowTitle(), "Nuova pratica*");
    EXPECT_EQ(w.windowTitle(), "Qualtavo - [Nuova pratica*]");
    // The native window's title is checked too, as it is the one the desktop shows and where Qt
    // would add a display name.
    EXPECT_EQ(w.windowHandle()->title(), "Qualtavo - [Nuova pratica*]");
    EXPECT_TRUE(QGuiApplication::applicationDisplayName() == QGuiApplication::applicationName())
        << "no display name for the desktop to append";

    // After saving, the title is the file name without folder and extension, and the asterisk is
    // gone.
    user.fileNames.push_back(cDataPath + "/Rossi-Verdi 2025.Q7V");
    w.azione("&Salva")->trigger();
    EXPECT_EQ(finestra->windowTitle(), "Rossi-Verdi 2025");
    EXPECT_EQ(w.windowTitle(), "Qualtavo - [Rossi-Verdi 2025]");

    // One version, the build's, in the status bar and in the About box.
    const QString versione = QStringLiteral(QV_VERSION);
    // A prefix is compared, so the program's version text may carry more after the build's number.
    EXPECT_TRUE(VersioneProgramma().startsWith(versione));
    QStringList stato;
    for (QLabel *l : w.statusBar()->findChildren<QLabel *>())
        stato << l->text();
    EXPECT_TRUE(stato.contains("v. " + versione)) << stato.join("|").toStdString();
}

// Help that is not installed says which file it looked for.
TEST_F(MainWindow, HelpNamesTheMissingFile)
{
    user.messages.clear();
    // F1 is sent as a key, so the shortcut is tested along with the message.
    QTest::keyClick(&w, Qt::Key_F1);
    ASSERT_EQ(user.messages.size(), 1u);
    const QString testo = user.messages[0].text;
    // The slash after the colon shows that the full path is given, not just the file name.
    EXPECT_TRUE(testo.startsWith("Impossibile avviare il file\r\nFile non trovato: /")) << testo.toStdString();
    EXPECT_TRUE(testo.endsWith("/help.chm.")) << testo.toStdString();
}

// The standard dialogs speak Italian once Qt's own translations are installed, as the program
// does at start.
TEST(MainWindowItaliano, StandardDialogsSpeakItalian)
{
    // Kept in a variable until the test ends, because a QTranslator withdraws its texts when it is
    // destroyed.
    const auto traduzioni = installQtTranslations();
    ASSERT_NE(traduzioni, nullptr) << "Qt's Italian translations (qt6-translations-l10n) are missing";
    QFileDialog dialogo;
    // A native dialog has no Qt widgets inside, so there would be no buttons or labels to look
    // through.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.show();
    QStringList pulsanti;
    for (QPushButton *b : dialogo.findChildren<QPushButton *>())
        pulsanti << b->text().remove('&');
    EXPECT_TRUE(pulsanti.contains("Annulla")) << pulsanti.join("|").toStdString();
    EXPECT_TRUE(pulsanti.contains("Salva")) << pulsanti.join("|").toStdString();
    QStringList etichette;
    for (QLabel *l : dialogo.findChildren<QLabel *>())
        etichette << l->text().remove('&');
    // The labels are checked by the absence of the English wording, which leaves the exact
    // translation open.
    EXPECT_FALSE(etichette.contains("Look in:")) << etichette.join("|").toStdString();
    EXPECT_FALSE(etichette.contains("File name:")) << etichette.join("|").toStdString();
    // A text field's context menu too.
    QLineEdit campo;
    std::unique_ptr<QMenu> menu(campo.createStandardContextMenu());
    QStringList voci;
    // A line edit's menu may add the shortcut after a tab. Taking the part before the tab turns
    // "Incolla\tCtrl+V" into "Incolla".
    for (QAction *a : menu->actions())
        voci << a->text().remove('&').section('\t', 0, 0);
    EXPECT_TRUE(voci.contains("Incolla")) << voci.join("|").toStdString();
}

// A working folder whose program is no longer running is offered back at start and opened as
// the unsaved pratica it was.
class MainWindowDopoUnArresto : public MainWindow
{
protected:
    // Prepares the left-over folder first and runs the ordinary start last, since the folder has
    // to be there when the program looks for it.
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok());
        // cTempPath is already set here, because the base class built the installation before
        // SetUp runs.
        cartella = cTempPath + "/3";
        ASSERT_TRUE(QDir().mkpath(cartella));
        CreaNuovaPratica(cartella, 1);
        // The process number is this test's own, so a process with that number is running and the
        // folder must still count as left behind. The path gives the pratica its title, although
        // no such document has been written.
        ASSERT_TRUE(ScriviProprietarioCartella(
            cartella, {QCoreApplication::applicationPid(), "1", cDataPath + "/Rossi-Verdi 2025.Q7V"}));
        // Answers the offer to reopen the folder, which comes during the start inside
        // MainWindow::SetUp().
        user.answers.push_back(MessageButton::Yes);
        MainWindow::SetUp();
    }
    QString cartella;
};

TEST_F(MainWindowDopoUnArresto, TheLeftFolderOpensAsItsUnsavedPratica)
{
    ASSERT_EQ(app.nMdiChilds(), 1) << user.texts().join("|").toStdString();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->subWindowList()[0]->windowTitle(), "Rossi-Verdi 2025*");
    // The pratica goes on working in the folder that was found, not in a copy of it.
    EXPECT_EQ(app.praticaAttiva()->cArchivioPath, cartella);

    // Its changes were never saved: closing asks, and No removes the folder at last.
    user.answers.push_back(MessageButton::No);
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(user.messages.back().text, "Salvare le modifiche a Rossi-Verdi 2025?");
    EXPECT_FALSE(QDir(cartella).exists());
}

} // namespace
// The editor's page decides which list entries of the main window work, and its context menu
// shows the entries of the list under the mouse: each page is selected with a click.
TEST_F(MainWindow, ListEntriesAndContextMenuFollowTheEditorsPage)
{
    // Opens one lease and compares two things per page: the list entries enabled in the main
    // window and the entries shown in the editor's context menu.
    w.azione("Locazione ad uso abitativo")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    auto *editor = w.mdiArea()->subWindowList()[0]->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto *nav = editor->findChild<QTreeWidget *>("dxNavBar1");
    ASSERT_NE(nav, nullptr);
    // Finds the navigation entry by its exact text, nested ones included, and clicks the middle of
    // its rectangle, so the tree's own click handling changes the page.
    auto scegli = [&](const QString &voce) {
        const auto trovate = nav->findItems(voce, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(trovate.size(), 1) << voce.toStdString();
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(trovate[0]).center());
    };
    const QStringList elenchi = {"Appendi", "Inserisci", "Elimina", "Duplica", "Sposta su", "Sposta giù"};
    // Keeps the order of elenchi, so the result can be compared directly with the full list or an
    // empty one.
    auto abilitate = [&] {
        QStringList out;
        for (const QString &c : elenchi)
            if (w.azione(c)->isEnabled())
                out << c;
        return out;
    };
    // The entries of the context menu that change with the page, by command number.
    QMenu *menu = editor->menuOperazioni();
    auto visibili = [&](const char *lista) {
        auto *vista = editor->findChild<QAbstractItemView *>(QString::fromLatin1(lista));
        EXPECT_NE(vista, nullptr) << lista;
        // ASSERT macros need a void function and this lambda returns a list, so a missing view is
        // reported with EXPECT and then left early.
        if (!vista)
            return QList<int>();
        const QPoint punto(10, 10);
        QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, punto); // the focus goes to the list
        QContextMenuEvent destro(QContextMenuEvent::Mouse, punto, vista->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(vista->viewport(), &destro);
        EXPECT_TRUE(menu->isVisible()) << lista;
        QList<int> out;
        // Looks at these numbers alone. An entry added to the menu with another number has to be
        // added here before the test can see it.
        for (int n : {2, 3, 4, 6, 18, 20, 21, 23, 26, 27, 33, 37, 44, 46, 49, 50})
            if (editor->azione(n)->isVisible())
                out << n;
        // An open popup would take the next click, and the navigation tree would not get it.
        menu->hide();
        return out;
    };

    EXPECT_TRUE(abilitate().isEmpty()) << "the general data show first";
    struct Pagina {
        const char *voce;
        const char *lista; // nullptr: the page has no list
        QList<int> menu;
    };
    // Pages with and without a list alternate, so the entries have to go off and come back. The
    // two party pages share a grid and still differ, with 20 for Locatori and 21 for Conduttori.
    const Pagina pagine[] = {
        {"Locatori", "cxGridSOGGETTI", {2, 3, 4, 6, 20, 23}},
        {"Dati generali", nullptr, {}},
        {"Conduttori", "cxGridSOGGETTI", {2, 3, 4, 6, 21, 23}},
        {"Dati catastali", "cxGridIMMOBILI", {4, 6, 18, 23, 26, 33, 44}},
        {"Cronologia adempimenti", "cxGridCRONOLOGIA", {4, 6}},
        {"Documentazione allegata", nullptr, {}},
        {"Contratto di locazione", "cxDBTreeListCONTRATTO", {4, 6, 27, 37}},
        {"Compilazione variabili", "cxGridVARIABILI", {4, 6, 46, 50}},
    };
    for (const Pagina &pg : pagine) {
        SCOPED_TRACE(pg.voce);
        scegli(QString::fromUtf8(pg.voce));
        // A page with a list enables the six entries together; one without a list enables none of
        // them.
        EXPECT_EQ(abilitate(), pg.lista ? elenchi : QStringList());
        if (pg.lista) {
            EXPECT_EQ(visibili(pg.lista), pg.menu);
        }
    }
}

// Ctrl+Del in a text field deletes the word after the cursor there; only on the list does it
// delete the party, after asking.
TEST_F(MainWindow, CtrlDelDeletesInTheTextFieldAndAsksOnlyOnTheList)
{
    w.azione("Locazione ad uso abitativo")->trigger();
    QApplication::processEvents();
    auto *editor = w.mdiArea()->subWindowList()[0]->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Pratica &p = editor->pratica();
    editor->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    auto *griglia = editor->findChild<QAbstractItemView *>("cxGridSOGGETTI");
    ASSERT_NE(griglia, nullptr);
    griglia->setFocus();
    // Keys are sent to the native window, so Qt chooses between the shortcut and the focused
    // widget as it does for a real key press.
    QTest::keyClick(w.windowHandle(), Qt::Key_Insert, Qt::ControlModifier); // "Appendi"
    ASSERT_EQ(p.ClientDataSetSOGGETTI.recordCount(), 1);
    auto *cognome = qobject_cast<QLineEdit *>(editor->controllo(p.ClientDataSetSOGGETTI, "COGNOME-RAGSOC"));
    ASSERT_NE(cognome, nullptr);
    EXPECT_EQ(cognome->text(), "Nuovo soggetto");

    cognome->setFocus();
    // With the cursor at the start, Ctrl+Del removes "Nuovo " and leaves the second word.
    cognome->setCursorPosition(0);
    QTest::keyClick(w.windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(cognome->text(), "SOGGETTO"); // the surname field types in upper case
    // No question and an unchanged record count show that the key did not also reach the "Elimina"
    // command.
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
    EXPECT_EQ(p.ClientDataSetSOGGETTI.recordCount(), 1);

    // The same key with the focus on the list now runs the command, and the queued Ok confirms it.
    griglia->setFocus();
    user.answers.push_back(MessageButton::Ok);
    QTest::keyClick(w.windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Eliminare il soggetto selezionato?");
    EXPECT_EQ(p.ClientDataSetSOGGETTI.recordCount(), 0);
}

#include "platform/componenttexts.h"
#include "platform/settings.h"
#include "quandoaperto.h"
#include "shell/comandipratica.h"
#include "shell/ui/utilitydialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace
{

// Compares the full text and returns the first match, or nullptr when no button below w has it.
QPushButton *pulsante(QWidget *w, const QString &testo)
{
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->text() == testo)
            return b;
    return nullptr;
}

} // namespace

TEST_F(MainWindow, PrintsOfModelloF23And69AskTheirOptionsInTheDialog)
{
    // The services are shared by the whole process, so what is replaced here has to be put back at
    // the end.
    ServiziComandiPratica &s = serviziComandiPratica();
    InstallaOpzioniStampa(s);
    QStringList compilati;
    // Recorders take the place of the two form compilers and note the options they receive. They
    // hold a reference to the local list, so they must not stay registered after the test.
    for (const char *modulo : {"CompilaModelloF23", "CompilaModello69"})
        s.registra(modulo, [&compilati, modulo](const RichiestaComando &r) {
            compilati << QStringLiteral("%1 modificabile %2 quadro C %3")
                             .arg(modulo)
                             .arg(r.modificabile)
                             .arg(r.quadroC);
        });
    w.azione("Comodato d'uso gratuito")->trigger();
    QApplication::processEvents();
    Pratica &p = *app.praticaAttiva();
    // An empty hook, so that working with the fulfilment brings in no tax calculation.
    p.CalcolaAdempimento = [](Pratica &) {};
    ClientDataSet &cr = p.ClientDataSetCRONOLOGIA;
    cr.append();
    cr.setValue("TIPOADEMPIMENTO", QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"));
    cr.setValue("DATAADEMPIMENTO", QDate(2024, 3, 1));
    cr.post();

    // F23: the editable PDF ticked with the mouse, then "OK".
    QStringList visto;
    // Registered before the command, because the dialog blocks the click until it is closed, and
    // registered anew for each opening.
    QuandoAperto<TStampaPDFModificabileForm>([&visto](TStampaPDFModificabileForm *d) {
        visto << d->windowTitle() << (d->quadroC->isVisible() ? "quadro C" : "senza quadro C");
        // Near the left edge and at half height, so the click hits the box itself.
        QTest::mouseClick(d->modificabile, Qt::LeftButton, {}, QPoint(8, d->modificabile->height() / 2));
        QTest::mouseClick(pulsante(d, "OK"), Qt::LeftButton);
    });
    clic("Stampa Modello F23 ...");
    EXPECT_EQ(visto, QStringList({"Stampa Modello F23", "senza quadro C"}));

    // Modello 69: Quadro C ticked with the space bar, Enter confirms a plain print.
    visto.clear();
    QuandoAperto<TStampaPDFModificabileForm>([&visto](TStampaPDFModificabileForm *d) {
        visto << d->windowTitle() << (d->quadroC->isVisible() ? "quadro C" : "senza quadro C");
        d->quadroC->setFocus();
        QTest::keyClick(d->quadroC, Qt::Key_Space);
        // Enter goes to the dialog and accepts it, the same result as pressing "OK".
        QTest::keyClick(d, Qt::Key_Return);
    });
    clic("Stampa Modello 69 ...");
    EXPECT_EQ(visto, QStringList({"Stampa Modello 69", "quadro C"}));

    // Escape cancels the print without a word.
    QuandoAperto<TStampaPDFModificabileForm>(
        [](TStampaPDFModificabileForm *d) { QTest::keyClick(d, Qt::Key_Escape); });
    clic("Stampa Modello F23 ...");

    // Two entries for three prints: the cancelled one did not reach the compiler. The second shows
    // modificabile 0, so the tick set for the F23 did not carry over to the next dialog.
    EXPECT_EQ(compilati, QStringList({"CompilaModelloF23 modificabile 1 quadro C 0",
                                      "CompilaModello69 modificabile 0 quadro C 1"}));
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
    // Takes the option dialog out and registers the default services again in place of the
    // recorders.
    s.SelezionaOpzioniStampa = nullptr;
    RegistraServiziPredefiniti(s);
}

TEST_F(MainWindow, StartUpPutsTheItalianTextsInTheGridsAndTheDateEditors)
{
    w.azione("Locazione ad uso abitativo")->trigger();
    QApplication::processEvents();
    auto *editor = w.mdiArea()->subWindowList()[0]->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    Pratica &p = editor->pratica();

    // An empty list says how to add to it; the note goes with the first row.
    editor->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    auto *griglia = editor->findChild<QTableView *>("cxGridCRONOLOGIA");
    ASSERT_NE(griglia, nullptr);
    // The note is a label inside the grid's viewport, looked up there by its object name.
    auto *nota = griglia->viewport()->findChild<QLabel *>("testoGrigliaVuota");
    ASSERT_NE(nota, nullptr);
    EXPECT_TRUE(nota->isVisible());
    EXPECT_EQ(nota->text(), "Nessun record inserito. Premere il pulsante Appendi [+].");
    // Set before the record is added, so that posting the fulfilment starts no real calculation.
    p.CalcolaAdempimento = [](Pratica &) {};
    p.ClientDataSetCRONOLOGIA.append();
    p.ClientDataSetCRONOLOGIA.setValue("TIPOADEMPIMENTO",
                                       QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"));
    p.ClientDataSetCRONOLOGIA.post();
    EXPECT_FALSE(nota->isVisible());

    // The date editor's calendar and its message.
    editor->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    auto *dal = qobject_cast<QLineEdit *>(editor->controllo(p.ClientDataSetDATI, "DALGIORNO"));
    ASSERT_NE(dal, nullptr);
    QAction *calendario = dal->findChild<QAction *>("calendario");
    ASSERT_NE(calendario, nullptr);
    calendario->trigger();
    // The calendar opens as a popup, which does not block, so the test can go on and work with it
    // here.
    QWidget *finestra = QApplication::activePopupWidget();
    ASSERT_NE(finestra, nullptr);
    ASSERT_NE(pulsante(finestra, "Oggi"), nullptr);
    ASSERT_NE(pulsante(finestra, "Annulla"), nullptr);
    QTest::mouseClick(pulsante(finestra, "Oggi"), Qt::LeftButton);
    // Choosing "Oggi" writes the date to the record at once, without the field being left.
    EXPECT_EQ(p.ClientDataSetDATI.value("DALGIORNO").toDate(), QDate::currentDate());

    user.messages.clear();
    dal->setFocus();
    dal->selectAll();
    // A well-formed date that is not in the calendar: February has no 31st. The field must refuse
    // it with a message, and the record keeps the date chosen before.
    QTest::keyClicks(dal, "31/02/2024");
    QTest::keyClick(dal, Qt::Key_Return);
    EXPECT_EQ(user.texts(), QStringList({"Data non valida: \"31/02/2024\"."}));
    EXPECT_EQ(p.ClientDataSetDATI.value("DALGIORNO").toDate(), QDate::currentDate());
    EXPECT_EQ(componentTexts().groupingHint,
              "Trascinare la colonna protocollo o tipologia per raggruppare i record");
    p.setPraticaModificata(false);
}

TEST_F(MainWindow, TheFaqAndNewsEntriesOpenTheMakersPages)
{
    // Set after the program has started, so the entries have to read the site's address when they
    // are clicked.
    ASSERT_TRUE(
        Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", "https://www.esempio.it"));
    clic("Consulta le F.A.Q.");
    // The trailing space belongs to the caption; without it the entry would not be found.
    clic("Ultime novità introdotte ");
    ASSERT_EQ(user.opened.size(), 2u);
    EXPECT_EQ(user.opened[0], QUrl("https://www.esempio.it/qualtavo/faq/"));
    EXPECT_EQ(user.opened[1], QUrl("https://www.esempio.it/qualtavo/factsheet/tuttelenovita/"));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(MainWindow, TheContractPageOpensTheEnlargedEditorOnItsPratica)
{
    struct Documenti : ServiziDocumentiContratto {
        std::vector<Pratica *> aperte;
        void ApriEditorEsteso(Pratica &p) override { aperte.push_back(&p); }
    } documenti;
    ServiziDocumentiContratto *prima = servizi().documenti;
    servizi().documenti = &documenti;
    w.azione("Locazione ad uso abitativo")->trigger();
    QApplication::processEvents();
    auto *editor = w.mdiArea()->subWindowList()[0]->findChild<TPraticaForm *>();
    ASSERT_NE(editor, nullptr);
    editor->dxNavBar1LinkClick(TPraticaForm::VoceContratto);
    auto *esteso = editor->findChild<QAbstractButton *>("btnEditorEsteso");
    ASSERT_NE(esteso, nullptr);
    EXPECT_EQ(esteso->text(), "Visualizza editor esteso");
    QTest::mouseClick(esteso, Qt::LeftButton);
    servizi().documenti = prima;
    // Comparing the whole vector checks both that there was a single call and that it got this
    // editor's own pratica.
    EXPECT_EQ(documenti.aperte, std::vector<Pratica *>{&editor->pratica()});
}

namespace
{

TEST_F(MainWindow, ANewBaseTextIsListedAtOnceAndOpenedInTheEditor)
{
    QStringList nelleliste;
    QString aperto;
    // The selection dialog leads straight to the text editor, so the editor's steps are registered
    // inside the first callback, before OK is clicked.
    QuandoAperto<TSelezioneTestoBaseForm>([&](TSelezioneTestoBaseForm *d) {
        EXPECT_EQ(d->cxListBoxTESTI->currentItem()->text(), "Lettera di benvenuto");
        // The name for the new text, queued before the dialog asks for it.
        user.textAnswers.push_back(QStringLiteral("Lettera disdetta"));
        QuandoAperto<TModificaTestiBaseForm>([&](TModificaTestiBaseForm *e) {
            aperto = e->cFileName;
            // Both base-text menus list it while the editor is open.
            nelleliste = testi(w.menu("Modifica testi base")->actions()) +
                         testi(w.menu("Composizione Documenti integrativi")->actions());
            QTest::mouseClick(e->cxButtonCHIUDI, Qt::LeftButton);
        });
        QTest::mouseClick(d->cxButtonOK, Qt::LeftButton);
    });
    clic("Crea nuovo testo base ...");
    EXPECT_EQ(aperto, cTestiPath + "/Lettera disdetta.RTF");
    // The two menus joined: the editing menu ends with the command for a new text, the composition
    // menu lists the texts alone.
    EXPECT_EQ(nelleliste, (QStringList{"Lettera di benvenuto", "Lettera disdetta", "Crea nuovo testo base ...",
                                       "Lettera di benvenuto", "Lettera disdetta"}));
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();

    // An entry of "Modifica testi base" opens its file.
    aperto.clear();
    QuandoAperto<TModificaTestiBaseForm>([&](TModificaTestiBaseForm *e) {
        aperto = e->cFileName;
        e->reject();
    });
    w.menu("Modifica testi base")->actions().first()->trigger();
    // The existing file keeps its own lower-case extension, while the new text above was given an
    // upper-case one.
    EXPECT_EQ(aperto, cTestiPath + "/Lettera di benvenuto.rtf");
}

} // namespace
