/*
 * Exercises the pratica editor window as a user would, then checks the controls, the datasets and
 * the recorded messages. A test builds an Ambiente, takes an editor from it, moves between pages
 * with dxNavBar1LinkClick and finds a control through the dataset and field it is bound to.
 * Questions are answered from a queue in a.user.answers, which has to be filled before the call
 * that asks, and what was asked is read back from a.user.messages. The editor's working folder
 * lives only as long as the window, so anything checked on disk has to be read before f is reset.
 */
#include "shell/ui/praticaform.h"

#include "ambiente.h"
#include "platform/ui/databinding.h"
#include "store/settaggi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Makes an edit on the pages it visits, closes with a Yes, then loads a second Pratica from the
// same folder and looks for the typed values there. A value that reached the control but not the
// dataset, or the dataset but not the file, fails in the second half.
TEST(PraticaForm, EveryPageShowsAndEditsItsRecordsAndTheEditsSurviveSaveAndReopen)
{
    Ambiente a;
    auto f = a.editor();
    f->resize(1100, 760);
    f->show();
    Pratica &p = f->pratica();

    // Pairs a navigation entry with the page it must open. Locatori and Conduttori share
    // PaginaSoggetti, so the page number alone cannot tell them apart; the switch below goes by
    // the entry and checks the party shown.
    const std::vector<std::pair<TPraticaForm::Voce, int>> pagine = {
        {TPraticaForm::VoceDatiGenerali, TPraticaForm::PaginaDatiGenerali},
        {TPraticaForm::VoceLocatori, TPraticaForm::PaginaSoggetti},
        {TPraticaForm::VoceConduttori, TPraticaForm::PaginaSoggetti},
        {TPraticaForm::VoceDatiCatastali, TPraticaForm::PaginaImmobili},
        {TPraticaForm::VoceCronologia, TPraticaForm::PaginaCronologia},
        {TPraticaForm::VoceVariabili, TPraticaForm::PaginaVariabili},
        {TPraticaForm::VoceContratto, TPraticaForm::PaginaContratto},
        {TPraticaForm::VoceAllegati, TPraticaForm::PaginaAllegati},
    };
    for (const auto &[voce, pagina] : pagine) {
        f->dxNavBar1LinkClick(voce);
        EXPECT_EQ(f->paginaCorrente(), pagina) << voce;
        switch (voce) {
        case TPraticaForm::VoceDatiGenerali:
            EXPECT_EQ(campo<QLineEdit>(*f, p.ClientDataSetDATI, "CANONE")->text(), "700,00");
            // Typed in lower case on purpose: the reopened pratica must hold "PISA", so the check
            // also covers the conversion to capitals.
            digita(campo<QLineEdit>(*f, p.ClientDataSetDATI, "LUOGOSTIPULA"), "pisa");
            // Day first and without leading zeros: 1/2/2020 must be stored as 1 February 2020, not
            // 2 January.
            digita(campo<QLineEdit>(*f, p.ClientDataSetDATI, "DALGIORNO"), "1/2/2020");
            break;
        case TPraticaForm::VoceLocatori:
            // The same control must show ROSSI here and BIANCHI under Conduttori, which proves
            // that the entry changes the records shown and not just the page.
            EXPECT_EQ(campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "COGNOME-RAGSOC")->text(), "ROSSI");
            digita(campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "NOME"), "Luigi");
            break;
        case TPraticaForm::VoceConduttori:
            EXPECT_EQ(campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "COGNOME-RAGSOC")->text(), "BIANCHI");
            digita(campo<QLineEdit>(*f, p.ClientDataSetSOGGETTI, "TELEFONO"), "050 123456");
            break;
        case TPraticaForm::VoceDatiCatastali:
            digita(campo<QLineEdit>(*f, p.ClientDataSetIMMOBILI, "MAPPALE"), "123");
            break;
        case TPraticaForm::VoceCronologia:
            EXPECT_EQ(campo<QLineEdit>(*f, p.ClientDataSetCRONOLOGIA, "DATAADEMPIMENTO")->text(),
                      "10/01/2021");
            digita(campo<QLineEdit>(*f, p.ClientDataSetCRONOLOGIA, "DATAVERSAMENTO"), "15/01/2021");
            break;
        case TPraticaForm::VoceVariabili:
            // A pratica without variables has no record to edit, so this step is skipped;
            // conVariabili below carries the same condition over to the check after reopening.
            if (!p.ClientDataSetVARIABILI.isEmpty()) {
                auto *m = campo<QPlainTextEdit>(*f, p.ClientDataSetVARIABILI, "TESTO");
                m->setPlainText("bonifico");
                // Setting the text from code leaves the Qt document marked as unmodified, so the
                // flag is raised by hand to match the state after real typing.
                m->document()->setModified(true);
            }
            break;
        case TPraticaForm::VoceContratto:
            digita(campo<QLineEdit>(*f, p.ClientDataSetCONTRATTO, "DESCRIZIONE"), "titolo nuovo");
            break;
        default:
            break;
        }
    }
    EXPECT_FALSE(f->isHidden());
    const bool conVariabili = !p.ClientDataSetVARIABILI.isEmpty();

    // The answer is queued first because close() asks its question and takes the answer before it
    // returns.
    a.user.answers.push_back(MessageButton::Yes);
    EXPECT_TRUE(f->close());
    // Exactly one message means the save question was asked once and the save itself had nothing
    // to report.
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_EQ(a.user.messages[0].text, "Salvare le modifiche a Contratto Rossi?");

    // This must come before f.reset(), since the folder it reads is removed together with the
    // window.
    Pratica riaperta;
    riaperta.InizializzaDocumento(a.cartella, "x.Q7V");
    EXPECT_EQ(riaperta.ClientDataSetDATI.value("LUOGOSTIPULA").toString(), "PISA");
    EXPECT_EQ(riaperta.ClientDataSetDATI.value("DALGIORNO").toDate(), QDate(2020, 2, 1));
    auto &s = riaperta.ClientDataSetSOGGETTI;
    // A range limits the parties to one kind. ROSSI is a locatore and BIANCHI a conduttore, so
    // with a range still active one of the two searches below would fail.
    s.cancelRange();
    ASSERT_TRUE(s.locate("COGNOME-RAGSOC", {Value("ROSSI")}));
    EXPECT_EQ(s.value("NOME").toString(), "LUIGI");
    ASSERT_TRUE(s.locate("COGNOME-RAGSOC", {Value("BIANCHI")}));
    EXPECT_EQ(s.value("TELEFONO").toString(), "050 123456");
    EXPECT_EQ(riaperta.ClientDataSetIMMOBILI.value("MAPPALE").toString(), "123");
    // The edit went to the fulfilment dated 10/01/2021, which is the last row, so the cursor is
    // moved there before reading.
    riaperta.ClientDataSetCRONOLOGIA.last();
    EXPECT_EQ(riaperta.ClientDataSetCRONOLOGIA.value("DATAVERSAMENTO").toDate(), QDate(2021, 1, 15));
    EXPECT_TRUE(riaperta.ClientDataSetCONTRATTO.locate("DESCRIZIONE", {Value("TITOLO NUOVO")}));
    if (conVariabili) {
        // Unlike the title above, the text of a variable keeps its lower case.
        EXPECT_TRUE(riaperta.ClientDataSetVARIABILI.locate("TESTO", {Value("bonifico")}));
    }

    f.reset(); // the window goes, and its working folder with it
    EXPECT_FALSE(QFileInfo::exists(a.cartella));
    EXPECT_EQ(a.user.messages.size(), 1u); // nothing more was asked
}

