// The general settings dialog driven through its widgets, from the main window's menu, and
// checked in the tables it saved.
#include "shell/ui/impostazioniform.h"

#include "digitazione.h"
#include "fotografia.h"
#include "platform/packetfile.h"
#include "platform/settings.h"
#include "programdata.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/ui/mainform.h"
#include "store/numeri.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// A click on a check box's box, where the box takes it.
void spunta(QCheckBox *c)
{
    // Six pixels from the left edge falls on the indicator. Without a position the click would go
    // to the widget's centre, which can lie beyond the text, where a check box does not react.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
}

// Key and focus events depend on an active window, so the helper waits for the window system to
// confirm it. It has to return void, as the ASSERT macros require.
void attiva(QWidget *d)
{
    QApplication::setActiveWindow(d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(d));
}

// Changes page by clicking the tab itself, as the user would; n counts from 0.
void pagina(TImpostazioniForm *d, int n)
{
    QTabBar *barra = d->cxPageControl->tabBar();
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(n).center());
    ASSERT_EQ(d->cxPageControl->currentIndex(), n);
}

// Loads a fresh dataset from the file in the system folder, so the checks see what was really
// saved and not what a dialog still holds in memory.
std::unique_ptr<ClientDataSet> tabella(const char *nome)
{
    auto ds = std::make_unique<ClientDataSet>();
    loadFromFile(*ds, cSystemPath + "/" + QString::fromLatin1(nome));
    ds->first();
    return ds;
}

// Starts the program on a temporary installation. The saved members hold process-wide values that
// a test or the dialog may change, and TearDown puts them back.
class FinestraImpostazioni : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        // The pratiche folder is stored before Avvia, so the program starts with the settings and
        // cDataPath in agreement.
        ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "DataPath", cDataPath));
        ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
        w.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        lUseSkin = usaSkin;
        nSkin = skin;
        lAmministratore = amministratore;
        cDataPath = cartella;
        // The first test leaves the long currency text switched on for the whole process; other
        // tests expect the symbol.
        ImpostaSimboloEuro(false);
        w.close();
        // The look is the whole program's: the next tests get it back as it was.
        QApplication::setStyle(QStyleFactory::create(stile));
        QApplication::setPalette(tavolozza);
    }
    // Does not return until the dialog is closed, because the dialog is modal. The steps inside it
    // therefore have to be registered with QuandoAperto before this is called.
    void apri() { w.azione("Impostazioni generali ...")->trigger(); }

    // The declaration order matters: installazione needs the root of settings, and w needs app.
    // Destruction runs backwards, so the window goes before its controller.
    TempSettings settings;
    ProgramData installazione{settings.root(), false};
    ScriptedUserInteraction user;
    AppController app;
    TMainForm w{app};
    // These initialisers run when the fixture is built, after installazione and before SetUp, so
    // they hold the values from before the test's own changes.
    bool usaSkin = lUseSkin, amministratore = lAmministratore;
    int skin = nSkin;
    QString cartella = cDataPath;
    QString stile = QApplication::style()->name();
    QPalette tavolozza = QApplication::palette();
};

} // namespace

TEST_F(FinestraImpostazioni, EditedAndClosedWithEscTheTablesHoldWhatWasTyped)
{
    lAmministratore = true;
    const QString altra = settings.path("archivio pratiche");
    // The scripted answer for the folder button pressed on the third page.
    user.fileNames = {altra};
    bool aperto = false;
    QuandoAperto<TImpostazioniForm>([&](TImpostazioniForm *d) {
        aperto = true;
        attiva(d);
        EXPECT_EQ(d->windowTitle(), "Impostazioni generali");
        EXPECT_EQ(d->cxPageControl->currentIndex(), 0);
        Fotografa(*d, "impostazioni-intestazione");
        Digita(d->cxDBTextEditRAGIONESOCIALE, "Studio Bianchi");
        // Typing the municipality has to fill in its province as well; nothing is typed into the
        // province field.
        Digita(d->cxDBLookupComboBoxLSEDELEG, "PISA");
        EXPECT_EQ(d->findChild<QLineEdit *>("cxDBTextEditPSEDELEG")->text(), "PI") << "the province followed";
        // Typed in lower case, found in upper case in the saved table.
        Digita(d->findChild<QLineEdit *>("cxDBTextEditCODFIS"), "bncmra70a01g702x");

        pagina(d, 1);
        Fotografa(*d, "impostazioni-opzioni");
        EXPECT_TRUE(d->cxDBCheckBoxSTAMPAEUROESTESO->text().endsWith("in luogo di \"€\""));
        spunta(d->cxDBCheckBoxSTAMPAEUROESTESO);
        Digita(d->cxDBTextEditSIGLACF, "C.F.");

        pagina(d, 2);
        Fotografa(*d, "impostazioni-preferenze");
        d->cxDBComboBoxFREQUENZA->setFocus();
        // Home picks the first entry of the list. "Mai" is saved as 0, which is checked after the
        // dialog has closed.
        QTest::keyClick(d->cxDBComboBoxFREQUENZA, Qt::Key_Home); // "Mai"
        EXPECT_EQ(d->cxDBComboBoxFREQUENZA->currentText(), "Mai");
        QTest::mouseClick(d->cxButtonCARTELLA, Qt::LeftButton);
        EXPECT_EQ(d->cxTextEditCARTELLA->text(), altra);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    apri();
    ASSERT_TRUE(aperto);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Read back after apri() has returned, when closing the dialog has written the tables.
    const auto intestazione = tabella("INTESTAZIONE.CDS");
    EXPECT_EQ(intestazione->value("RAGIONESOCIALE").toString(), "Studio Bianchi");
    EXPECT_EQ(intestazione->value("LSEDELEG").toString(), "PISA");
    EXPECT_EQ(intestazione->value("PSEDELEG").toString(), "PI");
    EXPECT_EQ(intestazione->value("CODFIS").toString(), "BNCMRA70A01G702X");
    const auto opzioni = tabella("OPZIONI.CDS");
    EXPECT_TRUE(opzioni->value("STAMPAEUROESTESO").toBool());
    EXPECT_EQ(opzioni->value("SIGLACF").toString(), "C.F.");
    EXPECT_EQ(tabella("AUTOUPDATE.CDS")->value("FREQUENZA").toInt(), 0);
    // Esc is "Chiudi": the new folder is the pratiche folder now.
    EXPECT_EQ(cDataPath, altra);
    // The folder has to be in the settings as well as in the running program, or the next start
    // would go back to the old one.
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "DataPath").value_or(""), altra);
    // The currency text follows the options as soon as the dialog is closed.
    EXPECT_EQ(SimboloEuro(), "Euro");
}

