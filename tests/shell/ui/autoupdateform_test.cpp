/*
 * Walks the update wizard through its outcomes: package downloaded, download cancelled, no update,
 * no connection and no site configured. AutoAggiornamento holds the state and the result, the form
 * shows it and passes the clicks on, and the signal cambiato lets a test look at the form or press
 * a key while a download is running. The update service stands in for the maker's site and its
 * scripted user records messages and opened addresses. Clicks on the forward button return when
 * the step is done, so the page can be checked straight after them.
 */
#include "shell/ui/autoupdateform.h"

#include "fotografia.h"
#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "servizioaggiornamenti.h"
#include "shell/appcontroller.h"
#include "shell/autoaggiornamento.h"
#include "shell/ui/mainform.h"
#include "store/tabelleprogramma.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// Collects the non-empty labels a user would see on the page, at any depth. isVisibleTo asks about
// visibility relative to the page, so a label hidden by the form is left out. Rich text comes back
// as its source, which is why the expected strings contain the bold tags.
QStringList testiVisibili(QWidget &pagina)
{
    QStringList out;
    for (QLabel *l : pagina.findChildren<QLabel *>())
        if (l->isVisibleTo(&pagina) && !l->text().isEmpty())
            out.append(l->text());
    return out;
}

} // namespace

TEST(AutoUpdateForm, WalksToThePackageAndHandsItBack)
{
    ServizioAggiornamenti s;
    // True stands for the scheduled run, the case in which lblAuto is shown; the other tests pass
    // false and lblAuto stays hidden.
    AutoAggiornamento stato(true, HttpsServer::authorities());
    TAutoUpdateForm form(stato);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Auto aggiornamento");
    EXPECT_EQ(form.pagine->currentIndex(), 0);
    EXPECT_TRUE(form.lblAuto->isVisible()) << "the scheduled run tells how to turn it off";
    EXPECT_FALSE(form.btnNovita->isVisible());
    EXPECT_EQ(form.btnAvanti->text(), "Avanti >>");
    EXPECT_TRUE(testiVisibili(*form.pagine->currentWidget())
                    .contains("Benvenuti nella funzione di auto aggiornamento"));
    Fotografa(form, "aggiornamento-1");

    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    EXPECT_EQ(form.pagine->currentIndex(), 1);
    EXPECT_EQ(form.lblRiga1->text(), "E' disponibile un aggiornamento gratuito alla versione 2.03a");
    EXPECT_EQ(form.lblRiga2->text(), "Dimensione del file: 292 Kb.");
    EXPECT_TRUE(form.btnNovita->isVisible());
    EXPECT_TRUE(form.istruzioni->isVisible());
    EXPECT_TRUE(form.btnAvanti->isEnabled());
    EXPECT_FALSE(form.grpDownload->isVisible());
    Fotografa(form, "aggiornamento-2");

    // While the package arrives the bar moves and the buttons wait.
    QStringList avanzamento;
    bool bloccati = true;
    // Connected after the form was built, and Qt calls slots in the order of connection, so a slot
    // the form connected earlier has already updated the widgets. Signals with the bar at zero, or
    // sent once the state has left Verifica, are skipped: they do not belong to the transfer.
    QObject::connect(&stato, &AutoAggiornamento::cambiato, [&] {
        if (form.barra->value() > 0 && stato.pagina == AutoAggiornamento::Verifica) {
            avanzamento.append(form.lblDownload->text());
            bloccati = bloccati && !form.btnAvanti->isEnabled() && !form.btnNovita->isEnabled() &&
                       form.grpDownload->isVisible();
        }
    });
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    ASSERT_EQ(form.pagine->currentIndex(), 2) << s.user.texts().join("|").toStdString();
    // bloccati starts as true and would stay so if no progress had been seen. This check gives the
    // next one its meaning; a single signal with a button enabled turns bloccati false for good.
    EXPECT_FALSE(avanzamento.isEmpty());
    EXPECT_TRUE(bloccati);
    EXPECT_TRUE(avanzamento.first().startsWith("Download in corso (")) << avanzamento.first().toStdString();
    const QString pacchetto = s.download() + "/setup203a.exe";
    EXPECT_EQ(form.lblFileSalvato->text(), "Il file è stato salvato in: " + pacchetto);
    const QStringList finali = testiVisibili(*form.pagine->currentWidget());
    EXPECT_TRUE(finali.contains("Premere <b>Avanti</b> per aprire la cartella del service pack"));
    EXPECT_TRUE(finali.contains("Premere <b>Annulla</b> per installare manualmente il service pack"));
    Fotografa(form, "aggiornamento-3");

    // On the last page the forward button closes the form with Accepted and leaves the package's
    // path in cResult. The form opens no folder itself: that is left to whoever reads cResult.
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stato.cResult, pacchetto);
    EXPECT_TRUE(s.user.opened.empty());
}

