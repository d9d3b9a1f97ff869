// The municipalities, offices and banks windows driven as a user does: typing in the quick
// search and in the grid's cells, the pop-up menu's keys, closing; then what the tables hold.
#include "platform/datasettablemodel.h"
#include "platform/packetfile.h"
#include "programdata.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "store/referencetables.h"
#include "shell/tabellacomuni.h"
#include "shell/tabellauffici.h"
#include "shell/ui/mainform.h"
#include "shell/ui/tabellabancheform.h"
#include "shell/ui/tabellacomuniform.h"
#include "shell/ui/tabellaufficiform.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

bool binario(const QString &f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray::fromHex("9619E0BD");
}

// The program data seeded from the shipped tables, loaded as at start-up.
class FinestreTabelle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        salvato = cSystemPath;
        cSystemPath = tmp.path();
        for (const char *f : {"COMUNI.CDS", "UFFICI.CDS", "QUALITATERRENI.CDS", "BANCHE.CDS"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/data/") + f, tmp.filePath(f)));
            QFile::setPermissions(tmp.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
        }
        ASSERT_EQ(tabelle.carica(tmp.path()), QStringList());
    }
    void TearDown() override { cSystemPath = salvato; }

    QString comune(TTabellaRiferimentoForm &f) const
    {
        const QModelIndex i = f.griglia->currentIndex();
        return f.griglia->model()->index(i.row(), 1).data().toString();
    }
    bool visibile(TTabellaRiferimentoForm &f) const
    {
        return f.griglia->viewport()->rect().intersects(f.griglia->visualRect(f.griglia->currentIndex()));
    }

    QTemporaryDir tmp;
    QString salvato;
    ScriptedUserInteraction user;
    ReferenceTables tabelle;
};

} // namespace

