/*
 * Drives the support ticket wizard, the consent dialog and the help entries of the main window
 * with simulated keys, clicks and drops against a local HTTPS server. The fixture stores that
 * server as the maker's site before a window is built; a scripted user answers message boxes and
 * records texts and opened addresses, and the captured requests show what was sent. A modal dialog
 * holds up the click that opens it, so the timer acting inside it is armed before that click.
 * Messages pile up during a test, so counts depend on earlier steps unless the list is cleared.
 */
#include "shell/ui/assistenzaform.h"

#include "fotografia.h"
#include "httpsserver.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/assistenza.h"
#include "shell/serviziproduttore.h"
#include "shell/ui/consensoticketform.h"
#include "shell/ui/mainform.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// Writes to the machine scope under the program's key, where the tests put the maker's site, the
// support address and the remote assistance program. An empty value, as HelpMenuEntries passes for
// the site, makes the program treat it as not configured.
void imposta(const QString &nome, const QString &valore)
{
    Settings::setValue(SettingsScope::Machine, kChiaveProgramma, nome, valore);
}

// Imitates a drop from a file manager by sending the two events in the order Qt delivers them: the
// drag enter, which the page has to accept, then the drop at its centre. sendEvent is synchronous,
// so the MIME data and the events can live on the stack. The ASSERT macros return from this helper
// alone: a refused drag is recorded as a failure, but the calling test goes on.
void trascina(QWidget *pagina, const QStringList &file)
{
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &f : file)
        urls.append(QUrl::fromLocalFile(f));
    mime.setUrls(urls);
    ASSERT_TRUE(mime.hasFormat("text/uri-list"));
    const QPointF centro = QRectF(pagina->rect()).center();
    QDragEnterEvent entra(centro.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &entra);
    ASSERT_TRUE(entra.isAccepted());
    QDropEvent lascia(centro, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pagina, &lascia);
    ASSERT_TRUE(lascia.isAccepted());
}

class AssistenzaUi : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok());
        imposta(kValoreSitoProduttore, server.hostAndPort());
        imposta(kValoreEmailAssistenza, QStringLiteral("assistenza@example.it"));
        // A query of mode=login is answered with 77, the code the wizard then keeps in
        // nCodiceZentrova. Other requests, the ticket's mode=insert included, get an empty body.
        // The credentials are not looked at, so the second test can log in without typing a
        // password.
        server.handler = [](const CapturedRequest &r) {
            ScriptedReply out;
            out.body = r.query() == "mode=login" ? "77" : "";
            return out;
        };
    }
    // Returns the first captured request whose query is mode=insert, or null when no ticket was
    // sent, so callers check the pointer before they use it. It points at an element of
    // server.requests, not at a copy.
    const CapturedRequest *ticket() const
    {
        for (const CapturedRequest &r : server.requests)
            if (r.query() == "mode=insert")
                return &r;
        return nullptr;
    }

    // The order of the members matters: installazione is built from settings.root(), so settings
    // has to be constructed before it and is destroyed after it.
    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    HttpsServer server;
    QTemporaryDir dir;
};

// Shows the wizard as the user sees it, active.
void mostra(TAssistenzaForm &form)
{
    // Focus, which the wizard test checks, needs an active window. A window that is never exposed
    // ends this helper with a failure, while a failed activation is let pass.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
}

// The half-second timer moves to the login page by itself.
void attendiLogin(TAssistenzaForm &form)
{
    // Polls at most 40 times 50 ms, about two seconds, and stops as soon as the page changes.
    // qWait runs the event loop, without which the form's timer could not fire. Running out of
    // time is no failure here, so callers assert the page themselves.
    for (int i = 0; i < 40 && form.pagine->currentIndex() == TAssistenzaForm::Connessione; ++i)
        QTest::qWait(50);
}

} // namespace

