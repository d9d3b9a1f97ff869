// The intermediaries table window and the on-behalf dialog, driven through their widgets: from
// the main window's menu and from the editor's delegate button, checked in what was saved.
#include "installazionedelegati.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/ui/mainform.h"
#include "shell/ui/praticaform.h"
#include "store/settaggi.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/invioterzi.h"
#include "telematic/servizitelematici.h"
#include "telematic/ui/datiinviocontoterziform.h"
#include "telematic/ui/tabelladelegatiform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using qvtest::PraticaBuilder;

namespace
{

// Runs `azione` on the modal window of type W once it is open (it opens inside exec()).
template <typename W> void quandoAperto(std::function<void(W &)> azione, int tentativi = 50)
{
    QTimer::singleShot(20, [azione, tentativi] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w) {
            ASSERT_GT(tentativi, 0) << "the window did not open";
            quandoAperto<W>(azione, tentativi - 1);
            return;
        }
        azione(*w);
    });
}

void digita(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Tab);
}

void clicRiga(QTableView *g, int riga)
{
    const QRect r = g->visualRect(g->model()->index(riga, 0));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
}

// Screenshots for a look under Xvfb: QV_SCREENSHOTS=<folder>.
void foto(QWidget &w, const char *nome)
{
    const QString cartella = qEnvironmentVariable("QV_SCREENSHOTS");
    if (cartella.isEmpty())
        return;
    QDir().mkpath(cartella);
    QApplication::processEvents();
    w.grab().save(cartella + "/" + QString::fromLatin1(nome) + ".png");
}

// The table opened for maintenance, in its window on screen.
struct Finestra {
    Finestra()
    {
        QString errore;
        EXPECT_TRUE(tabella.Apri(&errore)) << errore.toStdString();
        form = std::make_unique<TTabellaDelegatiForm>(tabella);
        form->show();
        QApplication::processEvents();
    }
    TabellaDelegati tabella{nullptr, true, false};
    std::unique_ptr<TTabellaDelegatiForm> form;
};

class FinestraDelegati : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallaServiziTelematici();
        InstallaFinestraTabellaDelegati(MostraTabellaDelegati);
        InstallaFinestraInvioContoTerzi(MostraInvioContoTerzi);
        inst.scriviDelegati({{{"COGNOME", "ROSSI"},
                              {"NOME", "MARIO"},
                              {"CODFIS", "RSSMRA80A01H501U"},
                              {"NATURA", "PERSONA FISICA"},
                              {"CREDENZIALIPROTETTE", true}},
                             {{"COGNOME", "BIANCHI"},
                              {"NOME", "ANNA"},
                              {"CODFIS", "BNCNNA70A41F205X"},
                              {"NATURA", "PERSONA FISICA"},
                              {"CREDENZIALIPROTETTE", true}}});
    }
    std::unique_ptr<ClientDataSet> salvato(const char *cognome)
    {
        auto ds = inst.leggiDelegati();
        EXPECT_TRUE(ds->locate("COGNOME", {Value(cognome)})) << cognome;
        return ds;
    }
    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
};

} // namespace

TEST_F(FinestraDelegati, FromTheMenuEditsAreKeptEvenWithAnnulla)
{
    AppController app;
    TMainForm w{app};
    ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
    w.show();
    const QDate oggi = QDate::currentDate();
    user.textAnswers = {QString("90")};
    bool visto = false;
    quandoAperto<TTabellaDelegatiForm>([&](TTabellaDelegatiForm &f) {
        visto = true;
        EXPECT_EQ(f.windowTitle(), "Tabella soggetti delegati/intermediari");
        EXPECT_EQ(f.cxGrid1->model()->headerData(2, Qt::Horizontal).toString(), "Codice fiscale");
        clicRiga(f.cxGrid1, 1); // ROSSI, after BIANCHI
        EXPECT_EQ(f.cxDBTextEditCOGNOME->text(), "ROSSI");
        digita(f.cxDBTextEditCOGNOME, "ROSSINI");
        digita(f.cxDBTextEditUSERNAME, "UTENTE7");
        digita(f.cxTextEditPIN, "4711");
        EXPECT_EQ(f.cxTextEditPIN->echoMode(), QLineEdit::Password);
        QTest::mouseClick(f.cxDBCheckBoxAUTENTICA, Qt::LeftButton);
        QTest::mouseClick(f.cxButtonCALCOLASCADENZA, Qt::LeftButton);
        EXPECT_EQ(f.cxDBDateEditSCADENZAPWD->text(), oggi.addDays(90).toString("dd/MM/yyyy"));
        foto(f, "tabella-delegati");
        QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    });
    w.azione("Tabella degli intermediari/delegati ...")->trigger();
    ASSERT_TRUE(visto);
    auto ds = salvato("ROSSINI");
    EXPECT_EQ(ds->value("ENTRATEL_USERNAME").toString(), "UTENTE7");
    EXPECT_TRUE(ds->value("Q7V4AUTENTICA").toBool());
    EXPECT_EQ(ds->value("DDDISCA_PWD_ENTRATEL").toDate(), oggi.addDays(90));
    EXPECT_TRUE(CredentialVault::isReference(ds->value(kCampoPin).toString()));
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "4711");
    w.close();
}

