// The contract page's clause editor, the attachments page and the deed code, as the user
// works them.
#include "ambiente.h"
#include "fotografia.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/ui/richtexteditor.h"
#include "shell/ui/delegatoclausole.h"
#include "store/pacchettipratica.h"
#include "testoricco.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

// Drives the editor form with synthetic clicks and keys, then reads the outcome back from the data
// sets, the widgets and the working folder. The contract tests share a fixture that writes its
// packet before the form opens, and they find a node by its title in the tree and in the data set
// alike, so titles must stay unique. Typed text waits in the clause editor until the focus leaves,
// the form writes its changes or the pratica is frozen, which is why the order of click, type,
// leave and read matters. The attachment and deed code tests build their own environment and form.
const QString kArticolo1 =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Il canone annuo.\\par}");
// The first blank after \fs20 ends the control word and the second is text, so the clause opens
// with a blank that trimmed() later removes. The double blank inside must survive the trip through
// the editor.
const QString kArticolo2 =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20  Clausola  non stampata.\\par}");
// Compared as raw text after a save, so this exact spelling is what proves that showing a clause
// does not rewrite it.
const QString kArticolo3 =
    QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\pard\\f0\\fs20 Aggiornamento ISTAT.\\par}");

// The contract of the fixture pratica: a heading and three articles, the second not printed,
// the third not printed under the flat-rate tax.
void scriviContratto(const QString &cartella)
{
    ClientDataSet c;
    // IDUNICO is not set below. The articles name PADRE 1, so they depend on the heading being
    // appended first.
    c.setFieldDefs(CampiDaTracciato("IDUNICO:A PADRE:I ORDINE:I TIPONODO:I DESCRIZIONE:W255 TESTO:M DASTAMPARE:I"));
    c.createDataSet();
    // Type 0 is the heading and 1 an article. The print values 1, 0 and 3 cover three cases: the
    // delegate must strike out the clause with 0 and leave the one with 3 as it is.
    const struct {
        int padre, tipo;
        const char *titolo;
        QString testo;
        int stampa;
    } nodi[] = {{0, 0, "LOCAZIONE AD USO ABITATIVO", QStringLiteral("{\\rtf1 Titolo\\par}"), 1},
                {1, 1, "CANONE", kArticolo1, 1},
                {1, 1, "CLAUSOLA FACOLTATIVA", kArticolo2, 0},
                {1, 1, "AGGIORNAMENTO ISTAT", kArticolo3, 3}};
    // Runs from 1 to 4 over the whole table and does not start again under each parent.
    int ordine = 0;
    for (const auto &n : nodi) {
        c.append();
        c.setValue("PADRE", n.padre);
        c.setValue("ORDINE", ++ordine);
        c.setValue("TIPONODO", n.tipo);
        c.setValue("DESCRIZIONE", n.titolo);
        c.setValue("TESTO", n.testo);
        c.setValue("DASTAMPARE", n.stampa);
        c.post();
    }
    saveToFile(c, QDir(cartella).filePath("CONTRATTO.XML"), PacketFormat::Xml);
}

// Searches from the first top-level row down through the children and stops at the first exact
// title. A missing title gives an invalid index, which clicca turns into a failure.
QModelIndex nodo(QTreeView *albero, const QString &titolo)
{
    const QModelIndexList trovati = albero->model()->match(albero->model()->index(0, 0), Qt::DisplayRole, titolo,
                                                           1, Qt::MatchExactly | Qt::MatchRecursive);
    return trovati.isEmpty() ? QModelIndex() : trovati.first();
}

// The assertion leaves this helper alone, so a test goes on after a failed click. Scrolling comes
// first because the click point is taken from the row's rectangle in the viewport, which must hold
// the row.
void clicca(QTreeView *albero, const QModelIndex &i)
{
    ASSERT_TRUE(i.isValid());
    albero->scrollTo(i);
    QTest::mouseClick(albero->viewport(), Qt::LeftButton, {}, albero->visualRect(i).center());
}

// Gives the raw RTF, or an empty string when no clause has the title. A successful locate moves
// the current record of the live data set, so calling this in the middle of a test also changes
// which clause is current.
QString testoClausola(Pratica &p, const char *titolo)
{
    ClientDataSet &c = p.ClientDataSetCONTRATTO;
    if (!c.locate("DESCRIZIONE", {Value(titolo)}))
        return {};
    return c.value("TESTO").toString();
}

