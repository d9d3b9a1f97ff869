// "Diagnostico impostazioni telematiche ..." from the main window's menu: the report reaches the
// text viewer read-only, in the fixed-pitch font, under its caption, and the viewer shows it.
#include "fotografia.h"
#include "installazionedelegati.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/ui/mainform.h"
#include "store/settaggi.h"
#include "telematic/diagnosticotelematico.h"
#include "telematic/servizitelematici.h"
#include "telematic/ui/visualizzatestoform.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// The program's telematic services with the viewer replaced by a record of what it was given.
class VisoreRegistrato : public ServiziTelematiciProgramma
{
public:
    // The member is initialised before the body runs, so precedente_ holds the services in force
    // before this object takes their place. The destructor puts them back, which means that such
    // objects must end in the reverse order of their creation.
    VisoreRegistrato() : precedente_(servizi().telematici) { servizi().telematici = this; }
    ~VisoreRegistrato() override { servizi().telematici = precedente_; }

    // Keeps the arguments and returns the text unchanged, as if the user had closed the viewer
    // without editing.
    QString VisualizzaTesto(const QStringList &righe, const QString &testo, const QString &titolo, bool passoFisso,
                            const QString &cartellaPratica, bool modificabile) override
    {
        ++aperture;
        this->righe = righe;
        this->testo = testo;
        this->titolo = titolo;
        this->passoFisso = passoFisso;
        this->cartellaPratica = cartellaPratica;
        this->modificabile = modificabile;
        return testo;
    }

    int aperture = 0;
    QStringList righe;
    QString testo, titolo, cartellaPratica;
    // The defaults are the opposite of what the test expects, so these flags cannot pass unless
    // the viewer was really called.
    bool passoFisso = false, modificabile = true;

private:
    ServiziTelematici *precedente_;
};

} // namespace

TEST(DiagnosticoDalMenu, TheReportGoesToTheViewerReadOnlyInTheFixedPitchFont)
{
    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    inst.scriviDelegati({{{"CODFIS", "RSSMRA80A01H501U"}, {"Q7V4AUTENTICA", true}}});
    // Declared before the controller and the window, so that it is destroyed after them and the
    // services pointer stays valid for as long as they live.
    VisoreRegistrato visore;
    AppController app;
    TMainForm w(app);
    w.show();
    QAction *voce = w.azione("Diagnostico impostazioni telematiche ...");
    ASSERT_NE(voce, nullptr);
    voce->trigger();
    // Fatal, because the recorded values mean nothing without a call; on failure the output shows
    // the messages the user got instead.
    ASSERT_EQ(visore.aperture, 1) << user.texts().join('|').toStdString();
    EXPECT_EQ(visore.titolo, "Diagnostico impostazioni telematiche");
    EXPECT_TRUE(visore.passoFisso);
    EXPECT_FALSE(visore.modificabile);
    EXPECT_TRUE(visore.righe.isEmpty());
    EXPECT_TRUE(visore.testo.startsWith("Intermediario: RSSMRA80A01H501U\r\n"));
    EXPECT_TRUE(visore.testo.contains("Abilita autenticazione: [SI]\r\n"));
    QString atteso;
    // The report is built a second time directly and compared whole, which shows that the menu
    // command passes it on without changes.
    ASSERT_TRUE(DiagnosticoImpostazioniTelematiche(atteso, nullptr));
    EXPECT_EQ(visore.testo, atteso);

    // Without the table the reader's error is shown and no viewer opens.
    QFile::remove(inst.tabella());
    // The same entry again, now with the table file deleted: the count stays at the 1 of the first
    // call.
    voce->trigger();
    EXPECT_EQ(visore.aperture, 1);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(user.messages[0].text.contains("DELEGATI.CDS")) << user.messages[0].text.toStdString();
    w.close();
}

TEST(DiagnosticoDalMenu, TheViewerShowsTheReportAndEscClosesIt)
{
    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    // Two intermediaries are needed to see how the report separates one block from the next.
    inst.scriviDelegati({{{"CODFIS", "RSSMRA80A01H501U"}, {"ARCHIVIODT", inst.root()}},
                         {{"CODFIS", "VRDLGU75B02F205Z"}, {"AMBIENTESICSAVED", true}}});
    QString report;
    ASSERT_TRUE(DiagnosticoImpostazioniTelematiche(report, nullptr));
    InstallaServiziTelematici();
    InstallaFinestraVisualizzaTesto(MostraVisualizzaTesto);
    AppController app;
    TMainForm w(app);
    w.show();
    // The expectations inside the callback are skipped silently if the window never opens; this
    // flag, checked after the trigger, turns that into a failure.
    bool aperta = false;
    QuandoAperto<TVisualizzaMemoForm>([&](TVisualizzaMemoForm *d) {
        aperta = true;
        EXPECT_EQ(d->windowTitle(), "Diagnostico impostazioni telematiche");
        EXPECT_TRUE(d->Memo1->isReadOnly());
        EXPECT_EQ(d->Memo1->font().family(), "Liberation Mono");
        // The lines as the report has them, two empty ones between the intermediaries.
        EXPECT_EQ(d->Memo1->toPlainText(), QString(report).replace("\r\n", "\n"));
        // The first line break ends the line with "[NO]" and the other two are the empty lines.
        // The text widget gives plain \n, hence the conversion from \r\n above.
        EXPECT_TRUE(d->Memo1->toPlainText().contains("[NO]\n\n\nIntermediario: VRDLGU75B02F205Z\n"));
        Fotografa(*d, "diagnostico-telematico");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    w.azione("Diagnostico impostazioni telematiche ...")->trigger();
    EXPECT_TRUE(aperta);
    EXPECT_TRUE(user.messages.empty()) << user.texts().join('|').toStdString();
    // The hook outlives this test unless it is emptied, and a later test could then open a real
    // viewer that nobody closes.
    InstallaFinestraVisualizzaTesto({});
    w.close();
}
