// The editor's dialogs of a property's merged parcels and shares, of the guarantee, of the
// attachments and of the assignment parties: each opened by its button, driven as the user
// drives it, and checked in the records, the grid and the working folder.
#include "ambiente.h"
#include "fotografia.h"
#include "platform/datasettablemodel.h"
#include "platform/packetfile.h"
#include "quandoaperto.h"
#include "shell/ui/datigaranziaform.h"
#include "shell/ui/dialoghipratica.h"
#include "shell/ui/particellegraffateform.h"
#include "shell/ui/quotepossessoform.h"
#include "shell/ui/selezionesoggettiform.h"
#include "shell/ui/soggetticessioneform.h"
#include "store/pacchettipratica.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Works the editor's dialogs from inside the click that opens them. Each test arms QuandoAperto
// with a callback before that click; the callback types, checks and closes the dialog, and the
// lines after the click then compare the records, the grid or the saved packets. The guard
// declared first in each test installs the dialogs and removes them on leaving, after the form and
// the environment declared below it are gone. Records a test needs are prepared before the
// environment's editor is called, so that the form opens with them.
struct Finestre {
    Finestre() { InstallaFinestreImmobiliEGaranzie(); }
    ~Finestre() { RimuoviFinestreImmobiliEGaranzie(); }
};

// Keyboard focus depends on the window being active, so the test waits for that before going on. A
// failed assertion leaves this helper but not the calling test.
void mostra(TPraticaForm &f)
{
    f.resize(1100, 900);
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
}

// Throws because an ASSERT cannot be used in a function that returns a value. The test framework
// reports the exception as a failure, and no caller receives a null button.
QPushButton *pulsanteDi(QWidget &f, const char *nome)
{
    auto *b = f.findChild<QPushButton *>(QString::fromLatin1(nome));
    if (!b)
        throw std::runtime_error(std::string("button missing: ") + nome);
    return b;
}

// The dialog the test acts on takes the keyboard, as it does once its window is shown.
void attiva(QWidget *w)
{
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
}

// Types into the cell as the user does: the first key opens the cell editor, Enter writes it and
// moves on.
void digitaCella(QTableView *g, int riga, int colonna, const QString &testo)
{
    // The focus widget read further down exists only in an active window.
    attiva(g->window());
    g->setFocus();
    g->setCurrentIndex(g->model()->index(riga, colonna));
    // The first character goes to the grid and the rest to the editor it opens: for "12" the grid
    // gets "1" and the editor "2".
    QTest::keyClicks(g, testo.left(1));
    // If the focus is still on the grid no editor has opened, and the remaining keys would go to
    // the wrong widget.
    QWidget *editore = QApplication::focusWidget();
    ASSERT_NE(editore, g) << "no cell editor opened";
    QTest::keyClicks(editore, testo.mid(1));
    QTest::keyClick(editore, Qt::Key_Return);
}

// Opens a grid's context menu where the user right-clicks and clicks the entry.
void voceMenu(QAbstractItemView *g, const QString &voce)
{
    // A point near the viewport's corner works for an empty grid too, where there is no row to aim
    // at.
    const QPoint punto(10, 10);
    QContextMenuEvent e(QContextMenuEvent::Mouse, punto, g->viewport()->mapToGlobal(punto));
    QApplication::sendEvent(g->viewport(), &e);
    // The menu is looked up after sendEvent() has returned, so the grid must show it without
    // blocking; a menu run with exec() would hold the test here.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    for (QAction *a : menu->actions())
        if (a->text() == voce) {
            // Clicks where the entry is drawn and does not call trigger(), so the menu's own mouse
            // handling is part of what is tested.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
            return;
        }
    FAIL() << "menu entry missing: " << voce.toStdString();
}

// The column is found by its caption, so reordering the columns does not matter. "?" means that no
// column has the caption, which keeps it apart from an empty cell.
QString cella(TPraticaForm &f, const char *griglia, int riga, const QString &colonna)
{
    auto *g = f.findChild<QTableView *>(QString::fromLatin1(griglia));
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == colonna)
            return g->model()->index(riga, c).data().toString();
    return "?";
}

} // namespace

