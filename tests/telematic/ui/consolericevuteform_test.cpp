// The receipts console window as its user drives it: from a pratica, a search by clicking
// "Avvia la ricerca" on the fake toolkit, the new receipts chosen and filed with "Importa", the
// column filters, and the grid's layout kept for the next opening.
#include "fotografia.h"
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticabuilder.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/consolericevute.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/servizitelematici.h"
#include "telematic/ui/consolericevuteform.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kCodice = QStringLiteral("VRDLGU75B02F205Z");
const QString kProtocollo = QStringLiteral("24010112345678901");
constexpr auto scrivi = &KitFinto::scrivi;

// Gives each test a fake toolkit, a temporary folder, one intermediary with stored credentials and
// one older receipt of another protocol. The console then runs on the program's real telematic
// services, with only the user's answers scripted.
class FinestraConsole : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        // cTempPath is global to the program: the old value is kept here and put back in TearDown,
        // or later tests would point to a folder that is gone.
        salvataTemp = cTempPath;
        cTempPath = base.path();
        kit = std::make_unique<KitFinto>(cCommonPath);
        kit->ambiente(kCodice);
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "10");
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", kCodice},
                              {"ENTRATEL_USERNAME", "UTENTE7"},
                              {"CREDENZIALIPROTETTE", true}}});
        // The table row only flags the credentials as protected; their values are written
        // separately, under the field names the program looks them up by.
        inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"}, {kCampoPin, "PIN4321"}, {kCampoPasswordAmbiente, "amb"}});
        // A receipt of another pratica, kept from before.
        scrivi(kit->cartella("ricevute_pdf/locazioni/" + kCodice) + "/01. 23010112345678901_RC_1.pdf", "altra");
        // The copy must be taken before the next call changes the services, because TearDown
        // restores from it.
        precedenti = servizi();
        InstallaServiziTelematici();
        InstallaFinestraConsoleRicevute(MostraConsoleRicevute);
    }
    void TearDown() override
    {
        // The window hook is installed by a call of its own, so it is also emptied by one, besides
        // restoring the services.
        InstallaFinestraConsoleRicevute({});
        servizi() = precedenti;
        cTempPath = salvataTemp;
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString salvataTemp;
    std::unique_ptr<KitFinto> kit;
    Servizi precedenti{};
};

} // namespace