TEST_F(FinestreTabelle, ComuniRicercaModificaAppendiEChiudi)
{
    TabellaRiferimento tabella = TabellaComuni(tabelle, tmp.path());
    TTabellaComuniForm f(tabella);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Tabella comuni e C.A.P.");
    QStringList intestazioni;
    for (int c = 0; c < f.griglia->model()->columnCount(); ++c)
        intestazioni << f.griglia->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(intestazioni, (QStringList{"Codice", "Comune", "Provincia", "C.A.P."}));

    // Typing ROM, in any case, moves the grid to the first municipality beginning so.
    QTest::keyClicks(f.cxTextEditRICERCAVELOCE, "rom");
    EXPECT_EQ(f.cxTextEditRICERCAVELOCE->text(), "ROM");
    const QString primoRom = comune(f);
    EXPECT_TRUE(primoRom.startsWith("ROM")) << primoRom.toStdString();
    EXPECT_TRUE(visibile(f));
    const int riga = f.griglia->currentIndex().row();
    EXPECT_EQ(f.griglia->model()->index(riga - 1, 1).data().toString().left(3) == "ROM", false);
    EXPECT_EQ(f.griglia->selectionModel()->selectedIndexes().size(), 1);
    QTest::keyClicks(f.cxTextEditRICERCAVELOCE, "A");
    EXPECT_EQ(comune(f), "ROMA");
    // Nothing begins so: the grid stays.
    QTest::keyClicks(f.cxTextEditRICERCAVELOCE, "QQ");
    EXPECT_EQ(comune(f), "ROMA");
    // Cleared: back to the first municipality.
    f.cxTextEditRICERCAVELOCE->selectAll();
    QTest::keyClick(f.cxTextEditRICERCAVELOCE, Qt::Key_Backspace);
    EXPECT_EQ(f.griglia->currentIndex().row(), 0);
    QTest::keyClicks(f.cxTextEditRICERCAVELOCE, "forl");
    QTest::sendKeyEvent(QTest::Click, f.cxTextEditRICERCAVELOCE, Qt::Key_Igrave, QStringLiteral("ì"),
                        Qt::NoModifier);
    EXPECT_EQ(comune(f), "FORLÌ");

    // A suppressed municipality in silver, the others not.
    ClientDataSet &ds = tabella.dataSet();
    int soppresso = -1, corrente = -1;
    for (int r = 0; r < ds.recordCount() && (soppresso < 0 || corrente < 0); ++r)
        (ComuneSoppresso(ds, ds.bookmarkAt(r)) ? soppresso : corrente) = r;
    ASSERT_GE(soppresso, 0);
    auto *m = f.griglia->model();
    EXPECT_EQ(m->index(soppresso, 1).data(Qt::ForegroundRole).value<QColor>(), kColoreSoppresso);
    EXPECT_FALSE(m->index(corrente, 1).data(Qt::ForegroundRole).isValid());
    EXPECT_TRUE(m->flags(m->index(soppresso, 1)) & Qt::ItemIsEditable); // still editable

    // Typing into the grid: the postcode of ROMA, then Enter moves on to the next cell; the
    // province is typed in upper case.
    f.cxTextEditRICERCAVELOCE->clear();
    QTest::keyClicks(f.cxTextEditRICERCAVELOCE, "ROMA");
    const int roma = f.griglia->currentIndex().row();
    ASSERT_EQ(comune(f), "ROMA");
    f.griglia->setFocus();
    f.griglia->setCurrentIndex(m->index(roma, 3));
    QTest::keyClick(f.griglia, '0'); // opens the cell's editor with the key
    ASSERT_NE(QApplication::focusWidget(), f.griglia);
    QTest::keyClicks(QApplication::focusWidget(), "0199");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents(); // the editor closes from the event loop
    EXPECT_EQ(f.griglia->currentIndex(), m->index(roma + 1, 0));
    f.griglia->setCurrentIndex(m->index(roma, 2));
    QTest::keyClick(f.griglia, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "rm");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // Enter outside an editor moves on as well.
    QTest::keyClick(f.griglia, Qt::Key_Return);
    EXPECT_EQ(f.griglia->currentIndex(), m->index(roma + 1, 0));
    ASSERT_TRUE(ds.locate("COMUNE", {Value("ROMA")}));
    EXPECT_EQ(ds.value("CAP").toString(), "00199");
    EXPECT_EQ(ds.value("PROVINCIA").toString(), "RM");
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    // Ctrl+Ins asks, Annulla preselected; on OK a new municipality is current.
    const int prima = ds.recordCount();
    user.answers = {MessageButton::Ok};
    QTest::keyClick(f.griglia, Qt::Key_Insert, Qt::ControlModifier);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Inserire un nuovo comune?");
    EXPECT_EQ(ds.recordCount(), prima + 1);
    EXPECT_EQ(comune(f), "Nuovo comune ...");
    // Ctrl+Del on it, declined.
    QTest::keyClick(f.griglia, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(user.messages.back().text, "Eliminare dalla tabella il comune\r\nNuovo comune ...?");
    EXPECT_EQ(ds.recordCount(), prima + 1);

    // Escape closes and writes the table in binary form.
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(binario(tmp.filePath("COMUNI.CDS")));
    ClientDataSet letto;
    loadFromFile(letto, tmp.filePath("COMUNI.CDS"));
    EXPECT_EQ(letto.recordCount(), prima + 1);
    ASSERT_TRUE(letto.locate("COMUNE", {Value("ROMA")}));
    EXPECT_EQ(letto.value("CAP").toString(), "00199");
    // The drop-downs know the new municipality.
    EXPECT_TRUE(tabelle.ClientDataSetCOMUNIFORLOOKUP().locate("COMUNE", {Value("Nuovo comune ...")}));
}

TEST_F(FinestreTabelle, UfficiChiusiSenzaModificheSonoRiscrittiInBinario)
{
    ASSERT_FALSE(binario(tmp.filePath("UFFICI.CDS")));
    TabellaRiferimento tabella = TabellaUffici(tabelle, tmp.path());
    TTabellaUfficiForm f(tabella);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), "Tabella degli Uffici delle Entrate");
    EXPECT_EQ(f.cxButtonOK->text(), "Chiudi");
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(binario(tmp.filePath("UFFICI.CDS")));
}