TEST(DialoghiEditor, MergedParcelsFromTheMenuOfTheirDialog)
{
    Finestre finestre;
    Ambiente a;
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    Pratica &p = f->pratica();
    ClientDataSet &i = p.ClientDataSetIMMOBILI;

    // Armed before the button is clicked, because that click does not return until the dialog is
    // closed.
    QuandoAperto<TParticelleGraffateForm>([](TParticelleGraffateForm *d) {
        attiva(d);
        EXPECT_EQ(d->windowTitle(), "Particella graffate");
        EXPECT_EQ(d->cxGrid1->model()->rowCount(), 0);
        voceMenu(d->cxGrid1, "Appendi nuova particella");
        voceMenu(d->cxGrid1, "Appendi nuova particella");
        digitaCella(d->cxGrid1, 0, 0, "12");
        // Enter went on to the parcel, then to the sub.
        QTest::keyClicks(QApplication::focusWidget(), "345");
        // These keys go to whatever has the focus and not to a named cell, so they arrive in the
        // right place only if Enter has moved on by itself.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), "6");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        digitaCella(d->cxGrid1, 1, 0, "12");
        // The third column of this row is left empty on purpose, to see how a parcel without a sub
        // is stored.
        digitaCella(d->cxGrid1, 1, 1, "346");
        Fotografa(*d, "particellegraffate");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(pulsanteDi(*f, "cxDBButtonEditGRAFFATI"), Qt::LeftButton);
    // Tabs part the three values of a parcel and a line break parts the parcels, with none after
    // the last. The empty sub of the second still leaves its tab: "12\t346\t".
    EXPECT_EQ(i.value("GRAFFATI").toString(), "12\t345\t6\r\n12\t346\t");
    // In words the empty sub disappears altogether, and "e" joins the last parcel to the one
    // before.
    const QString frase = "graffato ai mappali foglio 12/345 sub. 6 e foglio 12/346";
    EXPECT_EQ(i.value("GRAFFATITESTO").toString(), frase);
    EXPECT_EQ(cella(*f, "cxGridIMMOBILI", 0, "Graffati"), frase);

    // Deleting asks first; "Annulla" on the dialog keeps the field.
    QuandoAperto<TParticelleGraffateForm>([&a](TParticelleGraffateForm *d) {
        attiva(d);
        // The two rows come from the stored field, so this also checks that the format written
        // above is read back.
        EXPECT_EQ(d->cxGrid1->model()->rowCount(), 2);
        d->cxGrid1->setCurrentIndex(d->cxGrid1->model()->index(0, 0));
        // The answer is queued first, because the question is asked while the menu entry is being
        // handled.
        a.user.answers.push_back(MessageButton::Ok);
        voceMenu(d->cxGrid1, "Elimina particella");
        EXPECT_EQ(d->cxGrid1->model()->rowCount(), 1);
        QTest::mouseClick(d->ButtonANNULLA, Qt::LeftButton);
    });
    QTest::mouseClick(pulsanteDi(*f, "cxDBButtonEditGRAFFATI"), Qt::LeftButton);
    EXPECT_EQ(i.value("GRAFFATI").toString(), "12\t345\t6\r\n12\t346\t");
    // A single message: leaving with "Annulla" discards the deletion without a second question.
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_EQ(a.user.messages[0].text, "Eliminare la particella selezionata?");
}

TEST(DialoghiEditor, AnOverlongImportedParcelStaysWholeUnlessTypedOver)
{
    Finestre finestre;
    Ambiente a;
    a.b.dsImmobili().first();
    a.b.dsImmobili().edit();
    // Written straight into the record before the form opens, going round the dialog, whose cells
    // might not take a value this long.
    a.b.dsImmobili().setValue("GRAFFATI", "123456789\t2\t");
    a.b.dsImmobili().post();
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    QuandoAperto<TParticelleGraffateForm>([](TParticelleGraffateForm *d) {
        attiva(d);
        // Opening the cell editor and leaving it unchanged writes nothing.
        d->cxGrid1->setCurrentIndex(d->cxGrid1->model()->index(0, 0));
        d->cxGrid1->edit(d->cxGrid1->currentIndex());
        // Enter closes the cell editor with its text as it was; the nine characters must not come
        // back shortened.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        digitaCella(d->cxGrid1, 0, 1, "77");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(pulsanteDi(*f, "cxDBButtonEditGRAFFATI"), Qt::LeftButton);
    // The middle value alone has changed, from 2 to 77. The long first value and the tab before
    // the empty sub are as they were.
    EXPECT_EQ(f->pratica().ClientDataSetIMMOBILI.value("GRAFFATI").toString(), "123456789\t77\t");
}

TEST(DialoghiEditor, SharesOfOnePropertyAndOfTwoSelectedOnes)
{
    Finestre finestre;
    Ambiente a;
    // The results below show this lessor with number 3 and ROSSI with number 1, so the numbers in
    // QUOTE are not row positions.
    a.b.locatore({{"COGNOME-RAGSOC", Value("VERDI")}, {"NOME", Value("ANNA")}, {"PERCPOSSESSO", euro(50)}});
    a.b.immobile({{"COMUNE", Value("PISA")}, {"FOGLIO", Value("4")}});
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiCatastali);
    Pratica &p = f->pratica();
    ClientDataSet &i = p.ClientDataSetIMMOBILI;
    // The dialog works on the current property, and the checks that follow read the same record.
    i.first();

    QuandoAperto<TQuotePossessoForm>([](TQuotePossessoForm *d) {
        attiva(d);
        auto *m = d->cxGrid1->model();
        ASSERT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->index(0, 0).data().toString(), "ROSSI MARIO");
        EXPECT_EQ(m->index(1, 0).data().toString(), "VERDI ANNA");
        // The property has no shares of its own yet, so the lessor's PERCPOSSESSO of 50 is
        // offered.
        EXPECT_EQ(m->index(1, 1).data().toString(), "50,00");
        EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEditable); // the lessor is read only
        digitaCella(d->cxGrid1, 0, 1, "66,67");
        digitaCella(d->cxGrid1, 1, 1, "33,33");
        Fotografa(*d, "quotepossesso");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(pulsanteDi(*f, "cxDBButtonEditPERCPOSSESSO"), Qt::LeftButton);
    // Each line is the lessor's number, a tab and the share as typed, with a decimal comma: 66,67
    // + 33,33 = 100.
    EXPECT_EQ(i.value("QUOTE").toString(), "1\t66,67\r\n3\t33,33");
    EXPECT_EQ(i.value("QUOTETESTO").toString(), "ROSSI MARIO (66,67%)\r\nVERDI ANNA (33,33%)");
    // The grid shows the text on one line: the break between the two lessors is dropped and no
    // blank takes its place.
    EXPECT_EQ(cella(*f, "cxGridIMMOBILI", 0, "Quote di possesso"), "ROSSI MARIO (66,67%)VERDI ANNA (33,33%)");
    Fotografa(*f, "paginaimmobili");

    // A share that is no number is refused and the dialog stays for the correction.
    QuandoAperto<TQuotePossessoForm>([&a](TQuotePossessoForm *d) {
        attiva(d);
        digitaCella(d->cxGrid1, 1, 1, "tanto");
        EXPECT_TRUE(a.user.texts().join("|").contains("non è una percentuale valida"));
        // The refused text does not reach the model, which still has the share stored before.
        EXPECT_EQ(d->cxGrid1->model()->index(1, 1).data().toString(), "33,33");
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::mouseClick(pulsanteDi(*f, "cxDBButtonEditPERCPOSSESSO"), Qt::LeftButton);
    EXPECT_EQ(i.value("QUOTE").toString(), "1\t66,67\r\n3\t33,33");

    // Both properties selected in the grid: one set of shares for both.
    auto *g = f->findChild<QTableView *>("cxGridIMMOBILI");
    g->setFocus();
    g->selectRow(0);
    // Ctrl adds the second row to the selection; a plain click would replace the first.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      g->visualRect(g->model()->index(1, 0)).center());
    ASSERT_EQ(g->selectionModel()->selectedRows().size(), 2);
    QuandoAperto<TQuotePossessoForm>([](TQuotePossessoForm *d) {
        attiva(d);
        // The shares differ: built from the lessors' percentages.
        EXPECT_EQ(d->cxGrid1->model()->index(0, 1).data().toString(), "");
        EXPECT_EQ(d->cxGrid1->model()->index(1, 1).data().toString(), "50,00");
        digitaCella(d->cxGrid1, 0, 1, "50");
        QTest::mouseClick(d->ButtonOK, Qt::LeftButton);
    });
    // The command is sent by its code, as no button is clicked here. It too returns once the
    // dialog is closed.
    f->Trafficator(int(CodiceComandoPratica::QUOTEMULTIPLE));
    // A clone has its own position, so walking it leaves the form's current property where it is.
    auto c = i.clone(false);
    for (c->first(); !c->eof(); c->next()) {
        // VERDI's share was not typed: shown as 50,00, it is stored as 50, in the same form as the
        // one typed for ROSSI.
        EXPECT_EQ(c->value("QUOTE").toString(), "1\t50\r\n3\t50");
        EXPECT_EQ(c->value("QUOTETESTO").toString(), "ROSSI MARIO (50%)\r\nVERDI ANNA (50%)");
    }
    EXPECT_EQ(cella(*f, "cxGridIMMOBILI", 1, "Quote di possesso"), "ROSSI MARIO (50%)VERDI ANNA (50%)");
}

TEST(DialoghiEditor, GuaranteeKeepsWhatWasTypedAndSavesItsPacketOnOk)
{
    Finestre finestre;
    Ambiente a;
    // The exemption starts as true so that its clearing, checked after PAC is chosen, can be seen.
    a.b.dati({{"DEPOSITOTERZI", Value(true)}, {"ESENTEBOLLO", Value(true)}});
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceDatiGenerali);
    Pratica &p = f->pratica();
    ClientDataSet &d = p.ClientDataSetDATI;
    QPushButton *garanzia = pulsanteDi(*f, "cxButtonGARANZIA");
    ASSERT_TRUE(garanzia->isEnabled());

    QuandoAperto<TDatiGaranziaForm>([](TDatiGaranziaForm *g) {
        attiva(g);
        EXPECT_EQ(g->windowTitle(), "Dati garanzia prestata da terzi");
        EXPECT_FALSE(g->cxDBCheckBoxGARANZIASOGGIVA->isChecked()); // an empty value shows unchecked
        g->cxDBTextEditCODFIS->setFocus();
        // Typed in small letters; the record must hold capitals.
        QTest::keyClicks(g->cxDBTextEditCODFIS, "rssmra80a01h501u");
        QTest::keyClick(g, Qt::Key_Escape); // "Annulla" with the code still being typed
    });
    QTest::mouseClick(garanzia, Qt::LeftButton);
    // Escape closes the dialog but does not undo the field: the code typed just before it is kept.
    EXPECT_EQ(d.value("CODFISGARANTE").toString(), "RSSMRA80A01H501U");
    EXPECT_TRUE(a.user.messages.empty());

    QuandoAperto<TDatiGaranziaForm>([](TDatiGaranziaForm *g) {
        attiva(g);
        EXPECT_EQ(g->cxDBTextEditCODFIS->text(), "RSSMRA80A01H501U");
        QComboBox *tipo = g->cxDBImageComboBoxTIPOGARANZIA;
        tipo->setFocus();
        // Steps down as a user would. The second condition ends the loop at the last entry, so a
        // list without "PAC" fails the next check and does not loop forever.
        while (tipo->currentText() != "PAC" && tipo->currentIndex() < tipo->count() - 1)
            QTest::keyClick(tipo, Qt::Key_Down);
        EXPECT_EQ(tipo->currentText(), "PAC");
        QTest::mouseClick(g->cxDBCheckBoxGARANZIASOGGIVA, Qt::LeftButton);
        Fotografa(*g, "datigaranzia");
        QTest::mouseClick(g->cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(garanzia, Qt::LeftButton);
    // The record holds the code of the choice, not the caption: "PAC" is stored as "3".
    EXPECT_EQ(d.value("TIPOGARANZIA").toString(), "3");
    EXPECT_FALSE(d.value("ESENTEBOLLO").toBool());
    // The whole list is compared, so this notice must be the one message of the test, shown once.
    EXPECT_EQ(a.user.texts(),
              QStringList({"Attenzione! In presenza di PAC è necessario includere nel numero di "
                           "pagine del contratto le pagine del PAC stesso."}));
    // The packet in the working folder is up to date before the pratica is saved.
    ClientDataSet letto;
    // Loaded into a separate data set from the file, so the values cannot come from the form's
    // memory.
    loadFromFile(letto, a.cartella + "/DATI.XML");
    EXPECT_EQ(letto.value("TIPOGARANZIA").toString(), "3");
    EXPECT_EQ(letto.value("CODFISGARANTE").toString(), "RSSMRA80A01H501U");
    EXPECT_TRUE(letto.value("GARANZIASOGGIVA").toBool());
    // Writing the packet does not count as saving: the pratica must still report unsaved changes.
    EXPECT_TRUE(p.lPraticaModificata());
}

TEST(DialoghiEditor, AttachmentCountsOfTheCurrentFulfilment)
{
    Finestre finestre;
    Ambiente a(1, false);
    // The fulfilment is added before the form opens, with ALLEGATI set; the button's state is
    // asserted before it is clicked.
    a.b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2020, 1, 10),
                    {{"CALCTRIBSPEC", Value(true)}, {"ALLEGATI", Value(true)}});
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    QPushButton *allegati = pulsanteDi(*f, "cxButtonALLEGATI");
    ASSERT_TRUE(allegati->isEnabled());
    QuandoAperto<TNumeroAllegatiForm>([](TNumeroAllegatiForm *n) {
        attiva(n);
        EXPECT_EQ(n->windowTitle(), "Numero allegati");
        digita(n->cxDBTextEditSCRITTURE, "2");
        digita(n->cxDBTextEditRICEVUTE, "3");
        // Typed without leaving the field, so OK has to take over a value still being entered.
        n->cxDBTextEditMAPPE->setFocus();
        QTest::keyClicks(n->cxDBTextEditMAPPE, "1");
        Fotografa(*n, "numeroallegati");
        QTest::mouseClick(n->cxButtonOK, Qt::LeftButton);
    });
    QTest::mouseClick(allegati, Qt::LeftButton);
    ClientDataSet &c = f->pratica().ClientDataSetCRONOLOGIA;
    EXPECT_EQ(c.value("NUMSCRITTURE").toInt(), 2);
    EXPECT_EQ(c.value("NUMRICEVUTE").toInt(), 3);
    EXPECT_EQ(c.value("NUMMAPPE").toInt(), 1);
    ClientDataSet letto;
    // The count typed last is the one looked for on disk, as it is the likeliest to be missed if
    // the packet were written too early.
    loadFromFile(letto, a.cartella + "/CRONOLOGIA.XML");
    EXPECT_EQ(letto.value("NUMMAPPE").toInt(), 1);
    EXPECT_TRUE(a.user.messages.empty()) << a.user.texts().join("|").toStdString();
}

TEST(DialoghiEditor, AssignmentPartiesTickedInTheChoiceDialog)
{
    Finestre finestre;
    Ambiente a(1, false);
    a.b.conduttore({{"COGNOME-RAGSOC", Value("NERI")}, {"NOME", Value("ADA")}});
    // IDCEDENTI lists people by number with a tab after each, even after the last: "2\t" is
    // BIANCHI alone.
    a.b.adempimento("CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", QDate(2021, 3, 1),
                    {{"CALCTRIBSPEC", Value(true)}, {"IDCEDENTI", Value("2\t")}});
    auto f = a.editor();
    mostra(*f);
    f->dxNavBar1LinkClick(TPraticaForm::VoceCronologia);
    QPushButton *cessione = pulsanteDi(*f, "cxButtonGESTIONECESSIONE");
    ASSERT_TRUE(cessione->isVisible());
    QuandoAperto<TSoggettiCessioneForm>([](TSoggettiCessioneForm *s) {
        attiva(s);
        ASSERT_EQ(s->cxGridCEDENTI->rowCount(), 1);
        EXPECT_EQ(s->cxGridCEDENTI->item(0, 0)->text(), "BIANCHI ANNA");
        EXPECT_EQ(s->cxGridCEDENTI->item(0, 1)->text(), "Conduttore");
        // Armed inside the first callback, because the choice dialog is opened from the parties
        // dialog while that one is still open.
        QuandoAperto<TSelezioneSoggettiForm>([](TSelezioneSoggettiForm *sel) {
            attiva(sel);
            // BIANCHI is already leaving: the lessor and the other tenant are offered.
            ASSERT_EQ(sel->cxGridLOCATORI->rowCount(), 1);
            ASSERT_EQ(sel->cxGridCONDUTTORI->rowCount(), 1);
            EXPECT_EQ(sel->cxGridCONDUTTORI->item(0, 1)->text(), "NERI");
            // The tenant is ticked before the lessor on purpose: the lessor must still come first
            // in the result, so the order does not follow the ticking.
            for (QTableWidget *g : {sel->cxGridCONDUTTORI, sel->cxGridLOCATORI}) {
                g->setFocus();
                g->setCurrentCell(0, 0);
                QTest::keyClick(g, Qt::Key_Space);
            }
            Fotografa(*sel, "selezionesoggetti");
            QTest::mouseClick(sel->cxButtonOK, Qt::LeftButton);
        });
        s->cxGridCESSIONARI->setFocus();
        // Returns when the choice dialog has closed, so the rows can be counted at once.
        QTest::keyClick(s->cxGridCESSIONARI, Qt::Key_Insert, Qt::ControlModifier);
        ASSERT_EQ(s->cxGridCESSIONARI->rowCount(), 2);
        EXPECT_EQ(s->cxGridCESSIONARI->item(0, 0)->text(), "ROSSI MARIO"); // the lessor first
        EXPECT_EQ(s->cxGridCESSIONARI->item(1, 0)->text(), "NERI ADA");
        Fotografa(*s, "soggetticessione");
        // The leaving tenant deleted from the first list.
        attiva(s);
        s->cxGridCEDENTI->setFocus();
        s->cxGridCEDENTI->selectRow(0);
        // No answer is queued for this deletion, and the last check of the test confirms that no
        // message appeared.
        QTest::keyClick(s->cxGridCEDENTI, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(s->cxGridCEDENTI->rowCount(), 0);
        QTest::mouseClick(s->cxButtonCHIUDI, Qt::LeftButton);
    });
    QTest::mouseClick(cessione, Qt::LeftButton);
    ClientDataSet &c = f->pratica().ClientDataSetCRONOLOGIA;
    // ROSSI is 1 and NERI 3, in the order of the grid and with the closing tab.
    EXPECT_EQ(c.value("IDCESSIONARI").toString(), "1\t3\t");
    // Deleting the last person leaves an empty string, with no stray tab.
    EXPECT_EQ(c.value("IDCEDENTI").toString(), "");
    // The test names three people, yet this data set still shows one record, the lessor: working
    // on the parties has not changed what it lists.
    EXPECT_EQ(f->pratica().ClientDataSetSOGGETTI.recordCount(), 1); // the lessors page as it was
    EXPECT_TRUE(a.user.messages.empty()) << a.user.texts().join("|").toStdString();
}
