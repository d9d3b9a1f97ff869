// The rich-text editor: the format bar on real RTF, the spelling suggestions, the variables menu.
#include "platform/fielddef.h"
#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/spellchecker.h"
#include "platform/ui/richtexteditor.h"
#include "store/menuvariabili.h"
#include "store/settaggi.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QToolButton *button(RichTextEditor &e, const char *name)
{
    auto *b = e.findChild<QToolButton *>(QLatin1String(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

void select(QTextEdit *edit, const QString &word)
{
    QTextCursor c = edit->document()->find(word);
    ASSERT_FALSE(c.isNull()) << word.toStdString();
    edit->setTextCursor(c);
}

QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull());
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

bool haveItalianDictionary()
{
    return SpellChecker().isEnabled();
}

} // namespace

TEST(RichTextEditor, BoldThroughTheBarSurvivesSavingAndReading)
{
    RichTextEditor e;
    e.show();
    ASSERT_TRUE(
        e.setRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Il canone \\i mensile\\i0  \\'e8 dovuto.\\par}"));
    EXPECT_FALSE(e.textEdit()->document()->isModified());

    select(e.textEdit(), QStringLiteral("canone"));
    EXPECT_FALSE(button(e, "cxButtonBOLD")->isChecked());
    QTest::mouseClick(button(e, "cxButtonBOLD"), Qt::LeftButton);
    EXPECT_TRUE(button(e, "cxButtonBOLD")->isChecked());

    QTextDocument back;
    ASSERT_TRUE(readRtf(e.rtf(), back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Il canone mensile \u00e8 dovuto."));
    EXPECT_GE(formatOf(back, QStringLiteral("canone")).fontWeight(), QFont::Bold);
    EXPECT_LT(formatOf(back, QStringLiteral("dovuto")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(back, QStringLiteral("mensile")).fontItalic());

    // Bold and italic selected: the bar shows bold down, a click takes bold off, italic stays.
    select(e.textEdit(), QStringLiteral("mensile"));
    QTest::mouseClick(button(e, "cxButtonBOLD"), Qt::LeftButton);
    EXPECT_TRUE(button(e, "cxButtonBOLD")->isChecked());
    EXPECT_TRUE(button(e, "cxButtonITALIC")->isChecked());
    QTest::mouseClick(button(e, "cxButtonBOLD"), Qt::LeftButton);
    const QTextCharFormat f = formatOf(*e.textEdit()->document(), QStringLiteral("mensile"));
    EXPECT_LT(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());

    // Undo through the bar takes the last change back.
    QTest::mouseClick(button(e, "cxButtonANNULLA"), Qt::LeftButton);
    EXPECT_GE(formatOf(*e.textEdit()->document(), QStringLiteral("mensile")).fontWeight(), QFont::Bold);
}

TEST(RichTextEditor, AlignmentButtonsFollowTheParagraph)
{
    RichTextEditor e;
    e.show();
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi\\qc Titolo centrato\\par\\pard Testo a sinistra\\par}"));
    select(e.textEdit(), QStringLiteral("centrato"));
    EXPECT_TRUE(button(e, "cxButtonCENTER")->isChecked());
    EXPECT_FALSE(button(e, "cxButtonLEFT")->isChecked());
    EXPECT_FALSE(button(e, "cxButtonRIGHT")->isChecked());
    select(e.textEdit(), QStringLiteral("sinistra"));
    EXPECT_TRUE(button(e, "cxButtonLEFT")->isChecked());
    QTest::mouseClick(button(e, "cxButtonRIGHT"), Qt::LeftButton);
    EXPECT_TRUE(button(e, "cxButtonRIGHT")->isChecked());
    EXPECT_FALSE(button(e, "cxButtonLEFT")->isChecked());

    QTextDocument back;
    ASSERT_TRUE(readRtf(e.rtf(), back));
    EXPECT_EQ(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(RichTextEditor, ColourMenuHasTheSixteenColours)
{
    RichTextEditor e;
    auto *colours = button(e, "cxButtonCOLORI");
    ASSERT_NE(colours->menu(), nullptr);
    const QList<QAction *> items = colours->menu()->actions();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[6]->text(), QStringLiteral("Verde azzuro"));
    EXPECT_EQ(items[6]->data().value<QColor>(), QColor(0, 128, 128));

    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Testo rosso\\par}"));
    select(e.textEdit(), QStringLiteral("rosso"));
    items[9]->trigger(); // "Rosso"
    QTextDocument back;
    ASSERT_TRUE(readRtf(e.rtf(), back));
    EXPECT_EQ(formatOf(back, QStringLiteral("rosso")).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(formatOf(back, QStringLiteral("Testo")).foreground().color(), QColor(255, 0, 0));
}

TEST(RichTextEditor, DamagedRtfIsRefusedWithAMessage)
{
    RichTextEditor e;
    QString error;
    EXPECT_FALSE(e.setRtf("{\\rtf1\\ansi " + QByteArray(300, '{'), &error));
    EXPECT_FALSE(error.isEmpty());

    QTemporaryDir dir;
    EXPECT_FALSE(e.loadFile(dir.filePath("manca.rtf"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("manca.rtf")));
    EXPECT_FALSE(e.saveFile(dir.filePath("non/esiste/testo.rtf"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile salvare")));
}

TEST(SpellChecking, WordsToCheckSkipTokensAndNumbers)
{
    const QString text = QStringLiteral("L'immobile $DATI-IMMOBILE$ al n. 12 dell\u2019anno 3bis");
    QStringList words;
    for (const WordSpan &w : wordsToCheck(text))
        words << text.mid(w.start, w.length);
    EXPECT_EQ(words, (QStringList{QStringLiteral("L'immobile"), QStringLiteral("al"), QStringLiteral("n"),
                                  QStringLiteral("dell\u2019anno")}));
}

TEST(SpellChecking, MisspeltWordGetsSuggestionsInTheContextMenu)
{
    if (!haveItalianDictionary())
        GTEST_SKIP() << "hunspell-it is not installed";
    SpellChecker checker;
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("contratto")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("contrato")));
    EXPECT_TRUE(checker.suggestions(QStringLiteral("contrato")).contains(QStringLiteral("contratto")));
    // Elided words: both halves are words.
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("dell'immobile")));
    EXPECT_TRUE(checker.isCorrect(QStringLiteral("dell\u2019immobile")));
    EXPECT_FALSE(checker.isCorrect(QStringLiteral("dell'imobile")));

    RichTextEditor e;
    e.resize(400, 300);
    e.show();
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Il contrato di locazione\\par}"));
    // The misspelt word, and only it, is underlined by the highlighter (not in the text's formats).
    const QList<QTextLayout::FormatRange> marks = e.textEdit()->document()->firstBlock().layout()->formats();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].start, 3);
    EXPECT_EQ(marks[0].length, 8);
    EXPECT_EQ(marks[0].format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_EQ(e.rtf().count("\\ul"), 0);

    QTextCursor c = e.textEdit()->document()->find(QStringLiteral("contrato"));
    c.setPosition(c.selectionStart() + 2);
    const QPoint at = e.textEdit()->cursorRect(c).center();
    std::unique_ptr<QMenu> menu(e.createContextMenu(at));
    QAction *fix = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("contratto"))
            fix = a;
    ASSERT_NE(fix, nullptr);
    fix->trigger();
    EXPECT_EQ(e.textEdit()->toPlainText(), QStringLiteral("Il contratto di locazione"));

    // A correct word offers no suggestion, only the editing commands.
    c = e.textEdit()->document()->find(QStringLiteral("locazione"));
    menu.reset(e.createContextMenu(e.textEdit()->cursorRect(c).center()));
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Annulla"));
}

TEST(SpellChecking, MissingDictionaryTurnsCheckingOff)
{
    auto off = std::make_shared<SpellChecker>(QStringLiteral("/nessuna/it_IT.aff"),
                                              QStringLiteral("/nessuna/it_IT.dic"));
    EXPECT_FALSE(off->isEnabled());
    EXPECT_TRUE(off->isCorrect(QStringLiteral("contrato")));
    RichTextEditor e;
    e.setSpellChecker(off);
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Il contrato\\par}"));
    std::unique_ptr<QMenu> menu(e.createContextMenu(QPoint(5, 5)));
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Annulla"));
}

namespace
{

// A small variables table: rows out of order, a separator, a row of another editor kind.
class VariablesMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = cSystemPath;
        cSystemPath = dir.filePath("sistema");
        QDir().mkpath(cSystemPath);
        QDir().mkpath(dir.filePath("pratica"));
        PacketData p;
        p.fields = {stringField("TIPO", 2),    integerField("ORDINE"),      autoIncField("IDUNICO"),
                    booleanField("SEPARATOR"), wideStringField("NOME", 60), wideMemoField("DESCRIZIONE")};
        auto row = [&](const char *tipo, int ordine, int id, bool sep, const char *nome, const char *descr) {
            p.rows.push_back({Value(tipo), Value(ordine), Value(id), Value(sep), Value(nome), Value(descr)});
        };
        row("01", 3, 3, false, "$CANONEANNUALE$", "Canone annuo");
        row("11", 1, 1, true, "Dati generali", "");
        row("01", 2, 2, false, "$DATASTIPULA$", "Data di stipula");
        row("10", 2, 4, false, "$ILSIGNORE$", "Il signore / la signora");
        row("11", 2, 5, false, "$LUOGOSTIPULA$", "Luogo di stipula");
        savePacketFile(cSystemPath + "/VARIABILIPOPUP.CDS", p, PacketFormat::Binary);

        PacketData v;
        v.fields = {integerField("ORDINE"),      autoIncField("IDUNICO"), wideStringField("DESCRIZIONE", 80),
                    wideStringField("NOME", 30), wideMemoField("TESTO"),  booleanField("SISTEMA")};
        v.rows.push_back({Value(2), Value(1), Value("Uso"), Value("IMMOBILE-USO"), Value(""), Value(true)});
        v.rows.push_back({Value(1), Value(2), Value("Composizione"), Value("IMMOBILE-COMPOSIZIONE"),
                          Value(""), Value(true)});
        savePacketFile(dir.filePath("pratica/VARIABILI.XML"), v, PacketFormat::Xml);
    }
    void TearDown() override { cSystemPath = saved; }

    static QStringList captions(QMenu *m)
    {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("--") + a->text() : a->text());
        return out;
    }

    QTemporaryDir dir;
    QString saved;
};

} // namespace