TEST_F(FinestraConsole, AReceiptFetchedFromAPraticaIsFiledWithImporta)
{
    PraticaBuilder b;
    b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                  {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", kCodice}, {"PROTOCOLLOTELEMATICO", kProtocollo}});
    auto pratica = b.apri();
    // Two receipts of different kinds make the later counts tell things apart: 2 rows for this
    // protocol, 3 with the older receipt, 1 when filtered by a kind.
    kit->scenario({{"receipts", "2"}, {"kinds", "1,3"}});
    user.answers = {MessageButton::Yes, MessageButton::Yes}; // receipts without the pratica's tax codes
    // The callback is armed before ApriConsoleRicevute and runs while that call has the window
    // open. It must therefore close the window itself, or the call would not return to the test.
    QuandoAperto<TConsoleRicevuteTelematicheForm>([&](TConsoleRicevuteTelematicheForm *f) {
        EXPECT_EQ(f->windowTitle(), "Console ricevute telematiche (ricevute relative alla pratica protocollo n. " +
                                        kProtocollo + ")");
        EXPECT_TRUE(f->cxButtonIMPORTA->isVisible());
        EXPECT_EQ(f->cxTextEditPROTOCOLLO->text(), kProtocollo);
        EXPECT_EQ(f->cxLookupComboBoxINTERMEDIARIO->currentText(), kCodice);
        EXPECT_EQ(f->griglia->rowCount(), 0) << "the other pratica's receipt is filtered out";
        EXPECT_EQ(f->filtri[2]->currentText(), kProtocollo);
        EXPECT_EQ(f->filtri[1]->itemText(0), "Tutti");
        QTest::mouseClick(f->cxButtonRICERCA, Qt::LeftButton);
        // Fatal, because the cell read below needs a row to be there.
        ASSERT_EQ(f->griglia->rowCount(), 2);
        EXPECT_EQ(f->cxDBTextEditACCESSI->text(), "1");
        EXPECT_EQ(f->righeSelezionate().size(), 2) << "the new receipts are chosen";
        EXPECT_EQ(f->griglia->item(0, 3)->text(), kProtocollo);
        Fotografa(*f, "consolericevute");
        QTest::mouseClick(f->cxButtonIMPORTA, Qt::LeftButton);
        // All the intermediary's receipts with the filter set to "Tutti".
        f->filtri[2]->setCurrentText("Tutti");
        // The two receipts just fetched plus the one written in SetUp.
        EXPECT_EQ(f->griglia->rowCount(), 3);
        // Any width other than the original 360 would do: 421 can come back at the next opening
        // only if it was saved.
        f->griglia->setColumnWidth(4, 421);
        QTest::mouseClick(f->cxButtonCHIUDI, Qt::LeftButton);
    });
    servizi().telematici->ApriConsoleRicevute(pratica.get());
    // Both chosen receipts must have become rows of the pratica by the time the console is closed.
    EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 2) << user.texts().join("|").toStdString();
    EXPECT_TRUE(user.texts().contains("Sono state scaricate 2 nuove ricevute."));

    // The layout is kept for the next opening, without the pratica's own filter.
    LayoutConsoleRicevute l;
    ASSERT_TRUE(LeggiLayoutConsoleRicevute(ConsoleRicevute::LayoutUtente(), l));
    EXPECT_EQ(l.larghezze.value(4), 421);
    EXPECT_EQ(l.filtri[2], "");
    // This opening has no pratica: there is nothing to file into, so Importa is hidden, and no
    // protocol narrows the grid, so all three receipts show.
    QuandoAperto<TConsoleRicevuteTelematicheForm>([&](TConsoleRicevuteTelematicheForm *f) {
        EXPECT_FALSE(f->cxButtonIMPORTA->isVisible());
        EXPECT_EQ(f->griglia->columnWidth(4), 421);
        EXPECT_EQ(f->griglia->rowCount(), 3);
        EXPECT_EQ(f->cxDBTextEditACCESSI->text(), "1") << "the count was saved";
        f->ripristinaLayoutOriginale();
        EXPECT_EQ(f->griglia->columnWidth(4), 360);
        // Filtering by kind through its list.
        f->filtri[1]->setCurrentText("Ricevuta di avvenuto versamento");
        EXPECT_EQ(f->griglia->rowCount(), 1);
        // The same receipts fetched again, the protocol typed: nothing new.
        f->cxTextEditPROTOCOLLO->setFocus();
        QTest::keyClicks(f->cxTextEditPROTOCOLLO, kProtocollo);
        QTest::mouseClick(f->cxButtonRICERCA, Qt::LeftButton);
        // The counter goes from 1 to 2 although the search brings nothing new: it counts searches,
        // not receipts.
        EXPECT_EQ(f->cxDBTextEditACCESSI->text(), "2");
        // Still one row: the filter by kind is in force and the repeated receipts were not added a
        // second time.
        EXPECT_EQ(f->griglia->rowCount(), 1);
        QTest::keyClick(f, Qt::Key_Escape);
    });
    // The messages of the first opening are dropped so that the comparison below can demand
    // exactly one text from the second.
    user.messages.clear();
    servizi().telematici->ApriConsoleRicevute(nullptr);
    EXPECT_EQ(user.texts(),
              QStringList{"Non ci sono nuove ricevute da scaricare per i criteri di ricerca preimpostati."});
}

TEST_F(FinestraConsole, WithoutAnEnvironmentTheTableIsOfferedAndTheConsoleCloses)
{
    // The folder is emptied and then made again, so that what is missing is the environment inside
    // it and not the folder.
    QDir(kit->cartella("certificato_utente")).removeRecursively();
    QDir().mkpath(kit->cartella("certificato_utente"));
    user.answers = {MessageButton::No};
    QuandoAperto<TConsoleRicevuteTelematicheForm>([&](TConsoleRicevuteTelematicheForm *f) {
        // Lets the event loop run for a while, so that a close requested after the answer would
        // have taken effect before the visibility is checked.
        QTest::qWait(300);
        EXPECT_TRUE(f->isVisible()) << "answered No: the console stays";
        QTest::mouseClick(f->cxButtonCHIUDI, Qt::LeftButton);
    });
    servizi().telematici->ApriConsoleRicevute(nullptr);
    // The offer is made once in the whole opening; a second message would mean that closing or
    // answering asked again.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("Attenzione! Per utilizzare al meglio la funzione"));
}
