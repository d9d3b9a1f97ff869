#include "taxes/indicifoi.h"

#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

const QString kSpedita = QStringLiteral(QV_SOURCE_DIR "/data/INDICIFOI.TXT");

QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrivi(const QString &file, const QByteArray &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo);
}

struct Pubblicata {
    int anno, mese;
    int decimi; // the yearly variation in tenths of a percent, as published
};

// Yearly variations published by others than the data service the table was compiled from:
// rivaluta.it (the twelve months of 2016, all against 2015 in base 2010), assimpredilance.it
// (December 2016, January 2025), Gazzetta Ufficiale, ISTAT comunicato 18A07222 (September 2017 -
// February 2018), the Prato Chamber of Commerce (January 2019 - April 2022), the Parma Chamber of
// Commerce (May 2022), assofood.it (January and February 2023 and 2024), immoplus.it (September
// and October 2023), ISTAT's rent-update page (October 2024), tno.camcom.it (December 2024) and
// tg24.sky.it (January 2026, against January 2025 in base 2015).
const Pubblicata kPubblicate[] = {
    {2016, 1, 3},   {2016, 2, -2},  {2016, 3, -3},  {2016, 4, -4},  {2016, 5, -4},  {2016, 6, -3},
    {2016, 7, -1},  {2016, 8, -1},  {2016, 9, 1},   {2016, 10, -1}, {2016, 11, 1},  {2016, 12, 4},
    {2017, 9, 11},  {2017, 10, 9},  {2017, 11, 8},  {2017, 12, 8},  {2018, 1, 9},   {2018, 2, 5},
    {2019, 1, 7},   {2019, 2, 8},   {2019, 3, 8},   {2019, 4, 9},   {2019, 5, 7},   {2019, 6, 5},
    {2019, 7, 2},   {2019, 8, 3},   {2019, 9, 1},   {2019, 10, 0},  {2020, 1, 5},   {2020, 2, 2},
    {2020, 3, 1},   {2020, 4, -1},  {2020, 5, -4},  {2020, 6, -3},  {2020, 7, -4},  {2020, 8, -7},
    {2020, 9, -6},  {2020, 10, -4}, {2020, 11, -3}, {2020, 12, -2}, {2021, 1, 2},   {2021, 2, 5},
    {2021, 3, 7},   {2021, 4, 12},  {2021, 5, 13},  {2021, 6, 14},  {2021, 7, 19},  {2021, 8, 21},
    {2021, 9, 26},  {2021, 10, 30}, {2021, 11, 36}, {2021, 12, 38}, {2022, 1, 47},  {2022, 2, 56},
    {2022, 3, 64},  {2022, 4, 58},  {2022, 5, 68},  {2023, 1, 98},  {2023, 2, 89},  {2023, 9, 51},
    {2023, 10, 17}, {2024, 1, 8},   {2024, 2, 7},   {2024, 10, 8},  {2024, 12, 11}, {2025, 1, 13},
    {2026, 1, 8},
};

} // namespace

TEST(IndiciFoi, ShippedTableHasEveryMonthAndThePublishedVariations)
{
    IndiciFoi t;
    QString errore;
    // The reader refuses a gap, a repeated month and a month out of order: reading it whole is
    // the check that none is there.
    ASSERT_TRUE(t.carica(kSpedita, &errore)) << errore.toStdString();
    EXPECT_EQ(t.primaData(), QDate(2015, 1, 1));
    EXPECT_GE(t.ultimaData(), QDate(2026, 8, 1));
    for (QDate m(2016, 1, 1); m <= t.ultimaData(); m = m.addMonths(1))
        EXPECT_TRUE(t.variazione(m.year(), m.month())) << m.toString().toStdString();
    EXPECT_EQ(t.indice(2024, 10), 1201); // ISTAT: 120.1, +0.8 % on October 2023
    EXPECT_EQ(t.indice(2016, 1), 997);   // the first month of base 2015
    EXPECT_EQ(t.indice(2026, 1), 1004);  // the first month of base 2025
    for (const Pubblicata &p : kPubblicate)
        EXPECT_EQ(t.variazione(p.anno, p.mese), p.decimi) << p.anno << "-" << p.mese;
    EXPECT_FALSE(t.variazione(2015, 12)); // no 2014 in the table
    EXPECT_FALSE(t.variazione(t.ultimaData().year() + 1, 1));
}

