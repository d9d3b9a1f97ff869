#include "platform/rtfreader.h"
#include "store/rtfroutines.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qv;

namespace
{

QTextCharFormat formatAt(QTextDocument &doc, const QString &word)
{
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    QTextCursor at(&doc);
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

} // namespace

TEST(ApplicaMarcatoriMaiuscole, ChangesCaseAndDropsTheMarkers)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {"TuttoMaiuscolo[via roma]", "VIA ROMA"},
        {"PrimaLetteraMaiuscola[la parte]", "La parte"},
        {"TuttoMinuscolo[IL CONDUTTORE]", "il conduttore"},
        {"tuttomaiuscolo[via roma] e TUTTOMINUSCOLO[Sig.]", "VIA ROMA e sig."},
        {"Il Sig. PrimaLetteraMaiuscola[mario] PrimaLetteraMaiuscola[rossi], TuttoMaiuscolo[a] "
         "TuttoMaiuscolo[b]",
         "Il Sig. Mario Rossi, A B"},
        {"TuttoMaiuscolo[via roma", "TuttoMaiuscolo[via roma"},
        {"x] TuttoMaiuscolo[via roma", "x] TuttoMaiuscolo[via roma"},
        // A marker without "]" stops only that marker; the later kinds still run.
        {"TuttoMinuscolo[A] TuttoMaiuscolo[b", "a TuttoMaiuscolo[b"},
        // The enclosed text runs to the first "]" after the marker, whatever lies between.
        {"TuttoMaiuscolo[b TuttoMinuscolo[C]", "B TUTTOMINUSCOLO[C"},
        {"TuttoMaiuscolo[]fine", "fine"},
        {QString::fromUtf16(u"TuttoMaiuscolo[citt\u00e0 libert\u00e0]"),
         QString::fromUtf16(u"CITT\u00c0 LIBERT\u00c0")},
        {"TuttoMaiuscolo[$SEGG-UI$]", "$SEGG-UI$"},
    };
    for (const Case &c : cases) {
        QTextDocument doc;
        doc.setPlainText(c.in);
        ApplicaMarcatoriMaiuscole(doc);
        EXPECT_EQ(doc.toPlainText(), c.out) << c.in.toStdString();
    }
}

TEST(ApplicaMarcatoriMaiuscole, KeepsTheFormattingOfTheEnclosedText)
{
    QTextDocument doc;
    ASSERT_TRUE(readRtf(R"({\rtf1 Sito in TuttoMaiuscolo[via {\b roma}] n. 1\par})", doc));
    ApplicaMarcatoriMaiuscole(doc);
    EXPECT_EQ(doc.toPlainText(), "Sito in VIA ROMA n. 1");
    EXPECT_EQ(formatAt(doc, "ROMA").fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(doc, "VIA").fontWeight(), QFont::Bold);
}

TEST(InserisciTestoRtf, InsertsTheWholeSourceInPlaceOfTheSelection)
{
    QTextDocument target;
    ASSERT_TRUE(readRtf(R"({\rtf1 Clausola: [TESTO] fine.})", target));
    QTextCursor c = target.find("[TESTO]");
    QByteArray big = R"({\rtf1 {\b Il conduttore} )";
    for (int i = 0; i < 2000; ++i)
        big += "paga. ";
    big += "}";
    InserisciTestoRtf(big, c);
    const QString text = target.toPlainText();
    EXPECT_TRUE(text.startsWith("Clausola: Il conduttore paga."));
    EXPECT_TRUE(text.endsWith("paga.  fine."));
    EXPECT_EQ(text.count("paga."), 2000);
    EXPECT_EQ(formatAt(target, "conduttore").fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(target, "fine").fontWeight(), QFont::Bold);

    // One undo step takes the insertion back.
    target.undo();
    EXPECT_EQ(target.toPlainText(), "Clausola: [TESTO] fine.");
}

TEST(InserisciTestoRtf, DamagedSourceRaisesAndLeavesTheTargetAlone)
{
    QTextDocument target;
    target.setPlainText("invariato");
    QTextCursor c(&target);
    try {
        InserisciTestoRtf(QByteArray("{\\rtf1 x\\bin99999 ab}"), c);
        FAIL() << "no exception";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Errore nell'inserimento del testo RTF.");
    }
    EXPECT_EQ(target.toPlainText(), "invariato");
}