// Three independent cases: closing an untouched pratica, closing a modified one with each possible
// answer, and destroying the window without closing it first.
TEST(PraticaForm, ClosingAsksOnlyWhenModifiedAndKeepsTheWindowWhenTheSaveFails)
{
    {
        Ambiente a;
        auto f = a.editor();
        for (auto v :
             {TPraticaForm::VoceLocatori, TPraticaForm::VoceCronologia, TPraticaForm::VoceDatiGenerali})
            f->dxNavBar1LinkClick(v); // browsing changes nothing
        EXPECT_FALSE(f->pratica().lPraticaModificata());
        // No answer is queued, because no question is expected; the empty message list below
        // confirms it.
        EXPECT_TRUE(f->close());
        f.reset();
        EXPECT_TRUE(a.user.messages.empty());
        EXPECT_FALSE(QFileInfo::exists(a.cartella));
    }
    {
        Ambiente a;
        auto f = a.editor();
        digita(campo<QLineEdit>(*f, f->pratica().ClientDataSetDATI, "LUOGOSTIPULA"), "LUCCA");
        a.user.answers.push_back(MessageButton::Cancel);
        EXPECT_FALSE(f->close());
        EXPECT_TRUE(f->pratica().lPraticaModificata());
        {
            // Inside the main window's MDI child the same answer keeps the child open.
            QMdiArea mdi;
            // A sub window closes its inner widget first and stays open if that one refuses, so
            // the editor's Cancel must reach the MDI child.
            QMdiSubWindow *sub = mdi.addSubWindow(f.get());
            a.user.answers.push_back(MessageButton::Cancel);
            EXPECT_FALSE(sub->close());
            // The area deletes its children at the end of this block, while f still owns the
            // editor. Taking the widget out and clearing its parent avoids a double deletion.
            sub->setWidget(nullptr);
            f->setParent(nullptr);
        }

        // A save that left the pratica modified (files in use) keeps the window open.
        f->disconnect(SIGNAL(salvataggioRichiesto(bool)));
        int salvataggi = 0;
        // The counter replaces the slot that saves: the request arrives but nothing is written, so
        // the pratica is still modified when close() looks at it again. The lambda holds a
        // reference to salvataggi, which must therefore outlive the editor.
        QObject::connect(f.get(), &TPraticaForm::salvataggioRichiesto, [&salvataggi](bool) { ++salvataggi; });
        a.user.answers.push_back(MessageButton::Yes);
        EXPECT_FALSE(f->close());
        EXPECT_EQ(salvataggi, 1);

        a.user.answers.push_back(MessageButton::No);
        EXPECT_TRUE(f->close());
        f.reset(); // no second question: the user chose not to save
        EXPECT_EQ(salvataggi, 1);
        // Two Cancel answers, one Yes and one No: four questions, and none added by destroying the
        // window.
        EXPECT_EQ(a.user.messages.size(), 4u);
        EXPECT_FALSE(QFileInfo::exists(a.cartella));
    }
    {
        // Leaving with the program: OK saves a never-saved pratica with Save as.
        Ambiente a;
        auto f = a.editor();
        // A file name inside the temporary folder is what marks the pratica as never saved; its
        // base name is the one quoted in the question.
        f->pratica().cNomeFilePraticaQ7 = QDir(cTempPath).filePath("Nuova pratica 1.Q7V");
        digita(campo<QLineEdit>(*f, f->pratica().ClientDataSetDATI, "LUOGOSTIPULA"), "LUCCA");
        f->disconnect(SIGNAL(salvataggioRichiesto(bool)));
        std::vector<bool> richieste;
        QObject::connect(f.get(), &TPraticaForm::salvataggioRichiesto,
                         [&richieste](bool conNome) { richieste.push_back(conNome); });
        a.user.answers.push_back(MessageButton::Ok);
        // close() was not called, so the question and the save request both come while the window
        // is being destroyed. The connection and richieste must still be alive at this point.
        f.reset();
        ASSERT_EQ(a.user.messages.size(), 1u);
        EXPECT_EQ(a.user.messages[0].text, "Salvare le modifiche a Nuova pratica 1?");
        EXPECT_EQ(a.user.messages[0].defaultButton, MessageButton::Cancel);
        // One request only, and its true argument asks for a file name, as Save as does.
        EXPECT_EQ(richieste, std::vector<bool>{true});
    }
}

