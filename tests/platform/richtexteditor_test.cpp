#include "platform/packetfile.h"
#include "platform/spellchecker.h"
#include "platform/ui/richtexteditor.h"
#include "store/ui/menuvariabili.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

void select(RichTextEditor &e, const QString &word)
{
    QTextCursor c = e.edit()->document()->find(word);
    ASSERT_FALSE(c.isNull()) << word.toStdString();
    e.edit()->setTextCursor(c);
}

QTextCharFormat formatOf(RichTextEditor &e, const QString &word)
{
    QTextCursor c = e.edit()->document()->find(word);
    QTextCursor at(e.edit()->document());
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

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

TEST(RichTextEditor, VariablesPopupInsertsTheCaptionInPlaceOfTheSelection)
{
    QTemporaryDir system;
    PacketData p;
    p.fields = {{"TIPO", FieldType::String, 2},  {"ORDINE", FieldType::Integer},
                {"IDUNICO", FieldType::Integer}, {"SEPARATOR", FieldType::Boolean},
                {"NOME", FieldType::String, 40}, {"DESCRIZIONE", FieldType::Memo}};
    p.rows.push_back(
        {Value("11"), Value(1), Value(1), Value(false), Value("$DATAODIERNA$"), Value("la data")});
    p.rows.push_back({Value("01"), Value(2), Value(2), Value(true), Value("Parti"), Value("")});
    p.rows.push_back({Value("01"), Value(3), Value(3), Value(false), Value("$LOCATORE$"), Value("chi loca")});
    savePacketFile(system.filePath("VARIABILIPOPUP.CDS"), p, PacketFormat::Xml);

    RichTextEditor e;
    PopolaMenuVariabili(e, "01", system.path(), QString());
    QStringList captions;
    for (QAction *a : e.variablesMenu()->actions())
        captions << (a->isSeparator() ? "--" + a->text() : a->text());
    EXPECT_EQ(captions, QStringList({"$DATAODIERNA$", "--Parti", "$LOCATORE$"}));
    EXPECT_EQ(e.variablesMenu()->actions().first()->toolTip(), "la data");

    ASSERT_TRUE(e.setRtf(R"({\rtf1 Il {\b XXX} dichiara})"));
    select(e, "XXX");
    e.variablesMenu()->actions().last()->trigger();
    EXPECT_EQ(e.edit()->toPlainText(), "Il $LOCATORE$ dichiara");
    EXPECT_EQ(formatOf(e, "$LOCATORE$").fontWeight(), QFont::Bold);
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

TEST(RichTextEditor, DamagedRtfIsRefusedAndTheTextKept)
{
    RichTextEditor e;
    ASSERT_TRUE(e.setRtf(R"({\rtf1 testo buono})"));
    QString error;
    EXPECT_FALSE(e.setRtf("{\\rtf1 x\\bin999 y}", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(e.edit()->toPlainText(), "testo buono");
}
