#include "platform/date.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Date, ConvertiData)
{
    const int anno = QDate::currentDate().year();
    const std::pair<const char *, QDate> casi[] = {
        {"05/03/2021", QDate(2021, 3, 5)},
        {"5/3/2021", QDate(2021, 3, 5)},
        {" 29/02/2020 ", QDate(2020, 2, 29)},
        {"5/3", QDate(anno, 3, 5)},
        {"31/02/2020", QDate()},
        {"29/02/2021", QDate()},
        {"2021-03-05", QDate()},
        {"05.03.2021", QDate()},
        {"", QDate()},
        {"00/01/2020", QDate()},
    };
    for (const auto &[testo, attesa] : casi) {
        EXPECT_EQ(ConvertiData(QString::fromUtf8(testo)), attesa) << testo;
        EXPECT_EQ(IsData(QString::fromUtf8(testo)), attesa.isValid()) << testo;
    }
    // Two-digit years fall within the 50 years before today and the 49 after.
    EXPECT_EQ(ConvertiData(QString("1/1/%1").arg((anno - 10) % 100, 2, 10, QChar('0'))).year(), anno - 10);
    EXPECT_EQ(ConvertiData(QString("1/1/%1").arg((anno + 10) % 100, 2, 10, QChar('0'))).year(), anno + 10);
    EXPECT_EQ(ConvertiData(QString("1/1/%1").arg((anno - 60) % 100, 2, 10, QChar('0'))).year(), anno + 40);
}

TEST(Date, NomiEDateInLettere)
{
    EXPECT_EQ(NomeMese(1), "gennaio");
    EXPECT_EQ(NomeMese(12), "dicembre");
    EXPECT_EQ(NomeMese(13, "invariato"), "invariato");
    EXPECT_EQ(NomeMese(0, "x"), "x");

    EXPECT_EQ(DataEstesa(QDate(2021, 3, 1)), "1° marzo 2021");
    EXPECT_EQ(DataEstesa(QDate(2021, 3, 2)), "2 marzo 2021");
    EXPECT_EQ(DataEstesa(QDate(2021, 1, 12)), "12 gennaio 2021");
    EXPECT_EQ(DataEstesa(QDate()), "");
    EXPECT_EQ(DataEstesa(QDate(1899, 12, 30)), "");

    EXPECT_EQ(DataGiornoMeseAnno(QDate(2021, 3, 5)), "05032021");
    EXPECT_EQ(DataAnnoMeseGiorno(QDate(2021, 3, 5)), "2021.03.05");
    EXPECT_EQ(DataGiornoMeseAnno(QDate()), "");
    EXPECT_EQ(DataAnnoMeseGiorno(QDate(1899, 12, 30)), "");
    EXPECT_EQ(DataGiornoMeseAnno(QDate(1899, 12, 31)), "31121899");
}

TEST(Date, MesiEAnniTraDate)
{
    struct Caso {
        QDate da, a;
        int mesi;
    };
    const Caso casi[] = {
        {QDate(2021, 1, 1), QDate(2021, 12, 31), 12}, // 365 days
        {QDate(2021, 1, 1), QDate(2021, 1, 31), 1},   // 31 days
        {QDate(2021, 1, 1), QDate(2021, 1, 16), 1},   // 16 days: more than 15 left over
        {QDate(2021, 1, 1), QDate(2021, 1, 15), 0},   // 15 days: not more than 15
        {QDate(2021, 1, 1), QDate(2021, 1, 1), 0},    {QDate(2020, 1, 1), QDate(2023, 12, 31), 48},
        {QDate(2021, 3, 1), QDate(2025, 2, 28), 48},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(MesiTraDate(c.da, c.a), c.mesi) << c.da.toString().toStdString();
        EXPECT_EQ(MesiTraDate(c.a, c.da), c.mesi) << "simmetrico";
        EXPECT_EQ(AnniTraDate(c.da, c.a), c.mesi / 12);
    }
    EXPECT_EQ(AnniTraDate(QDate(2021, 1, 1), QDate(2022, 12, 15)), 1);
}