TEST(PraticaForm, DetailGroupsFollowTheirDatasets)
{
    // The second argument leaves the chronology empty, so the four groups that depend on a
    // fulfilment start hidden while the property group is visible.
    Ambiente a(1, false);
    auto f = a.editor();
    Pratica &p = f->pratica();
    for (auto g : {TPraticaForm::GruppoAdempimento, TPraticaForm::GruppoIntermediario,
                   TPraticaForm::GruppoVersamento, TPraticaForm::GruppoRicevute})
        EXPECT_FALSE(f->gruppoVisibile(g)) << g;
    EXPECT_TRUE(f->gruppoVisibile(TPraticaForm::GruppoImmobile));

    // The row is written straight to the dataset, with no page opened in between, so the groups
    // must react to the dataset itself.
    p.ClientDataSetCRONOLOGIA.append();
    p.ClientDataSetCRONOLOGIA.setValue("DATAADEMPIMENTO", QDate(2022, 3, 1));
    p.ClientDataSetCRONOLOGIA.setValue("TIPOADEMPIMENTO", "ANNUALITA' SUCCESSIVA");
    p.ClientDataSetCRONOLOGIA.post();
    for (auto g : {TPraticaForm::GruppoAdempimento, TPraticaForm::GruppoIntermediario,
                   TPraticaForm::GruppoVersamento, TPraticaForm::GruppoRicevute})
        EXPECT_TRUE(f->gruppoVisibile(g)) << g;

    // The parties detail follows the range of the kind shown.
    f->dxNavBar1LinkClick(TPraticaForm::VoceSubconduttori);
    // The pratica has no subconduttori, so the range is empty and the detail has nothing to show.
    EXPECT_FALSE(f->gruppoVisibile(TPraticaForm::GruppoSoggetto));
    f->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    EXPECT_TRUE(f->gruppoVisibile(TPraticaForm::GruppoSoggetto));
    // isHidden() reads the control's own flag. isVisible() would be false for any control in a
    // window that is not shown, whatever the page decided.
    EXPECT_TRUE(f->etichetta(p.ClientDataSetSOGGETTI, "PERCPOSSESSO")->isHidden());
    EXPECT_FALSE(f->controllo(p.ClientDataSetSOGGETTI, "TIPOLOGIACONDUTTORE")->isHidden());
    f->dxNavBar1LinkClick(TPraticaForm::VoceLocatori);
    EXPECT_FALSE(f->etichetta(p.ClientDataSetSOGGETTI, "PERCPOSSESSO")->isHidden());
    EXPECT_TRUE(f->controllo(p.ClientDataSetSOGGETTI, "TIPOLOGIACONDUTTORE")->isHidden());
    EXPECT_FALSE(f->controllo(p.ClientDataSetSOGGETTI, "NONPRESENTEINCONTRATTO")->isHidden());
}

