// The deadlines calendar from the main window's menu, driven as a user does: the rows of the
// pratiche folder, a pratica opened from a row, the list printed, another folder chosen.
#include "shell/ui/scadenziarioform.h"

#include "praticabuilder.h"
#include "programdata.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/ui/mainform.h"
#include "store/archiviopratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::PraticaBuilder;

namespace
{

// Writes a pratica file at `percorso` with the given next deadline. The builder works in a folder
// of its own, and SalvaPratica then packs that folder into the file, so the pratica has to be
// opened before it is saved.
void documento(const QString &percorso, const QDate &scadenza, const QString &descrizione)
{
    PraticaBuilder b(1);
    b.dati({{"DATASTIPULA", Value(QDate(2024, 3, 1))},
            {"DALGIORNO", Value(QDate(2024, 3, 1))},
            {"ALGIORNO", Value(QDate(2028, 2, 28))},
            {"NEXTSCADENZADATE", Value(scadenza)},
            {"NEXTSCADENZADESC", Value(descrizione)}});
    b.adempimento("STIPULA DEL CONTRATTO (PRIMA ANNUALITA')", QDate(2024, 3, 10));
    b.apri();
    // The target may lie in a sub-folder that does not exist yet, such as "2024".
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    SalvaPratica(b.cartella(), percorso);
}

// Prepares a data folder with two pratiche and a running main window. The files are on disk before
// the window is shown, and a test then reaches the calendar through the window's menu action.
class FinestraScadenziario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs on a
        // broken installation.
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        // Rossi is saved first but falls due last, so a list in order of date differs from one in
        // order of creation. One file is in the root and one in a sub-folder, with extensions in
        // different case.
        documento(QDir(cDataPath).filePath("Rossi.Q7V"), QDate(2025, 5, 2), "ANNUALITA' SUCCESSIVA");
        documento(QDir(cDataPath).filePath("2024/Bianchi.q7v"), QDate(2025, 1, 15), "PROROGA");
        ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
        w.resize(1000, 700);
        w.show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // With the modified mark cleared, closing the window finds no pratica with changes to ask
        // about.
        for (Pratica *p : app.pratiche())
            p->setPraticaModificata(false);
        w.close();
        QApplication::processEvents();
    }
    static QString cella(TScadenziarioPraticheForm *d, int riga, int colonna)
    {
        return d->cxGridPRATICHE->model()->index(riga, colonna).data().toString();
    }

    // The order of these members matters. `installazione` needs the root of `settings` and `w`
    // needs `app`, and destruction runs backwards, so the window goes before the controller it
    // refers to.
    TempSettings settings;
    ProgramData installazione{settings.root(), false};
    ScriptedUserInteraction user;
    AppController app;
    TMainForm w{app};
};

} // namespace

