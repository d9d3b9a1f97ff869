// "Importa pratica da file RLI ..." as the user meets it: the main window creates the pratica,
// the editor asks for the file, the two pages are driven through their real widgets (the tick
// boxes, the contract type, ctrl-clicks on the grids, the buttons, Esc) and what reached the
// pratica and its editor is checked.
#include "fotografia.h"
#include "praticherli.h"
#include "programdata.h"
#include "quandoaperto.h"
#include "scripteduserinteraction.h"
#include "tempsettings.h"

#include "platform/clientdataset.h"
#include "shell/appcontroller.h"
#include "shell/servizi.h"
#include "shell/ui/mainform.h"
#include "shell/ui/praticaform.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/importarli.h"
#include "telematic/servizitelematici.h"
#include "telematic/ui/importadafilerliform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Runs the whole program on a temporary installation, with the file choice and the messages
// scripted. The tests call importa with the steps to perform in the wizard and then look at the
// pratiche of the controller and at the editor inside the main window.
class FinestraImportazioneRLI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        // The controller must have started before its tables are handed to the telematic services
        // below.
        ASSERT_TRUE(app.Avvia()) << user.texts().join("|").toStdString();
        InstallaServiziTelematici();
        InstallaTabelleServiziTelematici(&app.tabelle());
        InstallaFinestraImportazioneFileRLI(MostraImportazioneFileRLI);
        w.resize(1100, 760);
        w.show();
        QApplication::processEvents();
        // Messages from the start are dropped, so that the tests find only those of the import.
        user.messages.clear();
    }
    void TearDown() override
    {
        // With the modified flag cleared, closing the main window finds no changed pratica to ask
        // the user about.
        for (Pratica *p : app.pratiche())
            p->setPraticaModificata(false);
        w.close();
        QApplication::processEvents();
        InstallaFinestraImportazioneFileRLI({});
        // The tables belong to app, which is destroyed after this method: the services must not
        // keep a pointer to them.
        InstallaTabelleServiziTelematici(nullptr);
        qv::servizi() = prima_;
    }

    // The entry of the File menu with the RLI file the user picks; the window is handled by azione.
    void importa(const char *golden, std::function<void(TImportaDaFileRLIForm *)> azione)
    {
        const QString file = QDir(cTempPath).filePath(QString::fromLatin1(golden));
        // QFile::copy does not overwrite, and one test imports the same file twice.
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_FIXTURES_DIR "/rli/") + QLatin1String(golden), file));
        // Queued for the program's own file request, which the scripted user answers with it.
        user.fileNames.push_back(file);
        // Reset at each call, so that a second import in the same test cannot pass on the window
        // opened by the first.
        aperta = false;
        // The action is captured by value, so the callback holds its own copy whenever it runs.
        QuandoAperto<TImportaDaFileRLIForm>([this, azione](TImportaDaFileRLIForm *d) {
            aperta = true;
            azione(d);
        });
        w.azione("Importa pratica da file RLI ...")->trigger();
        // Lets the events posted by the command be handled before the caller checks the result.
        QApplication::processEvents();
    }

    static void clic(QWizard *d, QWizard::WizardButton b)
    {
        QAbstractButton *pulsante = d->button(b);
        // A click on a disabled button does nothing and the failure would show up much later. A
        // failed assertion leaves only this helper, so the calling steps go on.
        ASSERT_TRUE(pulsante->isVisible() && pulsante->isEnabled()) << pulsante->text().toStdString();
        QTest::mouseClick(pulsante, Qt::LeftButton);
    }
    static void ctrlClic(QTableView *v, int riga)
    {
        // Ctrl flips the clicked row and leaves the rest of the selection as it is. The click goes
        // to the viewport because visualRect gives its coordinates in that widget.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          v->visualRect(v->model()->index(riga, 0)).center());
    }
    // Reads one column as displayed, from the first row to the last, so comparing the list checks
    // the order as well as the content.
    static QStringList righe(QTableView *v, int colonna = 0)
    {
        QStringList r;
        for (int i = 0; i < v->model()->rowCount(); ++i)
            r << v->model()->index(i, colonna).data().toString();
        return r;
    }
    static QStringList selezionate(QTableView *v)
    {
        QStringList r;
        // Only rows chosen in full are counted, and they are named by their first column in grid
        // order, not in the order of the clicks.
        for (int i = 0; i < v->model()->rowCount(); ++i)
            if (v->selectionModel()->isRowSelected(i, {}))
                r << v->model()->index(i, 0).data().toString();
        return r;
    }
    // Null when no editor is open, which one test relies on.
    TPraticaForm *editor() const { return w.findChild<TPraticaForm *>(); }

    // The order of these members matters: installazione needs the root of settings, and w needs
    // app. They are destroyed in reverse, so the window goes before its controller.
    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    AppController app;
    TMainForm w{app};
    bool aperta = false;