// The environment is declared before the form, so the form is destroyed first and does not outlive
// what it was made from.
struct PaginaContratto {
    Ambiente a;
    std::unique_ptr<TPraticaForm> f;
    QTreeView *albero = nullptr;
    RichTextEditor *editor = nullptr;

    PaginaContratto()
    {
        // Must come before a.editor(), so that the form finds this contract in the folder when it
        // opens.
        scriviContratto(a.cartella);
        f = a.editor();
        f->resize(1100, 760);
        f->show();
        // The clause is written when the focus leaves it: the window must be the active one.
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f.get());
        f->dxNavBar1LinkClick(TPraticaForm::VoceContratto);
        albero = f->findChild<QTreeView *>("cxDBTreeListCONTRATTO");
        editor = f->findChild<RichTextEditor *>("RichTextEditorTESTO");
        // Rows under a collapsed node have no rectangle on screen, and the clicks need one.
        albero->expandAll();
    }
    QToolButton *pulsante(const char *nome) { return editor->button(QString::fromLatin1(nome)); }
};

TEST(PaginaContratto, TypingBoldColourAndPlainPasteGoIntoTheClauseOnLeavingIt)
{
    PaginaContratto t;
    ASSERT_NE(t.albero, nullptr);
    ASSERT_NE(t.editor, nullptr);
    Pratica &p = t.f->pratica();

    // The heading: its text is shown, the alignment buttons are not.
    clicca(t.albero, nodo(t.albero, "LOCAZIONE AD USO ABITATIVO"));
    EXPECT_EQ(p.ClientDataSetCONTRATTO.value("TIPONODO").toInt(), 0);
    // isHidden() tells whether the button itself was hidden, whatever the state of its parents;
    // isVisible() would also be false in a window not yet shown.
    EXPECT_TRUE(t.pulsante("cxButtonLEFT")->isHidden());
    EXPECT_TRUE(t.pulsante("cxButtonCENTER")->isHidden());
    EXPECT_TRUE(t.pulsante("cxButtonRIGHT")->isHidden());

    clicca(t.albero, nodo(t.albero, "CANONE"));
    EXPECT_FALSE(t.pulsante("cxButtonLEFT")->isHidden());
    EXPECT_FALSE(t.pulsante("cxButtonRIGHT")->isHidden());
    QTextEdit *edit = t.editor->edit();
    EXPECT_EQ(edit->toPlainText().trimmed(), "Il canone annuo.");
    EXPECT_FALSE(edit->isReadOnly());
    // The context menu ends with the enlarged editor, which the bar's button opens too.
    const std::unique_ptr<QMenu> menu(t.editor->createContextMenu(QPoint(2, 2)));
    const QStringList voci = captions(menu.get());
    // Just the last three captions are compared, so entries added higher up do not break the test.
    // A separator reads as "--".
    EXPECT_EQ(voci.mid(voci.size() - 3), (QStringList{"Seleziona tutto", "--", "Visualizza editor ..."}));
    EXPECT_NE(t.editor->findChild<QToolButton *>("btnEditorEsteso"), nullptr);

    // Typed at the start, "Nuovo" made bold with the bar, "patto" red from the colour menu.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    // The click gives the focus; the cursor is then placed explicitly, so the result does not
    // depend on which character lies under the clicked point.
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit, "Nuovo patto. ");
    select(*t.editor, "Nuovo");
    QTest::mouseClick(t.pulsante("cxButtonBOLD"), Qt::LeftButton);
    select(*t.editor, "patto");
    QAction *rosso = nullptr;
    // The colour is looked up by its caption; if none matches, the pointer stays null and the
    // assertion after the loop stops the test.
    for (QAction *a : t.editor->colourMenu()->actions())
        if (a->text() == "Rosso")
            rosso = a;
    ASSERT_NE(rosso, nullptr);
    rosso->trigger();
    // Formatted text pasted as text takes the format where it lands.
    auto *appunti = new QMimeData;
    // The clipboard carries two forms of the same word. Taking the HTML would bring in bold and
    // italic, which the checks on the re-read document would catch.
    appunti->setHtml("<b><i>incollato</i></b>");
    appunti->setText("incollato");
    // The clipboard takes ownership of the object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(appunti);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(edit->toPlainText().contains("incollato"));

    // Nothing is written while the user types; leaving the clause writes it.
    EXPECT_EQ(testoClausola(p, "CANONE"), kArticolo1);
    // The record must be on CANONE before the next click, since leaving that clause is what writes
    // it.
    ASSERT_TRUE(p.ClientDataSetCONTRATTO.locate("DESCRIZIONE", {Value("CANONE")}));
    clicca(t.albero, nodo(t.albero, "AGGIORNAMENTO ISTAT"));
    EXPECT_EQ(edit->toPlainText().trimmed(), "Aggiornamento ISTAT.");
    // This moves the data set back to CANONE although the tree was clicked elsewhere.
    const QString scritto = testoClausola(p, "CANONE");
    ASSERT_NE(scritto, kArticolo1);
    QTextDocument doc;
    // The stored text is parsed into a fresh document, so the formats checked below have been
    // through the RTF writer and back, and are not just what the editor holds in memory.
    ASSERT_TRUE(readRtf(scritto.toLatin1(), doc));
    // A prefix is compared because the pasted word follows the old sentence.
    EXPECT_TRUE(doc.toPlainText().startsWith("Nuovo patto. Il canone annuo."));
    EXPECT_TRUE(formatOf(doc, "Nuovo").font().bold());
    EXPECT_FALSE(formatOf(doc, "patto").font().bold());
    EXPECT_EQ(formatOf(doc, "patto").foreground().color(), QColor(255, 0, 0));
    EXPECT_FALSE(formatOf(doc, "incollato").font().bold());
    EXPECT_FALSE(formatOf(doc, "incollato").font().italic());
    // The clause left is shown with the alignment buttons: it is an article.
    EXPECT_FALSE(t.pulsante("cxButtonCENTER")->isHidden());
}