TEST_F(FinestraScadenziario, ApriAprePraticaDellaRigaScelta)
{
    // Shows that the lambda really ran. If the dialog never opened, the expectations inside would
    // be skipped and the test would pass without them. An ASSERT in the lambda also leaves only
    // the lambda, not the test.
    bool visto = false;
    QuandoAperto<TScadenziarioPraticheForm>([&](TScadenziarioPraticheForm *d) {
        visto = true;
        EXPECT_EQ(d->windowTitle(), "Scadenziario pratiche");
        EXPECT_EQ(d->cxButtonEditPERCORSO->text(), QDir::toNativeSeparators(cDataPath));
        EXPECT_TRUE(d->cxButtonEditPERCORSO->isReadOnly());
        QAbstractItemModel *m = d->cxGridPRATICHE->model();
        ASSERT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Scadenza");
        EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Descrizione adempimento");
        EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Pratica");
        // The January deadline comes before the one of 2 May, although its file was saved second.
        EXPECT_EQ(cella(d, 0, 0), "15/01/2025");
        EXPECT_EQ(cella(d, 0, 1), "PROROGA");
        // The name is the path relative to the chosen folder without its extension:
        // "2024/Bianchi.q7v" gives "2024/Bianchi".
        EXPECT_EQ(cella(d, 0, 2), "2024/Bianchi");
        EXPECT_EQ(cella(d, 1, 2), "Rossi");
        EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable);
        // The first row is focused; the user clicks the sub-folder's pratica and "Apri".
        EXPECT_EQ(d->cxGridPRATICHE->currentIndex().row(), 0);
        // Row 0 already has the focus, so a click on it alone would prove nothing. Going to row 1
        // first makes the second click a real change of row.
        QTest::mouseClick(d->cxGridPRATICHE->viewport(), Qt::LeftButton, {},
                          d->cxGridPRATICHE->visualRect(m->index(1, 1)).center());
        QTest::mouseClick(d->cxGridPRATICHE->viewport(), Qt::LeftButton, {},
                          d->cxGridPRATICHE->visualRect(m->index(0, 1)).center());
        QTest::mouseClick(d->cxButtonAPRI, Qt::LeftButton);
    });
    // The lambda is registered first because the dialog is opened, driven and closed within this
    // call, as the check of `visto` right after it requires.
    w.azione("Scadenziario pratiche ...")->trigger();
    ASSERT_TRUE(visto);
    ASSERT_EQ(app.pratiche().size(), 1u);
    // The real file, its extension in small letters as it is on disk.
    EXPECT_EQ(app.pratiche()[0]->cNomeFilePraticaQ7, QDir(cDataPath).filePath("2024/Bianchi.q7v"));
    EXPECT_EQ(app.pratiche()[0]->ClientDataSetDATI.value("NEXTSCADENZADESC").toString(), "PROROGA");
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();

    // With a pratica open the calendar does not start.
    w.azione("Scadenziario pratiche ...")->trigger();
    // There were no messages up to here, so this warning is the only one, and it comes from the
    // second trigger.
    EXPECT_EQ(user.texts(),
              QStringList{"Per avviare lo scadenziario è necessario chiudere tutte le pratiche."});
}

TEST_F(FinestraScadenziario, StampaEAltraCartella)
{
    const QString altra = QDir(settings.root()).filePath("vuota");
    QDir().mkpath(altra);
    bool visto = false;
    QuandoAperto<TScadenziarioPraticheForm>([&](TScadenziarioPraticheForm *d) {
        visto = true;
        QTest::mouseClick(d->cxButtonSTAMPA, Qt::LeftButton);
        // The button has to be usable again once the list is printed.
        EXPECT_TRUE(d->cxButtonSTAMPA->isEnabled());
        ASSERT_EQ(user.opened.size(), 1u);
        // The PDF is written to the temporary folder and then handed to the interaction service to
        // be opened. The scripted service records the address.
        EXPECT_EQ(user.opened[0].toLocalFile(), QDir(cTempPath).filePath("SCADENZIARIO PRATICHE.PDF"));
        // Another folder: nothing due there, the grid says so.
        user.fileNames = {altra};
        // The folder choice is answered from `fileNames`, which therefore has to be filled before
        // the click.
        QTest::mouseClick(d->cxButtonSFOGLIA, Qt::LeftButton);
        EXPECT_EQ(d->cxButtonEditPERCORSO->text(), QDir::toNativeSeparators(altra));
        EXPECT_EQ(d->cxGridPRATICHE->model()->rowCount(), 0);
        // The notice is a label laid inside the grid's viewport, found by its object name.
        auto *vuota = d->cxGridPRATICHE->viewport()->findChild<QLabel *>("testoGrigliaVuota");
        ASSERT_NE(vuota, nullptr);
        EXPECT_TRUE(vuota->isVisible());
        EXPECT_EQ(vuota->text(), "Nessuna pratica in scadenza presente nella cartella selezionata");
        // "Apri" with no row does nothing; "Chiudi" closes.
        QTest::mouseClick(d->cxButtonAPRI, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        QTest::mouseClick(d->cxButtonCHIUDI, Qt::LeftButton);
    });
    w.azione("Scadenziario pratiche ...")->trigger();
    ASSERT_TRUE(visto);
    // Neither "Apri" without a row nor closing the dialog may open a pratica.
    EXPECT_TRUE(app.pratiche().empty());
}