TEST(IndiciFoi, DamagedTablesAreRefusedNamingFileAndLine)
{
    const QString inizio = QStringLiteral("La tabella degli indici ISTAT \"T.TXT\" è danneggiata alla riga ");
    const std::pair<const char *, QString> casi[] = {
        {"2020-01;100.1\n2020-03;100.2\n", inizio + "2: dopo 2020-01 manca il mese 2020-02."},
        {"2020-01;100.1\n# commento\n2020-01;100.2\n", inizio + "3: il mese 2020-01 compare due volte."},
        {"2020-02;100.1\n2020-01;100.2\n",
         inizio + "2: il mese 2020-01 viene dopo 2020-02: i mesi vanno in ordine."},
        {"2020-01;100,15\n", inizio + "1: \"100,15\" non è un indice con una cifra decimale (es. 120.1)."},
        {"2020-01;cento\n", inizio + "1: \"cento\" non è un indice con una cifra decimale (es. 120.1)."},
        {"2020-01;0.0\n", inizio + "1: \"0.0\" non è un indice con una cifra decimale (es. 120.1)."},
        {"2020-13;100.0\n", inizio + "1: \"2020-13\" non è un mese (aaaa-mm)."},
        {"2020-01;100.0;1\n",
         inizio + "1: attesa una riga \"aaaa-mm;indice\" oppure \"base;aaaa;coefficiente\"."},
        {"2020-01 100.0\n",
         inizio + "1: attesa una riga \"aaaa-mm;indice\" oppure \"base;aaaa;coefficiente\"."},
        {"2020-01;100.0 # nota\n",
         inizio + "1: \"100.0 # nota\" non è un indice con una cifra decimale (es. 120.1)."},
        {"base;2015;uno\n2016-01;99.7\n",
         inizio + "1: \"uno\" non è un coefficiente di raccordo valido (es. 1.071)."},
        {"base;15;1.071\n", inizio + "1: \"15\" non è l'anno di una base (aaaa)."},
        {"base;2015;1.071\nbase;2016;1.1\n", inizio + "2: la base precedente non ha alcun mese."},
        {"2015-12;107.0\nbase;2015;1.071\n", inizio + "2: la base non ha alcun mese."},
        {"base;2015;1.071\n2016-01;99.7\nbase;2016;1.01\n2016-02;99.5\n",
         inizio + "3: la base precedente copre meno di un anno."},
    };
    for (const auto &[testo, messaggio] : casi) {
        IndiciFoi t;
        QString errore;
        EXPECT_FALSE(t.leggi(testo, QStringLiteral("T.TXT"), &errore)) << testo;
        EXPECT_EQ(errore, messaggio) << testo;
        EXPECT_TRUE(t.vuota());
    }
    for (const char *vuota : {"", "# solo commenti\n\n"}) {
        IndiciFoi t;
        QString errore;
        EXPECT_FALSE(t.leggi(vuota, QStringLiteral("T.TXT"), &errore));
        EXPECT_EQ(errore,
                  QStringLiteral("La tabella degli indici ISTAT \"T.TXT\" non contiene alcun indice."));
    }
    IndiciFoi t;
    QString errore;
    EXPECT_FALSE(t.carica(QStringLiteral("/nessuna/cartella/INDICIFOI.TXT"), &errore));
    EXPECT_EQ(errore, QStringLiteral("Impossibile leggere la tabella degli indici ISTAT "
                                     "\"/nessuna/cartella/INDICIFOI.TXT\"."));
}