private:
    // Copied while the fixture is constructed, hence before SetUp installs the telematic services.
    Servizi prima_ = qv::servizi();
};

} // namespace

TEST_F(FinestraImportazioneRLI, NoTickStopsOnTheFirstPageAndOnlyTheAttachmentLeavesThePage2Empty)
{
    importa("intermediario_s1_allegato.RLI", [this](TImportaDaFileRLIForm *d) {
        EXPECT_EQ(d->windowTitle(), "Importa da file RLI");
        EXPECT_EQ(d->currentId(), TImportaDaFileRLIForm::PaginaQuadri);
        EXPECT_EQ(d->currentPage()->title(), "Quadri Modello RLI");
        EXPECT_EQ(d->currentPage()->subTitle(), "Selezione quadri da importare nella pratica");
        EXPECT_EQ(d->buttonText(QWizard::NextButton), "&Avanti");
        EXPECT_EQ(d->buttonText(QWizard::BackButton), "&Indietro");
        EXPECT_EQ(d->buttonText(QWizard::FinishButton), "&Fine");
        EXPECT_EQ(d->buttonText(QWizard::CancelButton), "&Annulla");
        EXPECT_FALSE(d->button(QWizard::HelpButton)->isVisible());
        // S1 offers three contract types, the first chosen.
        QComboBox *tipo = d->cxDBComboBoxTIPOCONTRATTO;
        EXPECT_EQ(tipo->count(), 3);
        EXPECT_EQ(tipo->currentText(), "LOCAZIONE DI POSTO AUTO O BOX");
        Fotografa(*d, "importarli-quadri");
        for (QCheckBox *c : {d->cxCheckBoxQUADROA, d->cxCheckBoxLOCATORI, d->cxCheckBoxCONDUTTORI,
                             d->cxCheckBoxIMMOBILI, d->cxCheckBoxALLEGATI}) {
            EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
            // The click lands 8 pixels from the left edge, on the box itself: the middle of a
            // stretched check box can lie beyond its label, where a click has no effect.
            QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
            EXPECT_FALSE(c->isChecked()) << c->text().toStdString();
        }
        clic(d, QWizard::NextButton);
        EXPECT_EQ(d->currentId(), TImportaDaFileRLIForm::PaginaQuadri) << "the page stays";
        EXPECT_EQ(user.texts().last(),
                  "Impossibile continuare. Selezionare almeno una delle opzioni disponibili.");

        QTest::mouseClick(d->cxCheckBoxALLEGATI, Qt::LeftButton, {},
                          QPoint(8, d->cxCheckBoxALLEGATI->height() / 2));
        clic(d, QWizard::NextButton);
        ASSERT_EQ(d->currentId(), TImportaDaFileRLIForm::PaginaDati);
        EXPECT_EQ(d->currentPage()->subTitle(), "Selezione dei dati da importare nella pratica");
        // A group of the second page is shown only if its part was ticked on the first; with the
        // attachment alone none of the three appears.
        EXPECT_FALSE(d->dxLayoutGroupLOCATORI->isVisible());
        EXPECT_FALSE(d->dxLayoutGroupCONDUTTORI->isVisible());
        EXPECT_FALSE(d->dxLayoutGroupIMMOBILI->isVisible());
        clic(d, QWizard::FinishButton);
    });
    EXPECT_TRUE(aperta);
    EXPECT_EQ(user.texts().last(), "Importazione terminata.");
    // Fatal, because the next line takes the first pratica by reference.
    ASSERT_EQ(app.pratiche().size(), 1u);
    Pratica &p = *app.pratiche()[0];
    // The helper returns the attachment in base64, so it is decoded to get the size that the saved
    // PDF must have.
    EXPECT_EQ(QFile(QDir(p.cArchivioPath).filePath("$RLI$-001-RLI2024A.PDF")).size(),
              QByteArray::fromBase64(AllegatoRLIIntermediario()).size());
    // Only the attachment: the pratica keeps its own general data and has no other rows.
    EXPECT_TRUE(p.ClientDataSetSOGGETTI.isEmpty());
    EXPECT_TRUE(p.ClientDataSetIMMOBILI.isEmpty());
    EXPECT_TRUE(p.ClientDataSetCRONOLOGIA.isEmpty());
    // The wizard proposed "LOCAZIONE DI POSTO AUTO O BOX", but that choice is not carried over
    // when only the attachment is ticked.
    EXPECT_EQ(p.ClientDataSetDATI.value("TIPOCONTRATTO").toString(), "LOCAZIONE AD USO ABITATIVO");
    // The working folder of the import must be gone once the wizard has finished.
    EXPECT_FALSE(QFileInfo::exists(QDir(cTempPath).filePath(kCartellaImportazioneRLI)));
}

