// The rich-text editor as a user drives it: RTF in, the format bar, RTF out and read back; the
// undo and redo buttons; the colour menu; spelling on screen and its suggestions in the Italian
// context menu.
#include "platform/rtfreader.h"
#include "platform/spellchecker.h"
#include "platform/ui/richtexteditor.h"
#include "testoricco.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

using namespace qv;

namespace
{

using qvtest::captions;
using qvtest::formatOf;
using qvtest::select;

bool down(RichTextEditor &e, const char *name)
{
    return e.button(QLatin1String(name))->isChecked();
}

} // namespace

TEST(RichTextEditor, BoldButtonFollowsTheSelectionAndRemovesOnlyBold)
{
    RichTextEditor e;
    ASSERT_TRUE(e.setRtf(R"({\rtf1 {\b\i grassetto} normale\par\pard\qc centrato\par})"));
    select(e, "grassetto");
    EXPECT_TRUE(down(e, "cxButtonBOLD"));
    EXPECT_TRUE(down(e, "cxButtonITALIC"));
    EXPECT_FALSE(down(e, "cxButtonUNDERLINE"));

    QTest::mouseClick(e.button("cxButtonBOLD"), Qt::LeftButton);
    EXPECT_NE(formatOf(e, "grassetto").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(e, "grassetto").fontItalic()) << "italic stays as it was";
    EXPECT_FALSE(down(e, "cxButtonBOLD"));

    select(e, "normale");
    QTest::mouseClick(e.button("cxButtonUNDERLINE"), Qt::LeftButton);
    EXPECT_TRUE(formatOf(e, "normale").fontUnderline());
    EXPECT_FALSE(formatOf(e, "normale").fontItalic());

    // The caret in the centred paragraph: only the centre button is down.
    QTextCursor c = e.edit()->document()->find("centrato");
    c.clearSelection();
    e.edit()->setTextCursor(c);
    EXPECT_TRUE(down(e, "cxButtonCENTER"));
    EXPECT_FALSE(down(e, "cxButtonLEFT"));
    EXPECT_FALSE(down(e, "cxButtonRIGHT"));
    QTest::mouseClick(e.button("cxButtonRIGHT"), Qt::LeftButton);
    EXPECT_EQ(e.edit()->document()->lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_TRUE(down(e, "cxButtonRIGHT"));
    EXPECT_FALSE(down(e, "cxButtonCENTER"));
    select(e, "normale");
    EXPECT_TRUE(down(e, "cxButtonLEFT"));

    // The colour menu colours the selection; the RTF keeps what was done.
    e.setColourEntries({{"Rosso", QColor(255, 0, 0)}});
    select(e, "normale");
    e.colourMenu()->actions().first()->trigger();
    EXPECT_EQ(formatOf(e, "normale").foreground().color(), QColor(255, 0, 0));
    const QByteArray rtf = e.rtf();
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\qr")) << rtf.constData();
}

TEST(RichTextEditor, MisspeltWordsAreUnderlinedOnScreenOnly)
{
    if (!SpellChecker::italian().isValid())
        GTEST_SKIP() << "hunspell-it is not installed";
    RichTextEditor e;
    ASSERT_TRUE(e.setRtf(R"({\rtf1 La locazzione $NOMEE$ dell'immobile e l'appartamento A12 xq})"));
    const QList<QTextLayout::FormatRange> marks = e.edit()->document()->firstBlock().layout()->formats();
    // Elisions are checked whole, variables and words with digits not at all.
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(e.edit()->toPlainText().mid(marks[0].start, marks[0].length), "locazzione");
    EXPECT_EQ(e.edit()->toPlainText().mid(marks[1].start, marks[1].length), "xq");
    EXPECT_EQ(marks[0].format.underlineStyle(), QTextCharFormat::SpellCheckUnderline);
    EXPECT_FALSE(e.rtf().contains("\\ul")) << "the marks are not part of the text";

    e.setSpellChecking(false);
    EXPECT_TRUE(e.edit()->document()->firstBlock().layout()->formats().isEmpty());
}

TEST(RichTextEditor, ElidedWordsWithEitherApostropheAreCheckedByTheirHalves)
{
    if (!SpellChecker::italian().isValid())
        GTEST_SKIP() << "hunspell-it is not installed";
    RichTextEditor e;
    // The letters' case markers are no words.
    e.edit()->setPlainText(
        QString::fromUtf8("dell’immobile, l’affitto e dell'affitto; PrimaLetteraMaiuscola[dell’immobbile]"));
    const QList<QTextLayout::FormatRange> marks = e.edit()->document()->firstBlock().layout()->formats();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(e.edit()->toPlainText().mid(marks[0].start, marks[0].length), QString::fromUtf8("dell’immobbile"));
}

TEST(RichTextEditor, DamagedRtfIsRefusedAndTheTextKept)
{
    RichTextEditor e;
    ASSERT_TRUE(e.setRtf(R"({\rtf1 testo buono})"));
    QString error;
    EXPECT_FALSE(e.setRtf("{\\rtf1 x\\bin999 y}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(e.edit()->toPlainText(), "testo buono");
}

TEST(RichTextUi, BoldThroughTheBarIsSavedAndReadBack)
{
    RichTextEditor e;
    e.show();
    ASSERT_TRUE(
        e.setRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Il canone \\i mensile\\i0  \\'e8 dovuto.\\par}"));
    EXPECT_FALSE(e.button("cxButtonANNULLA")->isEnabled()) << "a loaded text has nothing to undo";

    select(e.edit(), QStringLiteral("canone"));
    QTest::mouseClick(e.button("cxButtonBOLD"), Qt::LeftButton);
    select(e.edit(), QStringLiteral("mensile"));
    QTest::mouseClick(e.button("cxButtonBOLD"), Qt::LeftButton);

    QTextDocument back;
    ASSERT_TRUE(readRtf(e.rtf(), back));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Il canone mensile \u00e8 dovuto."));
    EXPECT_GE(formatOf(back, QStringLiteral("canone")).fontWeight(), QFont::Bold);
    EXPECT_GE(formatOf(back, QStringLiteral("mensile")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(back, QStringLiteral("mensile")).fontItalic());
    EXPECT_LT(formatOf(back, QStringLiteral("dovuto")).fontWeight(), QFont::Bold);
    EXPECT_LT(formatOf(back, QStringLiteral("Il")).fontWeight(), QFont::Bold);

    // Undo takes the last bold back, redo puts it again.
    ASSERT_TRUE(e.button("cxButtonANNULLA")->isEnabled());
    QTest::mouseClick(e.button("cxButtonANNULLA"), Qt::LeftButton);
    EXPECT_LT(formatOf(*e.edit()->document(), QStringLiteral("mensile")).fontWeight(), QFont::Bold);
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("canone")).fontWeight(), QFont::Bold);
    ASSERT_TRUE(e.button("cxButtonRIPRISTINA")->isEnabled());
    QTest::mouseClick(e.button("cxButtonRIPRISTINA"), Qt::LeftButton);
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("mensile")).fontWeight(), QFont::Bold);
}

TEST(RichTextUi, ColourMenuOffersTheSixteenNamedColours)
{
    RichTextEditor e;
    const QList<QAction *> items = e.colourMenu()->actions();
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Nero"));
    EXPECT_EQ(items[6]->text(), QStringLiteral("Verde azzuro"));
    EXPECT_EQ(items[6]->data().value<QColor>(), QColor(0, 128, 128));
    EXPECT_EQ(items[15]->data().value<QColor>(), QColor(255, 255, 255));

    e.setAlignmentButtonsVisible(false);
    EXPECT_TRUE(e.button("cxButtonCENTER")->isHidden());
    EXPECT_FALSE(e.button("cxButtonBOLD")->isHidden());
}

TEST(RichTextUi, MisspeltWordGetsSuggestionsInTheContextMenu)
{
    if (!SpellChecker::italian().isValid())
        GTEST_SKIP() << "hunspell-it is not installed";
    RichTextEditor e;
    e.resize(400, 300);
    e.show();
    ASSERT_TRUE(e.setRtf("{\\rtf1\\ansi Il {\\b contrato} di locazione\\par}"));
    QTextCursor c = e.edit()->document()->find(QStringLiteral("contrato"));
    c.setPosition(c.selectionStart() + 2);
    std::unique_ptr<QMenu> menu(e.createContextMenu(e.edit()->cursorRect(c).center()));
    QAction *fix = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QStringLiteral("contratto"))
            fix = a;
    ASSERT_NE(fix, nullptr) << captions(menu.get()).join(' ').toStdString();
    fix->trigger();
    EXPECT_EQ(e.edit()->toPlainText(), QStringLiteral("Il contratto di locazione"));
    EXPECT_GE(formatOf(*e.edit()->document(), QStringLiteral("contratto")).fontWeight(), QFont::Bold);

    // On a correct word only the editing commands, in Italian.
    c = e.edit()->document()->find(QStringLiteral("locazione"));
    menu.reset(e.createContextMenu(e.edit()->cursorRect(c).center()));
    EXPECT_EQ(captions(menu.get()), (QStringList{"Annulla", "--", "Taglia", "Copia", "Incolla",
                                                 "Incolla come testo", "--", "Seleziona tutto"}));
}