// Counts how often the installed calculation runs while moving between pages.
TEST(PraticaForm, GeneralAndChronologyPagesRecomputeTheCurrentFulfilment)
{
    Ambiente a;
    int calcoli = 0;
    auto f = a.editor([&calcoli](Pratica &) { ++calcoli; });
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    // Three clicks give three runs: opening the editor adds none, and clicking the entry of the
    // page already shown computes again.
    EXPECT_EQ(calcoli, 3);

    Ambiente vuota(1, false);
    int nessuno = 0;
    auto g = vuota.editor([&nessuno](Pratica &) { ++nessuno; });
    g->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    EXPECT_EQ(g->paginaCorrente(), TPraticaForm::PaginaCronologia);
    // Without a fulfilment there is nothing to compute, so the page opens and the calculation is
    // not called.
    EXPECT_EQ(nessuno, 0);
}

// An error thrown by the calculation must become a message and not escape from the click, or the
// page change would be lost.
TEST(PraticaForm, AFulfilmentThatCannotBeComputedStillShowsItsPage)
{
    Ambiente a;
    auto f =
        a.editor([](Pratica &) { throw DataSetError(QStringLiteral("Impossibile calcolare le imposte")); });
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    EXPECT_EQ(f->paginaCorrente(), TPraticaForm::PaginaCronologia);
    // The error is thrown without a full stop and shown with one. This is checked before the next
    // click because the general page runs the calculation as well.
    EXPECT_EQ(a.user.texts(), QStringList{"Impossibile calcolare le imposte."});
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    EXPECT_EQ(f->paginaCorrente(), TPraticaForm::PaginaDatiGenerali);
}

// The contract type passed to Ambiente decides which fields are shown, and the special case chosen
// in the combo box changes the navigation entries while the editor is open.
TEST(PraticaForm, ContractTypeAndSubleaseShapeThePages)
{
    {
        Ambiente a(9); // AFFITTO DI FONDO RUSTICO
        auto f = a.editor();
        ClientDataSet &d = f->pratica().ClientDataSetDATI;
        EXPECT_FALSE(f->controllo(d, "IMPGIOVANILE")->isHidden());
        EXPECT_TRUE(f->controllo(d, "COMUNETENSIONE")->isHidden());
        EXPECT_EQ(qobject_cast<QCheckBox *>(f->controllo(d, "DEPOSITOTERZI"))->text(), "Garanzia/PAC");
        EXPECT_TRUE(qobject_cast<QLineEdit *>(f->controllo(d, "TIPOCONTRATTO"))->isReadOnly());
    }
    Ambiente a(2); // agevolata
    auto f = a.editor();
    ClientDataSet &d = f->pratica().ClientDataSetDATI;
    EXPECT_FALSE(f->controllo(d, "COMUNETENSIONE")->isHidden());
    EXPECT_TRUE(f->controllo(d, "IMPGIOVANILE")->isHidden());
    EXPECT_FALSE(f->voceVisibile(TPraticaForm::VoceSubconduttori));
    EXPECT_EQ(f->didascaliaVoce(TPraticaForm::VoceLocatori), "Locatori");

    auto *casi = qobject_cast<QComboBox *>(f->controllo(d, "RLICASIPARTICOLARI"));
    ASSERT_NE(casi, nullptr);
    ASSERT_EQ(casi->count(), 4);
    casi->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand to get the value written.
    Q_EMIT casi->activated(2);
    EXPECT_EQ(d.value("RLICASIPARTICOLARI").toString(), "2");
    EXPECT_TRUE(f->voceVisibile(TPraticaForm::VoceSubconduttori));
    // The captions change at once, with no click on the navigation bar: with a sublease, the
    // locatori are listed as owners and the conduttori as those who sublet.
    EXPECT_EQ(f->didascaliaVoce(TPraticaForm::VoceLocatori), "Proprietari");
    EXPECT_EQ(f->didascaliaVoce(TPraticaForm::VoceConduttori), "Sublocatori");
}

