#include "shell/ui/mainform.h"

#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QStringList testi(const QList<QAction *> &azioni)
{
    QStringList out;
    for (QAction *a : azioni)
        if (!a->isSeparator())
            out << a->text();
    return out;
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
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
        for (Pratica *p : app.pratiche())
            p->setPraticaModificata(false);
        w.close();
        QApplication::processEvents();
    }
    // Triggers an entry as a click would and lets queued closes run.
    void clic(const QString &caption)
    {
        QAction *a = w.azione(caption);
        ASSERT_NE(a, nullptr) << caption.toStdString();
        a->trigger();
        QApplication::processEvents();
    }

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
    QStringList tipi;
    for (const VoceNuovaPratica &v : AppController::VociNuovaPratica())
        tipi << QString::fromUtf8(v.caption);
    EXPECT_EQ(testi(w.menu("Nuova pratica")->actions()), tipi);
    EXPECT_EQ(testi(w.menu("Composizione Documenti integrativi")->actions()),
              QStringList{"Lettera di benvenuto"});
    EXPECT_EQ(testi(w.menu("Modifica testi base")->actions()),
              (QStringList{"Lettera di benvenuto", "Crea nuovo testo base ..."}));
    // The shipped models, then the command that makes a new one.
    const QStringList contratti = testi(w.menu("Modifica contratti")->actions());
    EXPECT_EQ(contratti.size(), 13);
    EXPECT_TRUE(contratti.contains("01 - ABITATIVO"));
    EXPECT_EQ(contratti.last(), "Crea nuovo contratto ...");

    for (const char *spenta : {"&Salva", "Salva con &nome ...", "&Chiudi pratica", "&Copia", "Appendi",
                               "Sposta giù", "Registrazione telematica del contratto .."})
        EXPECT_FALSE(w.azione(spenta)->isEnabled()) << spenta;
    EXPECT_FALSE(w.menu("&Stampe")->menuAction()->isEnabled());
    EXPECT_TRUE(w.menu("Strumenti")->menuAction()->isEnabled());
    EXPECT_FALSE(w.azione("Annulla")->isVisible());
    EXPECT_EQ(w.azione("&Salva")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(w.azione("&Salva")->statusTip(), "Salva");
    EXPECT_EQ(w.azione("&Apri pratica ...")->statusTip(), "Apri pratica");
    EXPECT_FALSE(w.cxProgressBar1()->isVisible());

    // Entries whose subsystem is not there yet say so.
    clic("Scadenziario pratiche ...");
    EXPECT_EQ(user.texts(), QStringList{kFunzioneNonDisponibile});
}