// The two edits reach the data set by different ways: CANONE when another node is clicked,
// CLAUSOLA FACOLTATIVA through scriviModifiche() while its text is still being typed.
TEST(PaginaContratto, AnEditedClauseSurvivesSaveAndReopenAndTheOthersKeepTheirBytes)
{
    PaginaContratto t;
    Pratica &p = t.f->pratica();
    clicca(t.albero, nodo(t.albero, "CANONE"));
    QTextEdit *edit = t.editor->edit();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Pagato a mesi.");
    // Showing the others changes nothing of theirs.
    for (const char *titolo : {"CLAUSOLA FACOLTATIVA", "AGGIORNAMENTO ISTAT"})
        clicca(t.albero, nodo(t.albero, titolo));
    // Typing, then saving straight away (the save writes what is being typed).
    clicca(t.albero, nodo(t.albero, "CLAUSOLA FACOLTATIVA"));
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Ora si stampa.");
    // Comes before SalvaTutto(), so that the pending text is in the data set by the time the
    // packets are saved.
    ASSERT_TRUE(t.f->scriviModifiche());
    p.SalvaTutto();

    Pratica riaperta;
    // A second pratica opened on the same folder reads what was saved, not what the first still
    // holds in memory.
    riaperta.InizializzaDocumento(t.a.cartella, "x.Q7V");
    // Edited clauses are compared as plain text, since their RTF is written anew; trimmed() drops
    // the blank ends and the closing paragraph.
    auto piano = [&](const char *titolo) {
        QTextDocument doc;
        readRtf(testoClausola(riaperta, titolo).toLatin1(), doc);
        return doc.toPlainText().trimmed();
    };
    EXPECT_EQ(piano("CANONE"), "Il canone annuo. Pagato a mesi.");
    EXPECT_EQ(piano("CLAUSOLA FACOLTATIVA"), "Clausola  non stampata. Ora si stampa.");
    // Raw RTF is compared here because plain text would hide a rewrite that kept the words.
    EXPECT_EQ(testoClausola(riaperta, "AGGIORNAMENTO ISTAT"), kArticolo3);
    EXPECT_EQ(testoClausola(riaperta, "LOCAZIONE AD USO ABITATIVO"), "{\\rtf1 Titolo\\par}");
}