TEST_F(FinestraImportazioneRLI, CtrlClickedRowsAndTheContractTypeReachTheEditor)
{
    importa("cinque_locatori_l1.RLI", [this](TImportaDaFileRLIForm *d) {
        QComboBox *tipo = d->cxDBComboBoxTIPOCONTRATTO;
        ASSERT_EQ(tipo->count(), 4);
        // The wheel over the open list and a click would do the same: the keyboard picks.
        tipo->setFocus();
        // Moves from the type chosen at the start to another one, so that the value found later in
        // the pratica can only come from this choice.
        QTest::keyClick(tipo, Qt::Key_Down);
        EXPECT_EQ(tipo->currentText(), "LOCAZIONE AD USO ABITATIVO AGEVOLATA");
        clic(d, QWizard::NextButton);
        ASSERT_EQ(d->currentId(), TImportaDaFileRLIForm::PaginaDati);
        QTableView *locatori = d->cxGridLOCATORI, *conduttori = d->cxGridCONDUTTORI,
                   *immobili = d->cxGridIMMOBILI;
        EXPECT_EQ(righe(locatori), (QStringList{"AMATO", "BRUNO", "COLOMBO", "DE LUCA", "ESPOSITO"}));
        EXPECT_EQ(righe(conduttori), (QStringList{"FERRARI", "GALLI SERVIZI S.R.L."}));
        EXPECT_EQ(righe(immobili, 1), (QStringList{"BOLZANO .BOZEN.", "BOLZANO .BOZEN.", "BOLZANO .BOZEN.",
                                                   "MERANO .MERAN.", "NATURNO .NATURNS."}));
        // Columns 1, 4 and 6 describe the same five rows. The last one, "55" in NATURNO with no
        // category, is the land parcel left out below.
        EXPECT_EQ(righe(immobili, 4), (QStringList{"123/4", "123/4", "123", "123", "55"}));
        EXPECT_EQ(righe(immobili, 6), (QStringList{"A/2", "C/6", "C/2", "C/6", ""}));
        // Every row of the shown grids is chosen at first.
        EXPECT_EQ(selezionate(locatori), righe(locatori));
        // The properties are counted rather than compared by name.
        EXPECT_EQ(selezionate(immobili).size(), 5);
        Fotografa(*d, "importarli-dati");
        // BRUNO and DE LUCA left out, the company tenant too, the land parcel as well.
        ctrlClic(locatori, 1);
        // Rows count from 0, and deselecting does not remove them: after BRUNO at 1 is left out,
        // DE LUCA is still at 3.
        ctrlClic(locatori, 3);
        ctrlClic(conduttori, 1);
        ctrlClic(immobili, 4);
        EXPECT_EQ(selezionate(locatori), (QStringList{"AMATO", "COLOMBO", "ESPOSITO"}));
        clic(d, QWizard::FinishButton);
    });
    EXPECT_TRUE(aperta);
    EXPECT_EQ(user.texts().last(), "Importazione terminata.");
    ASSERT_EQ(app.pratiche().size(), 1u);
    Pratica &p = *app.pratiche()[0];
    EXPECT_EQ(p.ClientDataSetDATI.value("TIPOCONTRATTO").toString(), "LOCAZIONE AD USO ABITATIVO AGEVOLATA");
    // Ticked by default, the general data come along with the chosen type: the start date and the
    // flag are read from the file.
    EXPECT_TRUE(p.ClientDataSetDATI.value("COMUNETENSIONE").toBool());
    EXPECT_EQ(p.ClientDataSetDATI.value("DALGIORNO").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.recordCount(), 1);
    EXPECT_EQ(p.ClientDataSetCRONOLOGIA.value("TIPOADEMPIMENTO").toString(),
              "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");

    // The editor shows them: the lessors' page, then the properties with their shares.
    TPraticaForm *e = editor();
    ASSERT_NE(e, nullptr);
    // Lessors and tenants share one grid: each link changes what it shows, so the same pointer is
    // read again after moving to the tenants.
    e->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    auto *soggetti = e->findChild<QTableView *>("cxGridSOGGETTI");
    ASSERT_NE(soggetti, nullptr);
    EXPECT_EQ(righe(soggetti), (QStringList{"AMATO", "COLOMBO", "ESPOSITO"}));
    e->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    EXPECT_EQ(righe(soggetti), QStringList{"FERRARI"});
    e->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    auto *griglia = e->findChild<QTableView *>("cxGridIMMOBILI");
    ASSERT_NE(griglia, nullptr);
    // Five properties in the file less the one deselected.
    EXPECT_EQ(griglia->model()->rowCount(), 4);
    // QUOTE names the lessors by IDUNICO, so the ids are first collected by surname. Both walks
    // use clones instead of the datasets that the open editor works with.
    auto locatori = p.ClientDataSetSOGGETTI.clone(false);
    QHash<QString, QString> id;
    for (locatori->first(); !locatori->eof(); locatori->next())
        id.insert(locatori->value("COGNOME-RAGSOC").toString(), locatori->value("IDUNICO").toString());
    auto immobili = p.ClientDataSetIMMOBILI.clone(false);
    immobili->first();
    // Each lessor has one line with id, tab and share, and the last line is ended too. The shares
    // stay as in the file: the three chosen lessors keep 20,00 each, 60 in all, and the part of
    // the two left out is not spread over them.
    EXPECT_EQ(immobili->value("QUOTE").toString(),
              id["AMATO"] + "\t20,00\r\n" + id["COLOMBO"] + "\t20,00\r\n" + id["ESPOSITO"] + "\t20,00\r\n");
    // The readable form separates the names with a space and a line break but has nothing after
    // the last one, unlike QUOTE.
    EXPECT_EQ(immobili->value("QUOTETESTO").toString(),
              "AMATO CARLA (20,00%) \r\nCOLOMBO LUCA (20,00%) \r\nESPOSITO GENNARO (20,00%)");
}