TEST_F(MainWindow, PraticheOpenAsChildWindowsAndFollowTheEnabling)
{
    w.menu("Nuova pratica")->actions().first()->trigger();
    w.azione("Comodato d'uso gratuito")->trigger();
    QApplication::processEvents();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(w.mdiArea()->subWindowList()[0]->windowTitle(), "Nuova pratica");
    EXPECT_EQ(w.mdiArea()->subWindowList()[1]->windowTitle(), "Nuova pratica (1)");
    EXPECT_EQ(app.praticaAttiva(), app.pratiche().back());
    EXPECT_TRUE(w.azione("&Salva")->isEnabled());
    EXPECT_TRUE(w.menu("&Stampe")->menuAction()->isEnabled());
    EXPECT_TRUE(w.azione("Appendi")->isEnabled());

    // The window list names both and follows the active one.
    QMenu *aperte = w.menu("Windows aperte");
    Q_EMIT aperte->aboutToShow();
    ASSERT_EQ(testi(aperte->actions()), (QStringList{"Nuova pratica", "Nuova pratica (1)"}));
    EXPECT_TRUE(aperte->actions()[1]->isChecked());
    aperte->actions()[0]->trigger();
    EXPECT_EQ(app.praticaAttiva(), app.pratiche().front());

    clic("Finestre affiancate verticalmente");
    const auto finestre = w.mdiArea()->subWindowList();
    EXPECT_EQ(finestre[0]->geometry().top(), finestre[1]->geometry().top());
    EXPECT_LT(finestre[0]->geometry().right(), finestre[1]->geometry().left() + 1);
    clic("Finestre affiancate orizzontalmente");
    EXPECT_EQ(finestre[0]->geometry().left(), finestre[1]->geometry().left());
    EXPECT_LT(finestre[0]->geometry().bottom(), finestre[1]->geometry().top() + 1);

    if (const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR"); !dir.isEmpty())
        w.grab().save(QString::fromLocal8Bit(dir) + "/mainform.png");

    // "&Esci" closes only the active pratica; the comodato left disables the telematic registration.
    clic("&Esci");
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(w.mdiArea()->subWindowList()[0]->windowTitle(), "Nuova pratica (1)");
    EXPECT_EQ(app.nMdiChilds(), 1);
    EXPECT_FALSE(w.azione("Registrazione telematica del contratto ..")->isEnabled()) << "a comodato";
    clic("&Chiudi pratica");
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(w.azione("&Salva")->isEnabled());
    EXPECT_TRUE(QDir(cTempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(MainWindow, ClosingWithAModifiedPraticaCanBeCancelled)
{
    w.menu("Nuova pratica")->actions().first()->trigger();
    app.praticaAttiva()->setPraticaModificata(true);
    user.answers.push_back(MessageButton::Cancel);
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
    w.mdiArea()->subWindowList()[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(app.nMdiChilds(), 0);
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindow, RecentFilesAndHints)
{
    app.AggiungiFileRecente(cDataPath + "/Rossi & figli.Q7V");
    const QStringList file = testi(w.menu("&File")->actions());
    EXPECT_EQ(file.last(), "&1 " + cDataPath + "/Rossi && figli.Q7V");
    w.menu("&File")->actions().last()->trigger();
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("Impossibile aprire il documento "));
    EXPECT_NE(testi(w.menu("&File")->actions()).last(), file.last()) << "the missing document left the list";

    QStatusTipEvent normale("Salva");
    QApplication::sendEvent(&w, &normale);
    EXPECT_EQ(w.statusBar()->currentMessage(), "Salva");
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
    ProgramData ripristino(settings.path("scarto")); // puts the folder variables back afterwards
    ScriptedUserInteraction user;
    QString errore;
    ASSERT_TRUE(InizializzaSettaggi(&errore)) << errore.toStdString();
    EXPECT_TRUE(cSystemPath.startsWith(settings.root()));
    AppController app;
    TMainForm w(app);
    ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
    EXPECT_GT(app.tabelle().ClientDataSetCOMUNI().recordCount(), 7000);
    w.azione("Locazione ad uso abitativo")->trigger();
    EXPECT_EQ(app.nMdiChilds(), 1);
    w.close();
    QApplication::processEvents();
    EXPECT_EQ(app.nMdiChilds(), 0);
}

} // namespace

#include "shell/ui/praticaform.h"

#include <QLineEdit>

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
    QTest::keyClicks(luogo, "ROMA");
    ASSERT_TRUE(app.ScriviModifichePendenti(p));
    EXPECT_EQ(p.ClientDataSetDATI.value("LUOGOSTIPULA").toString(), QStringLiteral("ROMA"));

    // Commands of the main window go to the editor, which refuses a number out of range quietly.
    const size_t messaggi = user.messages.size();
    app.EseguiComandoPratica(p, 99, {});
    EXPECT_EQ(user.messages.size(), messaggi);

    // Closing without saving: the editor goes first, then its pratica and its folder.
    const QString cartella = p.cArchivioPath;
    user.answers.push_back(MessageButton::No);
    w.mdiArea()->subWindowList()[0]->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.nMdiChilds(), 0);
    EXPECT_FALSE(QDir(cartella).exists());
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
    ServiziComandiPratica &s = serviziComandiPratica();
    InstallaOpzioniStampa(s);
    QStringList compilati;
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
    p.CalcolaAdempimento = [](Pratica &) {};
    ClientDataSet &cr = p.ClientDataSetCRONOLOGIA;
    cr.append();
    cr.setValue("TIPOADEMPIMENTO", QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)"));
    cr.setValue("DATAADEMPIMENTO", QDate(2024, 3, 1));
    cr.post();

    // F23: the editable PDF ticked with the mouse, then "OK".
    QStringList visto;
    QuandoAperto<TStampaPDFModificabileForm>([&visto](TStampaPDFModificabileForm *d) {
        visto << d->windowTitle() << (d->quadroC->isVisible() ? "quadro C" : "senza quadro C");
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
        QTest::keyClick(d, Qt::Key_Return);
    });
    clic("Stampa Modello 69 ...");
    EXPECT_EQ(visto, QStringList({"Stampa Modello 69", "quadro C"}));

    // Escape cancels the print without a word.
    QuandoAperto<TStampaPDFModificabileForm>(
        [](TStampaPDFModificabileForm *d) { QTest::keyClick(d, Qt::Key_Escape); });
    clic("Stampa Modello F23 ...");

    EXPECT_EQ(compilati, QStringList({"CompilaModelloF23 modificabile 1 quadro C 0",
                                      "CompilaModello69 modificabile 0 quadro C 1"}));
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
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
    auto *nota = griglia->viewport()->findChild<QLabel *>("testoGrigliaVuota");
    ASSERT_NE(nota, nullptr);
    EXPECT_TRUE(nota->isVisible());
    EXPECT_EQ(nota->text(), "Nessun record inserito. Premere il pulsante Appendi [+].");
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
    QWidget *finestra = QApplication::activePopupWidget();
    ASSERT_NE(finestra, nullptr);
    ASSERT_NE(pulsante(finestra, "Oggi"), nullptr);
    ASSERT_NE(pulsante(finestra, "Annulla"), nullptr);
    QTest::mouseClick(pulsante(finestra, "Oggi"), Qt::LeftButton);
    EXPECT_EQ(p.ClientDataSetDATI.value("DALGIORNO").toDate(), QDate::currentDate());

    user.messages.clear();
    dal->setFocus();
    dal->selectAll();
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
    ASSERT_TRUE(
        Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", "https://www.esempio.it"));
    clic("Consulta le F.A.Q.");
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
    auto *esteso = editor->findChild<QPushButton *>("btnEditorEsteso");
    ASSERT_NE(esteso, nullptr);
    EXPECT_EQ(esteso->text(), "Visualizza editor esteso");
    QTest::mouseClick(esteso, Qt::LeftButton);
    servizi().documenti = prima;
    EXPECT_EQ(documenti.aperte, std::vector<Pratica *>{&editor->pratica()});
}