TEST(AutoUpdateForm, EscapeDuringTheDownloadAsksAndLeavesNoFile)
{
    ServizioAggiornamenti s;
    // Slows the package down, so that a progress signal arrives while part of it is still to come.
    // It has to be set before the download starts.
    s.pezzi = 30;
    s.pausa = 30;
    AutoAggiornamento stato(false, HttpsServer::authorities());
    TAutoUpdateForm form(stato);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_FALSE(form.lblAuto->isVisible());
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    bool premuto = false;
    QObject::connect(&stato, &AutoAggiornamento::cambiato, [&] {
        if (!premuto && form.barra->value() > 0) {
            // The flag is set before the key is pressed because cambiato can fire again while the
            // question is handled, and a second Escape would ask twice. The answer is queued
            // first, since the question takes it at once.
            premuto = true;
            Fotografa(form, "aggiornamento-2-download");
            s.user.answers.push_back(MessageButton::Ok);
            QTest::keyClick(&form, Qt::Key_Escape);
        }
    });
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    ASSERT_TRUE(premuto);
    EXPECT_EQ(s.user.texts(), QStringList{"Annullare il download del service pack?"});
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stato.cResult, kAnnullaOp);
    // Cancelling has to clean up in both places: the partial temporary file and the download
    // folder.
    EXPECT_TRUE(s.fileTemporanei().isEmpty());
    EXPECT_TRUE(s.fileInDownload().isEmpty());
}

TEST(AutoUpdateForm, NoUpdateEndsWithFine)
{
    ServizioAggiornamenti s;
    // The reply names version 2.02a and a link, but the version does not count as newer, so the
    // link is not offered.
    s.risposta = "Anno:2021<br>Versione:2.02a<br>https://127.0.0.1/x.exe";
    AutoAggiornamento stato(false, HttpsServer::authorities());
    TAutoUpdateForm form(stato);
    form.show();
    QTest::mouseClick(form.btnAvanti, Qt::LeftButton);
    EXPECT_EQ(form.lblRiga1->text(), "Nessun aggiornamento attualmente disponibile");
    EXPECT_FALSE(form.btnAvanti->isEnabled());
    EXPECT_EQ(form.btnAnnulla->text(), "Fine");
    EXPECT_FALSE(form.istruzioni->isVisible()) << "nothing to download, nothing to explain";
    Fotografa(form, "aggiornamento-2-nessuno");
    // The button is btnAnnulla, now captioned "Fine", yet the result is kNoUpdate and not
    // kAnnullaOp: the outcome of the check decides, not the button.
    QTest::mouseClick(form.btnAnnulla, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(stato.cResult, kNoUpdate);
}

// The menu entry runs the real wizard; the site answers nothing, so the run ends with "Chiudi",
// and the last check is stored.
TEST(AutoUpdateForm, MenuEntryRunsTheWizardAndStoresTheDate)
{
    ServizioAggiornamenti s;
    // Nothing listens on this port, so the check fails on connecting.
    ServizioAggiornamenti::imposta(kValoreSitoProduttore,
                                   QStringLiteral("127.0.0.1:%1").arg(HttpsServer::closedPort()));
    AppController app;
    app.AvviaAggiornamento = AvviaAggiornamento;
    TMainForm w(app);
    QAction *voce = w.azione("Ricerca aggiornamenti su internet ...");
    ASSERT_TRUE(voce);

    QString riga1, annulla;
    // Runs inside the wizard's own event loop, which holds up voce->trigger() until the last click
    // here closes it. The texts are copied out because the form may not be touched after that.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TAutoUpdateForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        QTest::mouseClick(form->btnAvanti, Qt::LeftButton);
        riga1 = form->lblRiga1->text();
        annulla = form->btnAnnulla->text();
        QTest::mouseClick(form->btnAnnulla, Qt::LeftButton);
    });
    voce->trigger();
    EXPECT_EQ(riga1, "Connessione non disponibile");
    EXPECT_EQ(annulla, "Chiudi");
    ClientDataSet ds;
    loadFromFile(ds, cSystemPath + "/" + kTabellaAutoUpdate);
    ds.first();
    // The date is stored although the connection failed: a check that was tried counts as the last
    // one.
    EXPECT_EQ(ds.value("LASTUPDATE").toDate(), QDate::currentDate());
    EXPECT_TRUE(s.user.opened.empty());

    // Without the maker's site the entry says so and opens nothing.
    ServizioAggiornamenti::imposta(kValoreSitoProduttore, {});
    // No timer is armed this time, so a dialog opened by mistake would hold the test up here.
    voce->trigger();
    EXPECT_EQ(s.user.texts(),
              QStringList{"Ricerca aggiornamenti non disponibile: indirizzo del sito del produttore "
                          "non configurato."});
    EXPECT_EQ(AvviaAggiornamento(true), QString()) << "the scheduled run keeps quiet";
    EXPECT_EQ(s.user.messages.size(), 1u);
}