TEST_F(FinestraDelegati, TypedSecretsStayWithTheirRecordWhenTheUserMovesOn)
{
    Finestra w;
    TTabellaDelegatiForm &f = *w.form;
    clicRiga(f.cxGrid1, 0); // BIANCHI
    f.cxTextEditPASSWORD->setFocus();
    QTest::keyClicks(f.cxTextEditPASSWORD, "Ambiente-B");
    clicRiga(f.cxGrid1, 1); // moving on, without Enter
    EXPECT_EQ(f.cxDBTextEditCOGNOME->text(), "ROSSI");
    EXPECT_EQ(f.cxTextEditPASSWORD->text(), "") << "ROSSI has none";
    clicRiga(f.cxGrid1, 0);
    EXPECT_EQ(f.cxTextEditPASSWORD->text(), "Ambiente-B");
    // The wheel over the grid moves on while the focus stays in the edit.
    f.cxTextEditPIN->setFocus();
    QTest::keyClicks(f.cxTextEditPIN, "PIN-B");
    QWheelEvent giu(QPointF(10, 10), f.cxGrid1->viewport()->mapToGlobal(QPointF(10, 10)), {}, {0, -120},
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.cxGrid1->viewport(), &giu);
    ASSERT_EQ(f.cxDBTextEditCOGNOME->text(), "ROSSI");
    EXPECT_EQ(f.cxTextEditPIN->text(), "");
    QTest::keyClicks(f.cxTextEditPIN, "PIN-R");
    f.close(); // the close box
    EXPECT_FALSE(f.isVisible());
    auto ds = salvato("BIANCHI");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAmbiente).value(), "Ambiente-B");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "PIN-B");
    ds = salvato("ROSSI");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "PIN-R");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAmbiente).value(), "");
}

TEST_F(FinestraDelegati, NaturaChangesTheIdentityGroupAndTheMenuAppendsAndDeletes)
{
    Finestra w;
    TabellaDelegati &t = w.tabella;
    TTabellaDelegatiForm &f = *w.form;
    EXPECT_EQ(f.etichettaCOGNOME->text(), "Cognome:");
    EXPECT_TRUE(f.cxDBTextEditNOME->isVisible());
    EXPECT_EQ(f.cxDBTextEditCOGNOME->width(), 230);
    f.cxDBComboBoxNATURA->setFocus();
    QTest::keyClick(f.cxDBComboBoxNATURA, Qt::Key_Down);
    EXPECT_EQ(t.ClientDataSetDELEGATI.value("NATURA").toString(), "PERSONA NON FISICA");
    EXPECT_EQ(f.etichettaCOGNOME->text(), "Denominazione:");
    EXPECT_FALSE(f.cxDBTextEditNOME->isVisible());
    EXPECT_EQ(f.cxDBTextEditCOGNOME->width(), 460);
    foto(f, "tabella-delegati-denominazione");

    const QList<QAction *> voci = f.PopupMenu1->actions();
    ASSERT_EQ(voci.size(), 2);
    EXPECT_EQ(voci[0]->text(), "Appendi soggetto");
    EXPECT_EQ(voci[1]->text(), "Elimina soggetto");
    voci[0]->trigger();
    EXPECT_EQ(f.cxDBTextEditCOGNOME->text(), "Nuovo soggetto");
    EXPECT_EQ(f.etichettaCOGNOME->text(), "Cognome:");
    EXPECT_EQ(f.cxGrid1->model()->rowCount(), 3);
    user.answers = {MessageButton::Ok};
    voci[1]->trigger();
    EXPECT_EQ(f.cxGrid1->model()->rowCount(), 2);
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    EXPECT_EQ(inst.leggiDelegati()->recordCount(), 2);
    EXPECT_EQ(salvato("BIANCHI")->value("NATURA").toString(), "PERSONA NON FISICA");
}

TEST_F(FinestraDelegati, TheCertificateExpiryBecomesEditableOnADoubleClick)
{
    Finestra w;
    TTabellaDelegatiForm &f = *w.form;
    EXPECT_TRUE(f.cxDBDateEditSCADENZAAMBIENTE->isReadOnly());
    QTest::mouseDClick(f.cxDBDateEditSCADENZAAMBIENTE, Qt::LeftButton);
    EXPECT_FALSE(f.cxDBDateEditSCADENZAAMBIENTE->isReadOnly());
    digita(f.cxDBDateEditSCADENZAAMBIENTE, "31/12/2027");
    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    EXPECT_EQ(salvato("BIANCHI")->value("DDDISCA_AMBIENTE_SIC").toDate(), QDate(2027, 12, 31));
}

