#include "store/listecampi.h"

#include "store/interrogazionipratica.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qv;

namespace qv
{
inline void PrintTo(const ParticellaGraffata &p, std::ostream *os)
{
    *os << '(' << p.foglio.toStdString() << '|' << p.mappale.toStdString() << '|' << p.sub.toStdString()
        << ')';
}
} // namespace qv

TEST(ListeCampi, MergedParcelsReadAndWrittenBack)
{
    struct Caso {
        const char *testo;
        QList<ParticellaGraffata> particelle;
        const char *riscritto; // what the writer gives for them
    };
    const Caso casi[] = {
        {"12\t345\t\r\n\t346\t2", {{"12", "345", ""}, {"", "346", "2"}}, "12\t345\t\r\n\t346\t2"},
        {"", {}, ""},
        {"\t\t", {}, ""}, // three empty pieces are no parcel
        {"\t\t\r\n5\t6\t7\r\n", {{"5", "6", "7"}}, "5\t6\t7"},
        {" \t \t ", {}, ""},                                                   // blanks are as empty
        {"12\n13\t4", {{"12", "", ""}, {"13", "4", ""}}, "12\t\t\r\n13\t4\t"}, // a lone LF ends a line
        {"1\t2\t3\t4", {{"1", "2", "3"}}, "1\t2\t3"},                          // a fourth piece is dropped
        {"123456789\t2", {{"123456789", "2", ""}}, "123456789\t2\t"},          // long values kept whole
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const QList<ParticellaGraffata> letto = ScomponiGraffati(QString::fromUtf8(c.testo));
        EXPECT_EQ(letto, c.particelle);
        EXPECT_EQ(ComponiGraffati(letto), QString::fromUtf8(c.riscritto));
    }
    // A TAB or a line break typed into a value would split the packed line: it is written as a
    // blank, and the text reads back as the same parcel.
    const QString scritto = ComponiGraffati({{"12\t3", "4\r\n5", "6\n"}});
    EXPECT_EQ(scritto, "12 3\t4  5\t6 ");
    EXPECT_EQ(ScomponiGraffati(scritto), (QList<ParticellaGraffata>{{"12 3", "4  5", "6 "}}));
    // An empty parcel is still written (two TABs), and dropped when read again.
    EXPECT_EQ(ComponiGraffati({{"1", "2", "3"}, {}}), "1\t2\t3\r\n\t\t");
}

TEST(ListeCampi, PercentagesReadLeniently)
{
    struct Caso {
        const char *testo;
        std::optional<double> valore;
    };
    const Caso casi[] = {
        {"50,00", 50}, {"33.33", 33.33},    {"33,33", 33.33},   {"1.234,5", 1234.5},    {" (50%) ", 50},
        {"-5", -5},    {"x", std::nullopt}, {"", std::nullopt}, {"1.234.567", 1234567}, {"- 10", -10},
        {"(+25)", 25}, {",5", 0.5},         {"5,", 5},          {"1,2,3", 1.23},        {"12.5%", 12.5},
        {"0", 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        const auto v = LeggiPercentuale(QString::fromUtf8(c.testo));
        ASSERT_EQ(v.has_value(), c.valore.has_value());
        if (v) {
            EXPECT_DOUBLE_EQ(*v, *c.valore);
        }
    }
    EXPECT_EQ(NumeroPercentuale("x"), 0);
    // Too many digits for a number: no number rather than an infinite share.
    const auto enorme = LeggiPercentuale(QString(400, u'9'));
    EXPECT_TRUE(!enorme || std::isfinite(*enorme));
}

TEST(ListeCampi, PercentagesWrittenShortestWithADecimalComma)
{
    const std::pair<double, const char *> casi[] = {
        {50, "50"},     {33.33, "33,33"},     {33.3, "33,3"}, {0, "0"},         {-5, "-5"},
        {1000, "1000"}, {100.0 / 3, "33,33"}, {0.004, "0"},   {12.345, "12,35"}};
    for (const auto &[v, atteso] : casi) {
        EXPECT_EQ(TestoPercentuale(v), atteso) << v;
        EXPECT_DOUBLE_EQ(NumeroPercentuale(TestoPercentuale(v)),
                         QString::fromLatin1(atteso).replace(',', '.').toDouble());
    }
}

TEST(ListeCampi, SharesReadAndWritten)
{
    EXPECT_EQ(ComponiQuote({{7, 50}, {9, 33.33}}), "7\t50\r\n9\t33,33");
    EXPECT_EQ(ComponiQuote({}), "");
    const QList<RigaQuota> righe =
        ScomponiQuote("7\t50\r\n\r\n\t\r\n x\t3\r\n9\t\n12\t1,5\textra\r\n 4 \t 2 ");
    const QList<RigaQuota> attese = {{7, "50"}, {std::nullopt, "3"}, {9, ""}, {12, "1,5"}, {4, " 2 "}};
    EXPECT_EQ(righe, attese);
}

// The share dialog writes "33,33", older builds and the engine wrote "33.33": the tax
// computation reads the same share from both.
TEST(ListeCampi, TheShareOfALessorAgreesWhateverTheDecimalMark)
{
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile("7\t33.33\r\n9\t66,67", 7), 33.33);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile("7\t33.33\r\n9\t66,67", 9), 66.67);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(ComponiQuote({{7, 33.33}}), 7), 33.33);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile("7\tx", 7), 0);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile("07\t40", 7), 40); // the id read as a number
}

TEST(ListeCampi, PartyIdLists)
{
    struct Caso {
        const char *testo;
        QList<qint64> ids;
    };
    const Caso casi[] = {{"3\t7\t", {3, 7}}, {"13", {13}},    {"3\t\t7", {3, 7}}, {"", {}},
                         {"\t\t", {}},       {"x\t5\t", {5}}, {" 8 \t", {8}}};
    for (const Caso &c : casi)
        EXPECT_EQ(ScomponiListaId(QString::fromUtf8(c.testo)), c.ids) << c.testo;
    EXPECT_EQ(ComponiListaId({3, 7}), "3\t7\t");
    EXPECT_EQ(ComponiListaId({}), "");
    EXPECT_EQ(LeggiId(" 12 "), 12);
    EXPECT_EQ(LeggiId("1,5"), 1); // truncated, as the shares' ids always were
    EXPECT_FALSE(LeggiId("x").has_value());
    EXPECT_FALSE(LeggiId("").has_value());
}