TEST(PraticaForm, FrozenPraticaTakesNoTypingAndCommandsReportMissingRoutines)
{
    Ambiente a;
    auto f = a.editor();
    Pratica &p = f->pratica();
    auto *luogo = campo<QLineEdit>(*f, p.ClientDataSetDATI, "LUOGOSTIPULA");
    EXPECT_FALSE(luogo->isReadOnly());
    {
        // The pratica is frozen only while this object lives, so the same input must be read-only
        // inside the block and editable again after it.
        Congelamento c(p);
        EXPECT_TRUE(luogo->isReadOnly());
    }
    EXPECT_FALSE(luogo->isReadOnly());
    // This field is read-only even in a thawed pratica, so thawing must not make every input
    // editable.
    EXPECT_TRUE(campo<QLineEdit>(*f, p.ClientDataSetCRONOLOGIA, "IMPONIBILE")->isReadOnly());

    // With no routine installed, a print reports it and leaves the pratica thawed.
    ServiziComandiPratica &s = serviziComandiPratica();
    // The registry is shared by the whole program, so the routine removed here is put back at the
    // end of the test for those that follow.
    s.rimuovi("CompilaModelloF23");
    // A known command returns true even when its routine is absent, and the user gets a message;
    // the unknown number 99 below returns false.
    EXPECT_TRUE(f->Trafficator(13));
    EXPECT_FALSE(p.lCongelato());
    ASSERT_FALSE(a.user.messages.empty());
    EXPECT_TRUE(a.user.messages.back().text.contains("non ancora disponibile"));
    EXPECT_FALSE(f->Trafficator(99));
    RegistraServiziPredefiniti(s);
}

TEST(PraticaForm, ContextMenuFollowsThePageAndActionsCarryTheirShortcuts)
{
    Ambiente a;
    auto f = a.editor();
    QMenu *menu = f->menuOperazioni();
    ASSERT_NE(menu, nullptr);
    QStringList voci;
    // Separators become "-", so one comparison covers captions, order and grouping. actions() also
    // returns hidden entries, which makes this the full menu whatever the page.
    for (QAction *x : menu->actions())
        voci << (x->isSeparator() ? QStringLiteral("-") : x->text());
    EXPECT_EQ(voci, QStringList({"Appendi da archivio ...",
                                 "Appendi",
                                 "Inserisci",
                                 "Duplica",
                                 "Elimina",
                                 "-",
                                 "Copia",
                                 "Incolla",
                                 "-",
                                 "Riassegna quote di proprietà",
                                 "Assegnazione multipla quote ...",
                                 "Applica \"cedolare secca\" a tutti gli immobili",
                                 "-",
                                 "Importa da NUSKO Studio Tecnico ...",
                                 "Importa da NUSKO Studio Tecnico ...",
                                 "Importa da visura catastale ...",
                                 "Importa da WU.R.P. ...",
                                 "-",
                                 "Paragrafo da stampare (SI/NO)",
                                 "-",
                                 "Carica un diverso modello di contratto ...",
                                 "-",
                                 "Preleva da console telematica ...",
                                 "-",
                                 "Preleva testo variabile da Archivio"}));
    EXPECT_EQ(f->azione(5)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(f->azione(4)->objectName(), "ActionDuplica");

    // Returns which of eight sampled commands are visible on the current page, in the order of the
    // list. Emitting aboutToShow() by hand refreshes the visibility without opening the menu on
    // screen.
    auto visibili = [&] {
        Q_EMIT menu->aboutToShow();
        QList<int> v;
        for (int n : {2, 18, 20, 21, 26, 27, 46, 50})
            if (f->azione(n)->isVisible())
                v << n;
        return v;
    };
    f->dxNavBar1LinkClick(TPraticaForm::VoceConduttori);
    // Of the eight, only 2 and 21 belong to the parties page; the property page below swaps both
    // for 18 and 26.
    EXPECT_EQ(visibili(), QList<int>({2, 21}));
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    EXPECT_EQ(visibili(), QList<int>({18, 26}));
    f->dxNavBar1LinkClick(TPraticaForm::VoceContratto);
    EXPECT_EQ(visibili(), QList<int>({27}));
    f->dxNavBar1LinkClick(TPraticaForm::VoceVariabili);
    EXPECT_EQ(visibili(), QList<int>({46, 50}));
}

} // namespace