TEST_F(AssistenzaUi, WizardPagesCaptionsDropAndSend)
{
    Assistenza a(HttpsServer::authorities());
    TAssistenzaForm form(a);
    mostra(form);
    EXPECT_EQ(form.windowTitle(), "Creazione ticket di assistenza tecnica");
    EXPECT_EQ(form.lblTitolo->text(), "Connessione");
    EXPECT_EQ(form.btnAvanti->text(), "&Connetti");
    // Until the connection is made, none of the three navigation buttons can be used; the user has
    // to wait for the page to change.
    EXPECT_FALSE(form.btnAvanti->isEnabled());
    EXPECT_FALSE(form.btnInvia->isEnabled());
    EXPECT_FALSE(form.btnIndietro->isEnabled());
    Fotografa(form, "ticket-1-connessione");

    attendiLogin(form);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Accesso);
    EXPECT_EQ(form.lblTitolo->text(), "Accesso al sito");
    EXPECT_EQ(form.btnAvanti->text(), "&Login");
    EXPECT_TRUE(form.btnAvanti->isEnabled());
    EXPECT_FALSE(form.btnIndietro->isEnabled());
    EXPECT_EQ(form.edtPassword->echoMode(), QLineEdit::Password);
    QTest::keyClicks(form.edtEmail, "mario.rossi@example.it");
    QTest::keyClicks(form.edtPassword, "a&b+c");
    Fotografa(form, "ticket-2-accesso");
    // Enter in the password field works like a click on the login button. The page is checked with
    // no wait in between, so the login has to be finished by the time the key event returns.
    QTest::keyClick(form.edtPassword, Qt::Key_Return);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Descrizione)
        << user.texts().join("|").toStdString();
    EXPECT_EQ(a.nCodiceZentrova, 77);
    EXPECT_EQ(form.lblTitolo->text(), "Descrizione assistenza");
    EXPECT_EQ(form.btnAvanti->text(), "A&vanti");
    EXPECT_FALSE(form.btnIndietro->isEnabled());
    EXPECT_EQ(form.focusWidget(), form.memProblema);
    EXPECT_TRUE(form.memInfoSistema->toPlainText().startsWith("Sistema operativo: "));

    // With the description still empty the wizard keeps its page and shows one message. That
    // message stays in user.texts(), which is why the folder refused later brings the count to
    // two.
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    EXPECT_EQ(user.texts(), QStringList{"Descrivere in maniera dettagliata il problema riscontrato."});
    EXPECT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Descrizione);
    QTest::keyClicks(form.memProblema, "La stampa dell'F24 si ferma.");
    Fotografa(form, "ticket-3-descrizione");
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Allegati);
    EXPECT_EQ(form.lblTitolo->text(), "Allega file");
    EXPECT_TRUE(form.btnIndietro->isEnabled());
    EXPECT_TRUE(form.btnInvia->isEnabled());
    EXPECT_FALSE(form.btnAvanti->isEnabled());
    EXPECT_EQ(form.vistaAllegati->currentIndex(), 0) << "the picture while nothing is attached";
    EXPECT_FALSE(form.barraInvio->isVisible());
    Fotografa(form, "ticket-4-allegati-vuota");

    // Back and forth keeps the text.
    QTest::mouseClick(form.btnIndietro, Qt::LeftButton);
    EXPECT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Descrizione);
    EXPECT_FALSE(form.btnIndietro->isEnabled());
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Allegati);

    const QString pdf = dir.filePath("Contratto Rossi.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    // One drop carries a good file and a folder. They are judged one by one: the PDF is attached
    // although the folder beside it is refused.
    trascina(form.paginaAllegati, {pdf, dir.path()});
    EXPECT_EQ(user.texts().size(), 2) << "the folder is refused with a message";
    EXPECT_TRUE(user.texts().last().contains(dir.path()));
    ASSERT_EQ(form.grigliaAllegati->topLevelItemCount(), 1);
    // Column 1 holds the full path and column 0 the icon. The grid and a.allegati must agree,
    // since the folder may enter neither of them.
    EXPECT_EQ(form.grigliaAllegati->topLevelItem(0)->text(1), pdf);
    EXPECT_FALSE(form.grigliaAllegati->topLevelItem(0)->icon(0).isNull());
    EXPECT_EQ(form.vistaAllegati->currentIndex(), 1);
    EXPECT_EQ(a.allegati, QStringList{pdf});
    Fotografa(form, "ticket-4-allegati");

    // Sending with an attachment asks the consent first: OK with a box left empty is refused.
    QStringList caselle;
    bool riprovato = false;
    // Runs inside the event loop of the consent dialog, which the click on btnInvia opens further
    // down. Armed after that click it would come too late, because the click returns once the
    // dialog is closed. The captured locals are read when that has happened.
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<TConsensoTicketForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(c);
        for (QCheckBox *b : c->caselle)
            caselle.append(b->accessibleName());
        // With one box of two ticked, OK shows a message and the dialog stays, which riprovato
        // records. Ticking the second box lets the next OK close it and the ticket go out.
        QTest::mouseClick(c->caselle[0], Qt::LeftButton);
        QTest::mouseClick(c->btnOK, Qt::LeftButton);
        riprovato = c->isVisible();
        Fotografa(*c, "consenso-ticket");
        QTest::mouseClick(c->caselle[1], Qt::LeftButton);
        QTest::mouseClick(c->btnOK, Qt::LeftButton);
    });
    // Drops the two messages of the earlier pages, so that index 0 is the refused consent and
    // index 1 the confirmation of the ticket.
    user.messages.clear();
    QTest::mouseClick(form.btnInvia, Qt::LeftButton);
    EXPECT_EQ(caselle, TestiConsenso(false));
    EXPECT_TRUE(riprovato);
    ASSERT_EQ(user.messages.size(), 2u) << user.texts().join("|").toStdString();
    EXPECT_EQ(user.messages[0].text,
              "Per proseguire è necessario acconsentire alle condizioni per il trattamento dei dati.");
    EXPECT_TRUE(user.messages[1].text.startsWith("Il tuo ticket è stato creato correttamente."));
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const CapturedRequest *t = ticket();
    ASSERT_TRUE(t);
    // The attachment travels under a name that starts with TICKET_, not under that of the dropped
    // file. The description is found in the body as typed, spaces and apostrophe included.
    EXPECT_TRUE(t->body.contains("name=\"allegato\"; filename=\"TICKET_"));
    EXPECT_TRUE(t->body.contains("La stampa dell'F24 si ferma."));
}

