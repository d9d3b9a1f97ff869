#include "platform/richtext.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QByteArray fixture(const char *name)
{
    QFile f(QStringLiteral(QV_FIXTURES_DIR "/rtf/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

QTextCharFormat formatAt(const QTextDocument &doc, const QString &word)
{
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    QTextCursor at(const_cast<QTextDocument *>(&doc));
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

QTextBlock blockWith(const QTextDocument &doc, const QString &word)
{
    return doc.find(word).block();
}

QString plain(const QByteArray &rtf)
{
    QTextDocument doc;
    QString error;
    EXPECT_TRUE(readRtf(rtf, doc, &error)) << error.toStdString();
    return doc.toPlainText();
}

} // namespace

TEST(RtfReader, CorpusKeepsTextFormatsAndTable)
{
    QTextDocument doc;
    QString error;
    ASSERT_TRUE(readRtf(fixture("corpus.rtf"), doc, &error)) << error.toStdString();

    const QTextBlock first = doc.firstBlock();
    EXPECT_EQ(first.text(), "Contratto di locazione rosso corsivo annidato fine");
    EXPECT_EQ(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(formatAt(doc, "locazione").fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(doc, "Contratto").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, "rosso").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(doc, "Contratto").fontFamilies().toStringList().value(0), "Arial");
    EXPECT_EQ(formatAt(doc, "Contratto").fontPointSize(), 12.0);
    // Nested groups: italic stays on inside the inner group, underline ends with it.
    EXPECT_TRUE(formatAt(doc, "annidato").fontItalic());
    EXPECT_TRUE(formatAt(doc, "annidato").fontUnderline());
    EXPECT_TRUE(formatAt(doc, "corsivo").fontItalic());
    EXPECT_FALSE(formatAt(doc, "corsivo").fontUnderline());
    EXPECT_FALSE(formatAt(doc, "fine").fontItalic());

    const QTextBlock second = blockWith(doc, "prezzo");
    EXPECT_EQ(second.text(), QString::fromUtf16(u"Citt\u00e0\tprezzo \u20ac\t10\u2028nuova riga"));
    EXPECT_DOUBLE_EQ(second.blockFormat().leftMargin(), 48.0);  // 720 twips
    EXPECT_DOUBLE_EQ(second.blockFormat().rightMargin(), 24.0); // 360 twips
    EXPECT_DOUBLE_EQ(second.blockFormat().textIndent(), -24.0);
    ASSERT_EQ(second.blockFormat().tabPositions().size(), 2);
    EXPECT_EQ(second.blockFormat().tabPositions()[1].type, QTextOption::RightTab);
    EXPECT_EQ(formatAt(doc, "prezzo").fontPointSize(), 10.0);
    EXPECT_EQ(formatAt(doc, "prezzo").fontFamilies().toStringList().value(0), "Times New Roman");

    const QTextBlock third = blockWith(doc, "barrato");
    EXPECT_EQ(third.text(), "barrato collegamento") << "a field keeps its result, not its instruction";
    EXPECT_EQ(third.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(formatAt(doc, "barrato").fontStrikeOut());
    EXPECT_EQ(formatAt(doc, "barrato").background().color(), QColor(0, 0, 255));
    EXPECT_FALSE(formatAt(doc, "collegamento").fontStrikeOut());

    EXPECT_EQ(blockWith(doc, "dopo").text(), "dopo oggetto");

    QTextTable *table = doc.find("A1").currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(doc.find("B2").currentTable(), table);
    EXPECT_EQ(formatAt(doc, "B2").fontWeight(), QFont::Bold);
    EXPECT_EQ(table->format().border(), 1);
    EXPECT_EQ(doc.lastBlock().text(), "ultima");
    EXPECT_EQ(doc.find("ultima").currentTable(), nullptr);

    for (const char *dropped : {"segreto", "HYPERLINK", "Word.Document", "0105", "8950", "{}x", "Msftedit"})
        EXPECT_FALSE(doc.toPlainText().contains(QLatin1String(dropped))) << dropped;
}

TEST(RtfReader, EscapesAndUnicodeFallbacks)
{
    struct Case {
        const char *rtf;
        QString text;
    } cases[] = {
        {R"({\rtf1\ansi Citt\'e0 \'80 \'E8})", QString::fromUtf16(u"Citt\u00e0 \u20ac \u00e8")},
        {R"({\rtf1 a\u8364?b})", QString::fromUtf16(u"a\u20acb")},
        {R"({\rtf1\uc2 a\u8364\'80\'80b})", QString::fromUtf16(u"a\u20acb")},
        {R"({\rtf1\uc0 \u233 x})", QString::fromUtf16(u"\u00e9x")},
        {R"({\rtf1 {\uc2 a\u8364 xxb}c\u233?})", QString::fromUtf16(u"a\u20acbc\u00e9")},
        {R"({\rtf1 \u-10179?\u-8704?})", QString::fromUtf16(u"\U0001F600")},
        {R"({\rtf1 a\{b\}c\\d\~e})", "a{b}c\\d e"}, // toPlainText shows the no-break space as a blank
        {R"({\rtf1 \ldblquote x\rdblquote\emdash y})", QString::fromUtf16(u"\u201cx\u201d\u2014y")},
        {"{\\rtf1 uno\r\ndue}", "unodue"},
        {R"({\rtf1 un{\*\foo{\bar x}y}o})", "uno"},
        {R"({\rtf1 troncato)", "troncato"},
        {R"({\rtf1 a}}}b)", "a"},
        {"{\\rtf1 a} dopo la fine {\\b x}", "a"},
        {R"({\rtf1 \trowd\cellx1\pard\intbl x\nestcell y\nestcell\nestrow\cell\row})", "\nx\ty\t\n\n"},
        {"testo semplice\r\nseconda", "testo semplice\nseconda"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(plain(c.rtf), c.text) << c.rtf;
}

TEST(RtfReader, HostileInputIsRefusedWithAMessage)
{
    QTextDocument doc;
    QString error;
    QByteArray deep = "{\\rtf1 ";
    deep += QByteArray(100000, '{');
    deep += "x";
    EXPECT_FALSE(readRtf(deep, doc, &error));
    EXPECT_TRUE(error.contains("annidati")) << error.toStdString();
    EXPECT_TRUE(doc.isEmpty());

    error.clear();
    EXPECT_FALSE(readRtf("{\\rtf1 a\\bin999999999 xyz}", doc, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readRtf("{\\rtf1 a\\bin-5 xyz}", doc, &error));

    // Long control words and parameters are cut, never overflow.
    EXPECT_TRUE(readRtf("{\\rtf1 \\" + QByteArray(5000, 'a') + "99999999999999999999999 ok\\fs99999999999 x}",
                        doc, &error));
    EXPECT_EQ(doc.toPlainText(), "okx");

    // A row of 100,000 cells is kept to the columns an editor can make.
    QByteArray wide = "{\\rtf1 \\trowd\\pard\\intbl a";
    for (int i = 0; i < 100000; ++i)
        wide += "\\cell";
    wide += " z\\row}";
    ASSERT_TRUE(readRtf(wide, doc, &error));
    ASSERT_NE(doc.find("a").currentTable(), nullptr);
    EXPECT_EQ(doc.find("a").currentTable()->columns(), 64);
    EXPECT_EQ(doc.find("z").currentTable(), doc.find("a").currentTable()) << "the last cell keeps its text";
}

TEST(RtfWriter, RoundTripIsStableAndEscapesAsTheUpgradesExpect)
{
    QTextDocument doc;
    ASSERT_TRUE(readRtf(fixture("corpus.rtf"), doc));
    const QByteArray once = writeRtf(doc);
    EXPECT_TRUE(once.contains("Citt\\'e0")) << once.constData();
    EXPECT_TRUE(once.contains("\\'80")) << "the euro sign is in Windows-1252";
    EXPECT_TRUE(once.contains("\\cellx")) << once.constData();

    QTextDocument again;
    ASSERT_TRUE(readRtf(once, again));
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());
    EXPECT_EQ(writeRtf(again), once);
    EXPECT_EQ(formatAt(again, "rosso").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(again, "barrato").background().color(), QColor(0, 0, 255));
    EXPECT_TRUE(formatAt(again, "annidato").fontUnderline());
    EXPECT_EQ(blockWith(again, "prezzo").blockFormat().tabPositions(),
              blockWith(doc, "prezzo").blockFormat().tabPositions());
    ASSERT_NE(again.find("B2").currentTable(), nullptr);
    EXPECT_EQ(again.find("B2").currentTable()->rows(), 2);
}

TEST(RtfWriter, EscapesTextFromOutside)
{
    EXPECT_EQ(rtfEscape(QString::fromUtf16(u"a{b}\\c\td\u00e0\u0151\n")),
              QByteArray("a\\{b\\}\\\\c\\tab d\\'e0\\u337?\\line "));
    QTextDocument doc;
    doc.setPlainText(QString::fromUtf16(u"}{\\par ciao \u2603"));
    QTextDocument back;
    ASSERT_TRUE(readRtf(writeRtf(doc), back));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());

    // Empty paragraphs and an empty document survive.
    for (const QString &text : {QString(), QStringLiteral("a\n\nb\n")}) {
        QTextDocument d;
        d.setPlainText(text);
        QTextDocument r;
        ASSERT_TRUE(readRtf(writeRtf(d), r));
        EXPECT_EQ(r.toPlainText(), text);
        EXPECT_EQ(r.blockCount(), d.blockCount());
    }
}

TEST(RichText, ReplaceKeepsTheFormattingAround)
{
    QTextDocument doc;
    ASSERT_TRUE(readRtf(R"({\rtf1 Il {\b $NOME$} abita a {\i $COMUNE$}, $NOME$ paga.})", doc));
    EXPECT_EQ(replaceText(doc, "$NOME$", "Mario $NOME$"), 2) << "the replacement is not searched again";
    EXPECT_EQ(replaceText(doc, "$comune$", QString::fromUtf16(u"Citt\u00e0"), Qt::CaseInsensitive), 1);
    EXPECT_EQ(doc.toPlainText(),
              QString::fromUtf16(u"Il Mario $NOME$ abita a Citt\u00e0, Mario $NOME$ paga."));
    EXPECT_EQ(formatAt(doc, "Mario").fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(doc, "abita").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(doc, "Citt").fontItalic());
    EXPECT_FALSE(formatAt(doc, "paga").fontItalic());
    EXPECT_EQ(replaceText(doc, "", "x"), 0);
}

TEST(RichText, InsertKeepsBothFormats)
{
    QTextDocument target, source;
    ASSERT_TRUE(readRtf(R"({\rtf1 Prima [] dopo\par})", target));
    ASSERT_TRUE(readRtf(R"({\rtf1 {\b uno}\par {\i due}\par})", source));
    QTextCursor c = target.find("[]");
    insertRichText(c, source);
    EXPECT_EQ(target.toPlainText(), "Prima uno\ndue dopo");
    EXPECT_EQ(formatAt(target, "uno").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatAt(target, "due").fontItalic());
    EXPECT_FALSE(formatAt(target, "dopo").fontItalic());
}