// Closing by the window's own box still saves the options but drops the chosen folder, where Esc
// in the test above adopts it.
TEST_F(FinestraImpostazioni, UntickingSkinsDisablesTheListAtOnceAndTheCloseBoxKeepsTheFolder)
{
    lAmministratore = true;
    lUseSkin = true;
    // The globals are set before the dialog opens, so the check box starts ticked and the skin
    // list enabled.
    nSkin = 0;
    user.fileNames = {settings.path("altrove")};
    bool aperto = false;
    QuandoAperto<TImpostazioniForm>([&](TImpostazioniForm *d) {
        aperto = true;
        attiva(d);
        pagina(d, 2);
        EXPECT_TRUE(d->cxDBCheckBoxUSESKIN->isChecked());
        EXPECT_TRUE(d->cxDBComboBoxSKIN->isEnabled());
        spunta(d->cxDBCheckBoxUSESKIN);
        EXPECT_FALSE(d->cxDBComboBoxSKIN->isEnabled()) << "before the dialog closes";
        QTest::mouseClick(d->cxButtonCARTELLA, Qt::LeftButton);
        d->close(); // the close box
    });
    apri();
    ASSERT_TRUE(aperto);
    EXPECT_FALSE(tabella("OPZIONI.CDS")->value("USESKIN").toBool());
    EXPECT_FALSE(lUseSkin) << "the skins went off with the dialog";
    EXPECT_EQ(cDataPath, cartella);
}

// Builds the dialog directly on its settings object and shows it without blocking, so the steps
// run in line and need no callback.
TEST_F(FinestraImpostazioni, TheLogoButtonsInsertShowAndRemoveThePicture)
{
    QImage logo(1000, 333, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString file = settings.path("logo.jpg");
    ASSERT_TRUE(logo.save(file, "JPG"));
    // Declared before the dialog, which works on it by reference, and so destroyed after it.
    ImpostazioniGenerali impostazioni;
    ASSERT_TRUE(impostazioni.Apri(nullptr));
    TImpostazioniForm d(impostazioni, &app.tabelle());
    d.show();
    pagina(&d, 2);
    EXPECT_TRUE(d.cxImageFIGURA->pixmap().isNull());
    user.fileNames = {file};
    QTest::mouseClick(d.cxButtonINSERISCIIMMAGINE, Qt::LeftButton);
    ASSERT_EQ(user.fileDialogs.size(), 1u);
    EXPECT_TRUE(user.fileDialogs[0].filter.startsWith("File immagine (*.jpg *.bmp"));
    EXPECT_FALSE(d.cxImageFIGURA->pixmap().isNull());
    // The picture is reduced in proportion to 500 pixels across: 1000 by 333 is halved, and the
    // height of 166.5 becomes 166.
    EXPECT_EQ(impostazioni.Logo().size(), QSize(500, 166));
    Fotografa(d, "impostazioni-logo");
    QTest::mouseClick(d.cxButtonELIMINAIMMAGINE, Qt::LeftButton);
    EXPECT_TRUE(d.cxImageFIGURA->pixmap().isNull());
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    // Removing the picture has to leave a null field in the saved table, not just an empty
    // preview.
    EXPECT_TRUE(tabella("INTESTAZIONE.CDS")->value("FIGURA").isNull());
}