TEST_F(AssistenzaUi, RemovingAttachmentsAndSendingWithoutAsksNoConsent)
{
    Assistenza a(HttpsServer::authorities());
    TAssistenzaForm form(a);
    mostra(form);
    EXPECT_FALSE(form.btnAvanti->isEnabled()) << "\"Connetti\" waits for the connection";
    attendiLogin(form);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Accesso);
    QTest::keyClicks(form.edtEmail, "mario.rossi@example.it");
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    QTest::keyClicks(form.memProblema, "Problema");
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    ASSERT_EQ(form.pagine->currentIndex(), TAssistenzaForm::Allegati);

    const QString nota = dir.filePath("nota.txt");
    QFile f(nota);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The scripted user hands this path to the file dialog, so it is queued before the click that
    // asks for it. The file has zero bytes and is attached all the same.
    user.fileNames.push_back(nota);
    QTest::mouseClick(form.btnAggiungi, Qt::LeftButton);
    ASSERT_EQ(form.grigliaAllegati->topLevelItemCount(), 1);

    form.grigliaAllegati->setFocus();
    // Answers are queued before the key that raises the question. Ctrl+Delete asks first: No keeps
    // the row, Yes removes it, and with no row left the view goes back to page 0, the picture.
    user.answers.push_back(MessageButton::No);
    QTest::keyClick(form.grigliaAllegati, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(user.texts().last(), "Eliminare il file " + nota + "?");
    EXPECT_EQ(user.messages.back().defaultButton, MessageButton::No);
    EXPECT_EQ(form.grigliaAllegati->topLevelItemCount(), 1);
    user.answers.push_back(MessageButton::Yes);
    QTest::keyClick(form.grigliaAllegati, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form.grigliaAllegati->topLevelItemCount(), 0);
    EXPECT_EQ(form.vistaAllegati->currentIndex(), 0);

    user.messages.clear();
    bool consensoChiesto = false;
    // Keeps the test from hanging if a consent dialog does appear: after three seconds it notes
    // the dialog and closes it, so that the click on btnInvia can return. The wizard itself is
    // left out of the check.
    QTimer guardia;
    guardia.setSingleShot(true);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget(); m && m != &form) {
            consensoChiesto = true;
            m->close();
        }
    });
    guardia.start(3000);
    QTest::mouseClick(form.btnInvia, Qt::LeftButton);
    EXPECT_FALSE(consensoChiesto);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(ticket());
    EXPECT_FALSE(ticket()->body.contains("name=\"allegato\""));
}