TEST(PaginaContratto, ClausesNotPrintedAreStruckOutAndAFrozenPraticaTakesNoTyping)
{
    PaginaContratto t;
    // The cast gives null if the tree has another kind of delegate. Through it the test reads the
    // font and icon of a row without looking at painted pixels.
    auto *delegato = dynamic_cast<DelegatoClausole *>(t.albero->itemDelegate());
    ASSERT_NE(delegato, nullptr);
    EXPECT_TRUE(delegato->aspetto(nodo(t.albero, "CLAUSOLA FACOLTATIVA")).font.strikeOut());
    EXPECT_FALSE(delegato->aspetto(nodo(t.albero, "AGGIORNAMENTO ISTAT")).font.strikeOut()); // 3: printed
    EXPECT_FALSE(delegato->aspetto(nodo(t.albero, "CANONE")).font.strikeOut());
    // Headings and clauses have pictures of their own.
    const QIcon titolo = delegato->aspetto(nodo(t.albero, "LOCAZIONE AD USO ABITATIVO")).icon;
    const QIcon clausola = delegato->aspetto(nodo(t.albero, "CANONE")).icon;
    EXPECT_FALSE(titolo.isNull());
    // QIcon has no equality operator, so the cache keys stand in for comparing the two pictures.
    EXPECT_NE(titolo.cacheKey(), clausola.cacheKey());

    // Freezing writes what is typed first, and while frozen the text takes nothing.
    Pratica &p = t.f->pratica();
    clicca(t.albero, nodo(t.albero, "CANONE"));
    QTextEdit *edit = t.editor->edit();
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, " Prima del congelamento.");
    // Called on the pratica and not through the form, so the editor has to follow a change that
    // starts in the data.
    p.CongelaTutto();
    EXPECT_TRUE(edit->isReadOnly());
    QTest::keyClicks(edit, "X");
    // The search is case sensitive and the clause has no capital X of its own, so finding one
    // would mean the key was taken.
    EXPECT_FALSE(edit->toPlainText().contains("X"));
    p.ScongelaTutto();
    QTextDocument doc;
    readRtf(testoClausola(p, "CANONE").toLatin1(), doc);
    EXPECT_EQ(doc.toPlainText().trimmed(), "Il canone annuo. Prima del congelamento.");
}

