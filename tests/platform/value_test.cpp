#include "platform/value.h"

#include <gtest/gtest.h>

#include <vector>

using namespace qv;

TEST(Value, NullIsApartFromEmptyZeroAndFalse)
{
    EXPECT_TRUE(Value().isNull());
    EXPECT_FALSE(Value(QString()).isNull());
    EXPECT_FALSE(Value(0).isNull());
    EXPECT_FALSE(Value(false).isNull());
    EXPECT_NE(Value(), Value(QString()));
    EXPECT_NE(Value(), Value(0));
    EXPECT_TRUE(Value(QDate()).isNull()) << "an invalid date is no date";
}

TEST(Fixed, ParsesAndRoundsHalvesAwayFromZero)
{
    struct Case {
        const char *text;
        int scale;
        int64_t units;
    } cases[] = {
        {"12.345", 2, 1235}, {"-12.345", 2, -1235}, {"12,344", 2, 1234},   {"0.005", 2, 1},
        {"7", 3, 7000},      {".5", 2, 50},         {"1234.5", 2, 123450}, {" +0.015 ", 2, 2},
        {"-0.004", 2, 0},    {"5.", 0, 5},          {"0.49999", 0, 0},
    };
    for (const auto &c : cases) {
        Fixed f;
        ASSERT_TRUE(Fixed::parse(QString::fromLatin1(c.text), c.scale, &f)) << c.text;
        EXPECT_EQ(f.units, c.units) << c.text;
    }
    Fixed f;
    EXPECT_FALSE(Fixed::parse(QStringLiteral("12a"), 2, &f));
    for (const char *bad : {"", " ", "-", ".", "1.2.3", "1 2", "--1", "1e3"})
        EXPECT_FALSE(Fixed::parse(QString::fromLatin1(bad), 2, &f)) << bad;
    EXPECT_FALSE(Fixed::parse(QStringLiteral("\u0661"), 2, &f)) << "digits of other scripts";
    EXPECT_FALSE(Fixed::parse(QStringLiteral("12345678901234567"), 2, &f)) << "would overflow once scaled";
    ASSERT_TRUE(Fixed::parse(QStringLiteral("9999999999999999.99"), 2, &f));
    EXPECT_EQ(f.units, 999999999999999999);
    EXPECT_EQ(Fixed::fromDouble(2.675, 2).units, 268);
    EXPECT_EQ(Fixed::fromDouble(-2.5, 0).units, -3);
    EXPECT_EQ(Fixed::fromUnits(-5, 2).toString(), QStringLiteral("-0.05"));
    EXPECT_EQ(Fixed::fromUnits(12345, 3).rescaled(2).units, 1235);
    EXPECT_EQ(Fixed::fromUnits(100, 2), Fixed::fromUnits(1000, 3));
    EXPECT_EQ(Fixed::fromUnits(-123456789).toItalian(), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(Fixed::fromUnits(123456789).toItalian(false), QStringLiteral("1234567,89"));
    EXPECT_EQ(Fixed::fromUnits(INT64_MIN, 0).toItalian(), QStringLiteral("-9.223.372.036.854.775.808"));
}

// Amounts as users type them: the form the program shows them in reads back unchanged.
TEST(Value, AmountsTypedTheItalianWay)
{
    const std::vector<std::pair<const char *, int64_t>> buoni = {
        {"9.600,00", 960000}, {"1.234.567,89", 123456789}, {"9600", 960000},   {"9.600", 960000},
        {"2500.5", 250050},   {"12,5", 1250},              {"-1.000,5", -100050}, {"0.500", 50},
        {",5", 50},           {"1,230", 123},              {" 7 ", 700},         {"+3", 300}};
    for (const auto &[testo, centesimi] : buoni) {
        Fixed f;
        ASSERT_TRUE(Fixed::parseItalian(QString::fromUtf8(testo), 2, &f)) << testo;
        EXPECT_EQ(f.units, centesimi) << testo;
        EXPECT_EQ(f.scale, 2);
    }
    for (const char *cattivo : {"abc", "abc9x", "9x", "9,60,00", "1.23,45", "1.2.3", "12.34.5", "1,234",
                                "1 234", "", "-", ",", ".", "1.000.00", "€ 5", "1e3"}) {
        Fixed f;
        EXPECT_FALSE(Fixed::parseItalian(QString::fromUtf8(cattivo), 2, &f)) << cattivo;
    }
    Fixed f;
    EXPECT_TRUE(Fixed::parseItalian(u"1.234", 0, &f));
    EXPECT_EQ(f.units, 1234);
    EXPECT_FALSE(Fixed::parseItalian(u"3,5", 0, &f)) << "a whole number has no decimals";
    EXPECT_TRUE(Fixed::parseItalian(Fixed::fromUnits(-123456789).toItalian(), 2, &f));
    EXPECT_EQ(f.units, -123456789);
}

TEST(Value, ItalianTextToAmount)
{
    EXPECT_EQ(Value(QStringLiteral("1.234,56")).toFixed(2).units, 123456);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("1,5")).toDouble(), 1.5);
    EXPECT_EQ(compareValues(Value(), Value(0)), -1);
    EXPECT_EQ(compareValues(Value(QStringLiteral("abc")), Value(QStringLiteral("ABC")), true), 0);
}