TEST(IndiciFoi, VariationsAreLinkedAcrossBasesAndRoundedToOneDecimal)
{
    // Two years around a base of coefficient 1.5: 150.0 in the old base is 100.0 in the new one.
    QByteArray testo;
    for (int m = 1; m <= 12; ++m)
        testo += QStringLiteral("2019-%1;150.0\n").arg(m, 2, 10, QLatin1Char('0')).toLatin1();
    testo += "base;2019;1.5\n";
    testo += "2020-01;100.0\n2020-02;100.1\n2020-03;99.9\n2020-04;101.5\n2020-05;98.5\n";
    for (int m = 6; m <= 12; ++m)
        testo += QStringLiteral("2020-%1;100.0\n").arg(m, 2, 10, QLatin1Char('0')).toLatin1();
    testo += "2021-01;100.2\n";
    IndiciFoi t;
    QString errore;
    ASSERT_TRUE(t.leggi(testo, QStringLiteral("T.TXT"), &errore)) << errore.toStdString();
    EXPECT_EQ(t.variazione(2020, 1), 0);   // 100.0 x 1.5 / 150.0
    EXPECT_EQ(t.variazione(2020, 2), 1);   // +0.1 %
    EXPECT_EQ(t.variazione(2020, 3), -1);  // -0.1 %
    EXPECT_EQ(t.variazione(2020, 4), 15);  // +1.5 %
    EXPECT_EQ(t.variazione(2020, 5), -15); // -1.5 %
    EXPECT_EQ(t.variazione(2021, 1), 2);   // same base
    // With one-decimal indices a half tenth can only come from the coefficient: it rounds away
    // from zero, as ISTAT rounds.
    auto conRaccordo = [](const char *coefficiente) {
        QByteArray t;
        for (int m = 1; m <= 12; ++m)
            t += QStringLiteral("2019-%1;200.0\n").arg(m, 2, 10, QLatin1Char('0')).toLatin1();
        return t + "base;2019;" + coefficiente + "\n2020-01;100.0\n";
    };
    IndiciFoi meta;
    ASSERT_TRUE(meta.leggi(conRaccordo("2.0005"), QStringLiteral("T.TXT"), &errore)) << errore.toStdString();
    EXPECT_EQ(meta.variazione(2020, 1), 0); // +0.025 %
    ASSERT_TRUE(meta.leggi(conRaccordo("2.001"), QStringLiteral("T.TXT"), &errore)) << errore.toStdString();
    EXPECT_EQ(meta.variazione(2020, 1), 1); // +0.05 % exactly
    ASSERT_TRUE(meta.leggi(conRaccordo("1.999"), QStringLiteral("T.TXT"), &errore)) << errore.toStdString();
    EXPECT_EQ(meta.variazione(2020, 1), -1); // -0.05 % exactly
}

TEST(IndiciFoi, TheCopyReachingTheLaterMonthIsRead)
{
    QTemporaryDir dir;
    const QString salvato = cSystemPath;
    cSystemPath = dir.path();
    const QByteArray spedita = leggi(kSpedita);
    ASSERT_FALSE(spedita.isEmpty());
    IndiciFoi indici;
    QString errore;

    // No copy of the user's yet: the shipped one.
    ASSERT_TRUE(CaricaIndiciFoi(indici, &errore)) << errore.toStdString();
    const QDate ultimaSpedita = indici.ultimaData();

    // The user added the next month: his copy.
    const QDate prossimo = ultimaSpedita.addMonths(1);
    scrivi(FileIndiciFoi(), spedita + prossimo.toString(QStringLiteral("yyyy-MM")).toLatin1() + ";104.0\n");
    ASSERT_TRUE(CaricaIndiciFoi(indici, &errore)) << errore.toStdString();
    EXPECT_EQ(indici.ultimaData(), prossimo);
    EXPECT_TRUE(indici.variazione(prossimo.year(), prossimo.month()));

    // A copy seeded by an older version stops earlier: the update's months are read.
    scrivi(FileIndiciFoi(), spedita.left(spedita.indexOf("2020-01;")));
    ASSERT_TRUE(CaricaIndiciFoi(indici, &errore)) << errore.toStdString();
    EXPECT_EQ(indici.ultimaData(), ultimaSpedita);

    // A damaged copy of the user's is reported, not passed over.
    scrivi(FileIndiciFoi(), spedita + "2099-01;100.0\n");
    EXPECT_FALSE(CaricaIndiciFoi(indici, &errore));
    EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(FileIndiciFoi()))) << errore.toStdString();
    EXPECT_TRUE(errore.contains(QStringLiteral("manca il mese"))) << errore.toStdString();
    cSystemPath = salvato;
}