TEST_F(FinestraDelegati, OnBehalfDialogShowsOfficeZeroAndConfirmStoresBoth)
{
    Finestra w;
    TabellaDelegati &t = w.tabella;
    TTabellaDelegatiForm &f = *w.form;
    bool visto = false;
    quandoAperto<TDatiInvioContoTerziForm>([&](TDatiInvioContoTerziForm &d) {
        visto = true;
        EXPECT_EQ(d.windowTitle(), " Invio per conto di altri soggetti (studi associati, società ecc.)");
        EXPECT_EQ(d.cxTextEditSEDE->text(), "000");
        foto(d, "invio-conto-terzi");
        d.cxTextEditCODFIS->setFocus();
        QTest::keyClicks(d.cxTextEditCODFIS, "01234/567.890");
        EXPECT_EQ(d.cxTextEditCODFIS->text(), "01234567890") << "only letters and digits can be typed";
        QTest::mouseClick(d.cxButtonCONFERMA, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButtonCONTOTERZI, Qt::LeftButton);
    ASSERT_TRUE(visto);
    EXPECT_EQ(t.ClientDataSetDELEGATI.value("CODICEFISCALECONTOTERZI").toString(), "01234567890");
    EXPECT_EQ(t.ClientDataSetDELEGATI.value("SEDECONTOTERZI").toString(), "000");

    quandoAperto<TDatiInvioContoTerziForm>([](TDatiInvioContoTerziForm &d) {
        d.cxTextEditCODFIS->clear();
        QTest::mouseClick(d.cxButtonANNULLA, Qt::LeftButton);
    });
    QTest::mouseClick(f.cxButtonCONTOTERZI, Qt::LeftButton);
    EXPECT_EQ(t.ClientDataSetDELEGATI.value("CODICEFISCALECONTOTERZI").toString(), "01234567890")
        << "Annulla";
    QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
    EXPECT_EQ(salvato("BIANCHI")->value("SEDECONTOTERZI").toString(), "000");
}

TEST_F(FinestraDelegati, AccessWithoutPinTellsTheUserAndKeepsTheOthers)
{
    Finestra w;
    TTabellaDelegatiForm &f = *w.form;
    digita(f.cxDBTextEditUSERNAME, "UTENTE1");
    digita(f.cxTextEditPASSWORDACCESSO, "Accesso1");
    QTest::mouseClick(f.cxButtonENTRATEL, Qt::LeftButton);
    EXPECT_EQ(user.texts().last(),
              "Per accedere all'area Entratel è necessario specificare nome utente, password e pin.");
    EXPECT_TRUE(user.opened.empty());
    digita(f.cxTextEditPIN, "1111");
    QTest::mouseClick(f.cxButtonENTRATEL, Qt::LeftButton);
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].host(), "127.0.0.1");
    QTest::mouseClick(f.cxButtonANNULLA, Qt::LeftButton);
    auto ds = salvato("BIANCHI");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPasswordAccesso).value(), "Accesso1");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*ds, kCampoPin).value(), "1111");
}

TEST_F(FinestraDelegati, TheEditorsDelegateButtonFillsTheDelegateFields)
{
    PraticaBuilder b(1);
    b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 10));
    const QString tempSalvato = cTempPath;
    cTempPath = QFileInfo(b.cartella()).absolutePath();
    {
        TPraticaForm editor(b.apri());
        editor.resize(1100, 800);
        editor.show();
        editor.dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
        QApplication::processEvents();
        ClientDataSet &c = editor.pratica().ClientDataSetCRONOLOGIA;
        auto *pulsante = editor.findChild<QPushButton *>("cxDBButtonEdit1");
        ASSERT_NE(pulsante, nullptr);
        EXPECT_TRUE(pulsante->isVisible());
        bool visto = false;
        quandoAperto<TTabellaDelegatiForm>([&](TTabellaDelegatiForm &f) {
            visto = true;
            EXPECT_EQ(f.windowTitle(), "Selezione del soggetto delegato");
            clicRiga(f.cxGrid1, 1);
            QTest::mouseClick(f.cxButtonOK, Qt::LeftButton);
        });
        QTest::mouseClick(pulsante, Qt::LeftButton);
        ASSERT_TRUE(visto);
        EXPECT_EQ(c.state(), DataSetState::Browse) << "the editor posts the choice";
        EXPECT_EQ(c.value("DELEGACOGNOME").toString(), "ROSSI");
        EXPECT_EQ(c.value("DELEGANOME").toString(), "MARIO");
        EXPECT_EQ(c.value("DELEGACODFIS").toString(), "RSSMRA80A01H501U");
        EXPECT_TRUE(c.value("INTERMEDIARIOCOGNOME").toString().isEmpty());
        auto *cognome = qobject_cast<QLineEdit *>(editor.controllo(c, "DELEGACOGNOME"));
        ASSERT_NE(cognome, nullptr);
        EXPECT_EQ(cognome->text(), "ROSSI");
        EXPECT_TRUE(editor.pratica().lPraticaModificata());
        foto(editor, "editor-delegato");
        editor.pratica().setPraticaModificata(false);
    }
    cTempPath = tempSalvato;
}