TEST_F(FinestraImportazioneRLI, AnnullaAndEscCloseTheNewPratica)
{
    // Cancelling on the first page must undo what the menu command did before the wizard opened,
    // namely creating the pratica and its editor.
    importa("prima_registrazione_l1.RLI", [](TImportaDaFileRLIForm *d) { clic(d, QWizard::CancelButton); });
    EXPECT_TRUE(aperta);
    EXPECT_TRUE(app.pratiche().empty()) << "the new pratica is closed";
    // processEvents does not carry out deletions requested with deleteLater, so they are forced
    // here; otherwise a closed editor could still be found among the window's children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(user.texts().contains("Importazione terminata."));

    // Esc on the second page, after going back and forth.
    importa("prima_registrazione_l1.RLI", [](TImportaDaFileRLIForm *d) {
        clic(d, QWizard::NextButton);
        clic(d, QWizard::BackButton);
        EXPECT_EQ(d->currentId(), TImportaDaFileRLIForm::PaginaQuadri);
        clic(d, QWizard::NextButton);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    // importa cleared the flag, so this speaks of the second wizard.
    EXPECT_TRUE(aperta);
    EXPECT_TRUE(app.pratiche().empty());

    // A file that is refused: the message, no window, the pratica closed.
    const QString rotto = QDir(cTempPath).filePath("rotto.RLI");
    // Well-formed XML with a header but no document element: the refusal comes from the content,
    // not from a syntax error.
    QFile f(rotto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<loc:Fornitura xmlns:loc=\"urn:loc\"><loc:Intestazione/></loc:Fornitura>");
    // Closing writes the buffered text to disk before the program reads the file.
    f.close();
    // The menu entry is triggered directly instead of through importa, which copies a fixture and
    // waits for a wizard that must not open here.
    user.fileNames.push_back(rotto);
    // Cleared so that the last message can only be the one of this refusal.
    user.messages.clear();
    w.azione("Importa pratica da file RLI ...")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(app.pratiche().empty());
    // Fatal, because last() on an empty list is not allowed.
    ASSERT_FALSE(user.messages.empty());
    EXPECT_TRUE(user.texts().last().contains("manca l'elemento \"loc:Documento\""))
        << user.texts().last().toStdString();
}