TEST_F(VariablesMenu, ContractClauseListsTableRowsThenThePraticaVariables)
{
    RichTextEditor e;
    ASSERT_TRUE(e.PopolaMenuVariabili(kTipoEditorContratto, dir.filePath("pratica")));
    EXPECT_EQ(captions(e.variablesMenu()),
              (QStringList{"--Dati generali", "$DATASTIPULA$", "$LUOGOSTIPULA$", "$CANONEANNUALE$",
                           "--Variabili pratica", "$IMMOBILE-COMPOSIZIONE$", "$IMMOBILE-USO$"}));
    EXPECT_EQ(e.variablesMenu()->actions()[1]->toolTip(), QStringLiteral("Data di stipula"));

    // A click replaces the selection with the token.
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Stipulato il XX.\\par}"));
    select(e.textEdit(), QStringLiteral("XX"));
    e.variablesMenu()->actions()[1]->trigger();
    EXPECT_EQ(e.textEdit()->toPlainText(), QStringLiteral("Stipulato il $DATASTIPULA$."));

    // Populating again starts from an empty menu.
    ASSERT_TRUE(e.PopolaMenuVariabili(kTipoEditorContratto, {}));
    EXPECT_EQ(captions(e.variablesMenu()).size(), 4);
}

TEST_F(VariablesMenu, LetterEditorHasNoPraticaSection)
{
    RichTextEditor e;
    ASSERT_TRUE(e.PopolaMenuVariabili(kTipoEditorTestiBase, dir.filePath("pratica")));
    EXPECT_EQ(captions(e.variablesMenu()), (QStringList{"--Dati generali", "$ILSIGNORE$", "$LUOGOSTIPULA$"}));
}

TEST_F(VariablesMenu, DamagedTableGivesAMessageAndAnEmptyMenu)
{
    QFile f(cSystemPath + "/VARIABILIPOPUP.CDS");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("<?xml version=\"1.0\"?><DATAPACKET");
    f.close();
    RichTextEditor e;
    QString error;
    EXPECT_FALSE(e.PopolaMenuVariabili(kTipoEditorContratto, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(e.variablesMenu()->actions().isEmpty());
    // Without the table the pratica's variables are still offered.
    QFile::remove(cSystemPath + "/VARIABILIPOPUP.CDS");
    ASSERT_TRUE(e.PopolaMenuVariabili(kTipoEditorContratto, dir.filePath("pratica")));
    EXPECT_EQ(captions(e.variablesMenu()).size(), 3);
}