TEST_F(FinestreTabelle, BancheVuotePoiUnaBancaAggiuntaEScritta)
{
    TabellaBanche tabella(nullptr, false);
    QString errore;
    ASSERT_TRUE(tabella.Apri(&errore)) << errore.toStdString();
    TTabellaBancheForm f(tabella, &tabelle);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), "Tabella delle banche");
    EXPECT_FALSE(f.cxButtonOK->isVisible());
    EXPECT_EQ(f.cxButtonANNULLA->text(), "Chiudi");
    EXPECT_FALSE(f.dettaglio->isEnabled());
    EXPECT_EQ(f.dettaglio->title(),
              "Nessuna banca inserita. Utilizzare il tasto destro del mouse per aggiungere una nuova banca");

    user.answers = {MessageButton::Ok};
    QTest::keyClick(f.cxDBTreeList1, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(user.texts(), QStringList{"Inserire una nuova banca?"});
    EXPECT_TRUE(f.cxDBTextEditDESCRIZIONE->hasFocus()); // the new bank's name comes next
    EXPECT_TRUE(f.dettaglio->isEnabled());
    EXPECT_EQ(f.dettaglio->title(), "Dati della banca selezionata");
    EXPECT_EQ(f.cxDBTextEditDESCRIZIONE->text(), "Nuova banca");

    auto digita = [](QLineEdit *e, const QString &testo) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    };
    digita(f.cxDBTextEditDESCRIZIONE, "Banca del Tirreno");
    digita(f.cxDBTextEditIBAN, "it60x0542811101000000123456");
    digita(f.cxDBTextEditCIN, "x");
    // The agency is a municipality of the table; leaving it fills its province. The keys go
    // through the window, so that the completion list takes them while it is open: Enter closes
    // it, Enter again moves on.
    f.cxDBLookupComboBoxAGENZIAF23->setFocus();
    f.cxDBLookupComboBoxAGENZIAF23->lineEdit()->selectAll();
    for (char c : {'P', 'I', 'S', 'A'})
        QTest::keyClick(f.windowHandle(), c);
    QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    if (f.cxDBLookupComboBoxAGENZIAF23->hasFocus())
        QTest::keyClick(f.windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(f.cxDBLookupComboBoxAGENZIAF23->hasFocus());
    EXPECT_EQ(f.cxDBTextEditPROVINCIAF23->text(), "PI");
    EXPECT_EQ(f.cxDBTreeList1->model()->index(0, 0).data().toString(), "Banca del Tirreno");

    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    ASSERT_TRUE(binario(tmp.filePath("BANCHE.CDS")));
    ClientDataSet letto;
    loadFromFile(letto, tmp.filePath("BANCHE.CDS"));
    ASSERT_EQ(letto.recordCount(), 1);
    EXPECT_EQ(letto.value("DESCRIZIONE").toString(), "Banca del Tirreno");
    EXPECT_EQ(letto.value("IBAN").toString(), "IT60X0542811101000000123456");
    EXPECT_EQ(letto.value("CIN").toString(), "X");
    EXPECT_EQ(letto.value("AGENZIAF23").toString(), "PISA");
    EXPECT_EQ(letto.value("PROVINCIAF23").toString(), "PI");
}

TEST(MenuTabelle, LeVociDelleTabelleDiSistemaApronoLeLoroFinestre)
{
    TempSettings settings;
    ProgramData installazione{settings.root(), false};
    ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
    ScriptedUserInteraction user;
    AppController app;
    ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
    InstallaFinestraTabellaBanche([&app](TabellaBanche &t) { MostraTabellaBanche(t, &app.tabelle()); });
    TMainForm w{app};
    w.show();
    QStringList titoli;
    auto chiudi = [&titoli](QDialog *d) {
        titoli << d->windowTitle();
        QTest::keyClick(d, Qt::Key_Escape);
    };
    QuandoAperto<TTabellaComuniForm>(chiudi);
    w.azione("Tabella dei comuni ...")->trigger();
    QuandoAperto<TTabellaUfficiForm>(chiudi);
    w.azione("Tabella dei codici ufficio ...")->trigger();
    QuandoAperto<TTabellaBancheForm>(chiudi);
    w.azione("Tabella delle banche (F23) ...")->trigger();
    InstallaFinestraTabellaBanche({});
    EXPECT_EQ(titoli, (QStringList{"Tabella comuni e C.A.P.", "Tabella degli Uffici delle Entrate",
                                   "Tabella delle banche"}));
    EXPECT_TRUE(user.messages.empty()) << user.texts().join("|").toStdString();
    // Every window closed wrote its table back in binary form.
    for (const char *f : {"COMUNI.CDS", "UFFICI.CDS", "BANCHE.CDS"})
        EXPECT_TRUE(binario(QDir(cSystemPath).filePath(f))) << f;
    w.close();
}