TEST(PaginaAllegati, DroppedFilesAreCopiedAndListedAndPacketsRefused)
{
    Ambiente a;
    auto f = a.editor();
    f->resize(1100, 760);
    f->show();
    Pratica &p = f->pratica();
    // A produced document and the receipts folder are there already.
    QDir(p.cArchivioPath).mkpath("RICEVUTE");
    {
        // The inner block closes the file, and so flushes its 3000 bytes, before the page lists
        // it. 3000 / 1024 is about 2.93, expected as "3 KB" and not cut down to 2.
        QFile pdf(QDir(p.cArchivioPath).filePath("2021.01.10.CONTRATTO.PDF"));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write(QByteArray(3000, 'x'));
    }
    f->dxNavBar1LinkClick(TPraticaForm::VoceAllegati);
    auto *lista = f->findChild<QTreeWidget *>("ShellListViewALLEGATI");
    ASSERT_NE(lista, nullptr);
    // Holds the list's pointer and reads the rows afresh at each call, in the order shown, so it
    // also checks that the folder comes before the files.
    auto nomi = [lista] {
        QStringList out;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            out << lista->topLevelItem(i)->text(0);
        return out;
    };
    EXPECT_EQ(nomi(), (QStringList{"RICEVUTE", "2021.01.10.CONTRATTO.PDF"}));
    EXPECT_EQ(lista->topLevelItem(1)->text(1), "3 KB");
    EXPECT_EQ(lista->topLevelItem(1)->text(2), "Documento PDF");
    EXPECT_EQ(lista->columnWidth(0), 500);

    QTemporaryDir fuori;
    // Uses EXPECT because an ASSERT cannot stand in a function that returns a value. The file is
    // closed when the lambda ends, so its content is on disk before the drop.
    auto scrivi = [&](const QString &nome, const QByteArray &dati) {
        QFile file(fuori.filePath(nome));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(dati);
        return file.fileName();
    };
    const QString lettera = scrivi("Lettera.pdf", "%PDF-1.4 lettera");
    // Has the same name as a packet the pratica already holds, so accepting it would endanger that
    // file.
    const QString pacchetto = scrivi("DATI.XML", "<DATAPACKET/>");
    QFile dati(QDir(p.cArchivioPath).filePath("DATI.XML"));
    ASSERT_TRUE(dati.open(QIODevice::ReadOnly));
    // Kept to compare byte for byte after the drop; the file is then closed so that the same
    // object can be opened again.
    const QByteArray datiPrima = dati.readAll();
    dati.close();

    // Sends the enter event and then the drop to the viewport, where an item view receives them.
    // The mime data lives on the stack and must outlast both events.
    auto rilascia = [lista](const QStringList &file) {
        QMimeData mime;
        QList<QUrl> url;
        for (const QString &f : file)
            url << QUrl::fromLocalFile(f);
        mime.setUrls(url);
        const QPoint dove = lista->viewport()->rect().center();
        QDragEnterEvent entra(dove, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(lista->viewport(), &entra);
        EXPECT_TRUE(entra.isAccepted());
        QDropEvent rilascio(QPointF(dove), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(lista->viewport(), &rilascio);
        // Copy and move are both offered. Answering with move would allow the source to delete its
        // file, so copy has to be the reply.
        EXPECT_EQ(rilascio.dropAction(), Qt::CopyAction);
        QApplication::processEvents(); // the copies are made once the drop is over
    };
    rilascia({lettera, pacchetto, lettera});
    Fotografa(*f, "pagina-allegati");
    // The letter dropped twice gives two files, the second numbered. "Lettera (2).pdf" comes first
    // because a blank sorts before a dot.
    EXPECT_EQ(nomi(), (QStringList{"RICEVUTE", "2021.01.10.CONTRATTO.PDF", "Lettera (2).pdf", "Lettera.pdf"}));
    // Copied, never moved; the packet refused with a message and the pratica's own untouched.
    EXPECT_TRUE(QFile::exists(lettera));
    ASSERT_TRUE(dati.open(QIODevice::ReadOnly));
    EXPECT_EQ(dati.readAll(), datiPrima);
    // One message for three dropped files: the repeated letter is renamed without a word.
    ASSERT_EQ(a.user.messages.size(), 1u);
    EXPECT_TRUE(a.user.messages[0].text.contains("DATI.XML")) << a.user.messages[0].text.toStdString();

    // Enter on a row opens it with its program.
    lista->setCurrentItem(lista->topLevelItem(3));
    // Row 3 is "Lettera.pdf", after the folder, the contract and the numbered copy.
    QTest::keyClick(lista, Qt::Key_Return);
    // Stops here if nothing was opened, since back() on an empty container is undefined.
    ASSERT_FALSE(a.user.opened.empty());
    EXPECT_EQ(QFileInfo(a.user.opened.back().toLocalFile()).fileName(), "Lettera.pdf");
}

TEST(PaginaDatiGenerali, TheDeedCodeIsTypedInItsQuestionOnADoubleClick)
{
    Ambiente a;
    auto f = a.editor();
    f->resize(1100, 760);
    f->show();
    // Without an active window there is no focus widget, and the last check of this test looks at
    // where the focus went.
    f->activateWindow();
    (void)QTest::qWaitForWindowActive(f.get());
    Pratica &p = f->pratica();
    auto *codice = campo<QLineEdit>(*f, p.ClientDataSetDATI, "CODICENEGOZIO");
    EXPECT_TRUE(codice->isReadOnly());
    EXPECT_EQ(codice->toolTip(), "Codice negozio. Doppio click per modificare.");
    // Queued before the double click, because the question is asked and answered while the click
    // is being handled.
    a.user.textAnswers.push_back(QStringLiteral("T5"));
    QTest::mouseDClick(codice, Qt::LeftButton);
    ASSERT_EQ(a.user.textQuestions.size(), 1u);
    EXPECT_EQ(a.user.textQuestions[0].title, "Codice negozio Mod. 69");
    EXPECT_EQ(a.user.textQuestions[0].maxLength, 4);
    EXPECT_EQ(p.ClientDataSetDATI.value("CODICENEGOZIO").toString(), "T5");
    EXPECT_EQ(codice->text(), "T5");
    // After the answer the focus has moved on to the next field to fill in, and does not stay on
    // the read-only code.
    EXPECT_EQ(QApplication::focusWidget(), campo<QLineEdit>(*f, p.ClientDataSetDATI, "LUOGOSTIPULA"));
}

} // namespace