TEST_F(AssistenzaUi, ConsentBoxesOfRemoteAssistance)
{
    TConsensoTicketForm form(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form);
    EXPECT_EQ(form.windowTitle(), "Consenso al trattamento dati");
    ASSERT_EQ(form.caselle.size(), 3);
    EXPECT_TRUE(form.lTeamViewer);
    Fotografa(form, "consenso-remota");
    // A click on the wrapped text ticks its box too.
    QList<QLabel *> testi;
    for (QLabel *l : form.findChildren<QLabel *>())
        if (l->text() == TestiConsenso(true)[2])
            testi.append(l);
    ASSERT_EQ(testi.size(), 1);
    QTest::mouseClick(testi[0], Qt::LeftButton);
    EXPECT_TRUE(form.caselle[2]->isChecked());
    // Now the first and third boxes are ticked and the second is not, so OK must leave lResult
    // false and the dialog open.
    QTest::mouseClick(form.caselle[0], Qt::LeftButton);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_FALSE(form.lResult);
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.btnCondizioni, Qt::LeftButton);
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0], server.url("/incarico_responsabile_trattamento_dati/"));
    QTest::mouseClick(form.caselle[1], Qt::LeftButton);
    QTest::mouseClick(form.btnOK, Qt::LeftButton);
    EXPECT_TRUE(form.lResult);
    EXPECT_FALSE(form.isVisible());

    TConsensoTicketForm rifiuto(false);
    rifiuto.show();
    EXPECT_EQ(rifiuto.caselle.size(), 2);
    // Both boxes are ticked here, yet Annulla still leaves lResult false: consent comes from OK,
    // not from the state of the boxes.
    for (QCheckBox *c : rifiuto.caselle)
        QTest::mouseClick(c, Qt::LeftButton);
    QTest::mouseClick(rifiuto.btnAnnulla, Qt::LeftButton);
    EXPECT_FALSE(rifiuto.lResult);
}

TEST_F(AssistenzaUi, HelpMenuEntries)
{
    AppController app;
    TMainForm w(app);
    // The caption contains the site's address, so the lookup works because the fixture stored the
    // site before the window was built.
    QAction *faq = w.azione("Consulta le F.A.Q. (" + server.hostAndPort() + ")");
    ASSERT_TRUE(faq);
    faq->trigger();
    w.azione("Ultime novità introdotte ")->trigger();
    ASSERT_EQ(user.opened.size(), 2u);
    EXPECT_EQ(user.opened[0], server.url("/qualtavo/faq/"));
    EXPECT_EQ(user.opened[1], server.url("/qualtavo/factsheet/tuttelenovita/"));

    // Remote assistance without a program: one message, no consent dialog.
    w.azione("Avvia assistenza remota ...")->trigger();
    EXPECT_EQ(user.texts(), QStringList{"Assistenza remota non disponibile: nessun programma configurato."});

    // With a program, the three-box consent comes first; refused, nothing starts.
    const QString segno = dir.filePath("avviato");
    const QString programma = dir.filePath("assistenza.sh");
    QFile f(programma);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script leaves a trace when it runs: it creates the file named by segno. That file
    // missing after the refusal is the proof that nothing was started. The owner's execute
    // permission, set below, is needed for it to run at all.
    f.write(("#!/bin/sh\ntouch '" + segno + "'\n").toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The window already exists and the same entry was just triggered without a program, so the
    // setting has to be read again at each trigger.
    imposta(kValoreAssistenzaRemota, programma);
    int caselle = 0;
    QTimer::singleShot(0, [&] {
        auto *c = qobject_cast<TConsensoTicketForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(c);
        caselle = int(c->caselle.size());
        QTest::mouseClick(c->btnAnnulla, Qt::LeftButton);
    });
    w.azione("Avvia assistenza remota ...")->trigger();
    EXPECT_EQ(caselle, 3);
    // A started process would need a moment to create its file; checking at once could pass
    // although it had been launched.
    QTest::qWait(100);
    EXPECT_FALSE(QFileInfo::exists(segno));

    // The ticket entry without the maker's site says so and opens nothing.
    imposta(kValoreSitoProduttore, {});
    user.messages.clear();
    w.azione("Apri ticket di assistenza tecnica ...")->trigger();
    EXPECT_EQ(
        user.texts(),
        QStringList{
            "Ticket di assistenza non disponibile: indirizzo del sito del produttore non configurato."});
}
