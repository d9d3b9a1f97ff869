#include "taxes/tassilegali.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(TassiLegali, ShippedFileHasTheYearlyDecrees)
{
    TassiLegali t;
    QString errore;
    ASSERT_TRUE(t.carica(QStringLiteral(QV_SOURCE_DIR "/data/TASSILEGALI.TXT"), &errore))
        << errore.toStdString();
    const std::pair<QDate, double> casi[] = {
        {QDate(1980, 5, 1), 5.0},
        {QDate(1990, 12, 15), 5.0},
        {QDate(1990, 12, 16), 10.0},
        {QDate(1996, 12, 31), 10.0},
        {QDate(1997, 1, 1), 5.0},
        {QDate(1999, 6, 1), 2.5},
        {QDate(2001, 6, 1), 3.5},
        {QDate(2003, 12, 31), 3.0},
        {QDate(2005, 6, 1), 2.5},
        {QDate(2007, 12, 31), 2.5},
        {QDate(2008, 1, 1), 3.0},
        {QDate(2011, 12, 31), 1.5},
        {QDate(2012, 1, 1), 2.5},
        {QDate(2020, 12, 31), 0.05},
        {QDate(2021, 1, 1), 0.01},
        {QDate(2022, 7, 1), 1.25},
        {QDate(2023, 1, 1), 5.0},
        {QDate(2024, 2, 29), 2.5},
        {QDate(2025, 12, 31), 2.0},
        {QDate(2026, 1, 1), 1.6},
        {QDate(), 1.6},
    };
    for (const auto &[data, tasso] : casi)
        EXPECT_DOUBLE_EQ(t.tasso(data), tasso) << data.toString().toStdString();
}

TEST(TassiLegali, DamagedTablesAreRefusedWithTheLine)
{
    const char *danneggiate[] = {"2020-01-01;0,05\n2019-01-01;0.8\n",
                                 "2020-01-01\n",
                                 "01/01/2020;1\n",
                                 "2020-01-01;uno\n",
                                 "2020-01-01;nan\n",
                                 "2020-01-01;150\n",
                                 "# solo commenti\n",
                                 ""};
    for (const char *testo : danneggiate) {
        TassiLegali t;
        QString errore;
        EXPECT_FALSE(t.leggi(testo, QStringLiteral("T.TXT"), &errore)) << testo;
        EXPECT_TRUE(errore.contains(QStringLiteral("\"T.TXT\""))) << errore.toStdString();
    }
    TassiLegali t;
    QString errore;
    EXPECT_FALSE(t.carica(QStringLiteral("/nessuna/cartella/T.TXT"), &errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere")));
    EXPECT_TRUE(t.leggi("# commento\n\n2020-01-01; 0,05 \r\n", QStringLiteral("T.TXT"), &errore));
    EXPECT_DOUBLE_EQ(t.tasso(QDate(2030, 1, 1)), 0.05);
}
