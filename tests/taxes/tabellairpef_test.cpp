#include "taxes/tabellairpef.h"

#include "irpefspedita.h"

#include "store/tabelladistribuita.h"
#include "taxes/calcolodetrazioni.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

const TabellaIrpef &spedita()
{
    return qvtest::TabellaIrpefSpedita();
}

// A minimal complete block for the loader's cases.
QByteArray blocco(int anno, const char *scaglioni = nullptr)
{
    QByteArray b;
    const QByteArray a = QByteArray::number(anno);
    b += scaglioni ? QByteArray(scaglioni) : a + ";SCAGLIONE;15000;23\n" + a + ";SCAGLIONE;;43\n";
    for (const char *t : {"DIPENDENTE", "PENSIONE", "PENSIONE75", "ALTRI"})
        b += a + ";DETRAZIONE;" + t + ";8000;1000;0;0;1\n";
    return b;
}

} // namespace

TEST(TabellaIrpef, ShippedBlocksAndTheYearInForce)
{
    const TabellaIrpef &t = spedita();
    std::vector<int> anni;
    for (const BloccoIrpef &b : t.blocchi())
        anni.push_back(b.anno);
    EXPECT_EQ(anni, std::vector<int>({2007, 2014, 2016, 2017, 2022, 2024, 2026}));
    EXPECT_EQ(t.ultimaData(), QDate(2026, 1, 1));
    const std::pair<int, int> casi[] = {{2000, 2007}, {2007, 2007}, {2013, 2007}, {2015, 2014}, {2021, 2017},
                                        {2023, 2022}, {2025, 2024}, {2026, 2026}, {2031, 2026}};
    for (const auto &[anno, blocco] : casi)
        EXPECT_EQ(t.blocco(anno).anno, blocco) << anno;
}

TEST(TabellaIrpef, IncomeTaxByTheBracketsOfEachYear)
{
    const TabellaIrpef &t = spedita();
    struct Caso {
        int anno;
        double reddito, imposta;
    };
    const Caso casi[] = {
        {2007, 25700, 6339},                                              // 15,000 x 23 % + 10,700 x 27 %
        {2007, 20000, 4800},  {2007, 15000, 3450},                        // wholly in the first bracket
        {2007, 0, 0},         {2007, -500, 0},     {2007, 100000, 36170}, // 3,450 + 3,510 + 10,260 + 8,200 +
                                                                          // 10,750
        {2022, 25700, 6125},  {2024, 25700, 5911}, {2024, 40000, 10640},  {2026, 40000, 10400},
        {2026, 60000, 18000}, // 6,440 + 7,260 + 4,300
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(ImpostaIrpef(t.blocco(c.anno), c.reddito), c.imposta) << c.anno << " " << c.reddito;
}

TEST(TabellaIrpef, DeductionsByKindAgeIncomeAndYear)
{
    const TabellaIrpef &t = spedita();
    struct Caso {
        int tipo, eta;
        double reddito;
        int anno;
        double detrazione;
    };
    const Caso casi[] = {
        {0, 0, 10000, 2007, 1697}, // 1,338 + 502 x 5,000 / 7,000 = 1,696.57
        {0, 0, 23500, 2007, 1064}, // 1,053.68 + 10
        {0, 0, 27800, 2007, 935},  // 909.84 + 25
        {0, 0, 8000, 2007, 1840},  // up to 8,000 inclusive
        {1, 0, 7600, 2007, 1719},  // 1,255 + 470 x 7,400 / 7,500 = 1,718.73
        {1, 1, 7600, 2007, 1783},  // over 75
        {2, 0, 6000, 2007, 1078},  // 1,104 x 49,000 / 50,200: the first band ends at 4,800
        {2, 0, 4800, 2007, 1104},  {0, 0, 55001, 2007, 0},    // beyond the last band
        {1, 1, 60000, 2007, 0},    {0, 0, 20000, 2014, 1339}, // 978 + 902 x 8,000 / 20,000 = 1,338.80
        {1, 0, 7700, 2016, 1783},                             // under 75: 1,783 up to 7,750
        {1, 1, 7700, 2016, 1880},                             // over 75: 1,880 up to 8,000
        {1, 0, 7700, 2017, 1880},                             // one pension deduction whatever the age
        {0, 0, 20000, 2022, 2642},                            // 1,910 + 1,190 x 8,000 / 13,000 = 2,642.31
        {0, 0, 14000, 2023, 1880}, {0, 0, 14000, 2024, 1955},
        {0, 0, 30000, 2026, 1801}, // 1,910 x 20,000 / 22,000 = 1,736.36 + 65
        {1, 0, 26000, 2026, 879},  // 700 + 1,255 x 2,000 / 19,500 = 828.72, + 50
        {2, 0, 12000, 2026, 1094}, // 500 + 765 x 16,000 / 22,500 = 1,044, + 50 (11,000-17,000)
        {0, 0, 50001, 2026, 0},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(CalcolaDetrazione(t, c.tipo, c.eta, c.reddito, c.anno), c.detrazione)
            << c.tipo << "/" << c.eta << " " << c.reddito << " " << c.anno;
}

TEST(TabellaIrpef, DamagedTablesAreRefusedWithTheLine)
{
    struct Caso {
        QByteArray testo;
        const char *atteso;
    };
    const Caso casi[] = {
        {blocco(2020, "2020;SCAGLIONE;28000;23\n2020;SCAGLIONE;15000;25\n2020;SCAGLIONE;;43\n"),
         "riga 2: gli scaglioni non sono in ordine crescente"},
        {blocco(2020, "2020;SCAGLIONE;;23\n2020;SCAGLIONE;50000;43\n"), "riga 2: uno scaglione segue"},
        {blocco(2020, "2020;SCAGLIONE;15000;23\n"), "anno 2020 (dalla riga 1) è incompleto: manca l'ultimo"},
        {blocco(2020, "2020;SCAGLIONE;15000;ventitre\n2020;SCAGLIONE;;43\n"), "riga 1: l'aliquota"},
        {blocco(2020, "2020;SCAGLIONE;15000;nan\n2020;SCAGLIONE;;43\n"), "riga 1: l'aliquota"},
        {blocco(2020, "2020;SCAGLIONE;15000;130\n2020;SCAGLIONE;;43\n"), "riga 1: l'aliquota"},
        {blocco(2020, "2020;SCAGLIONE;-15000;23\n2020;SCAGLIONE;;43\n"), "riga 1: il limite"},
        {blocco(2020) + "2020;DETRAZIONE;DIPENDENTE;5000;1;0;0;1\n",
         "riga 7: le fasce di detrazione DIPENDENTE"},
        {blocco(2020) + "2020;DETRAZIONE;DIPENDENTE;9000;1;0;0;0\n", "riga 7: il divisore"},
        {blocco(2020) + "2020;DETRAZIONE;COLF;9000;1;0;0;1\n", "riga 7: tipo di reddito"},
        {blocco(2020) + "2020;DETRAZIONE;ALTRI;9000;1;0;0\n", "riga 7: attesi anno;DETRAZIONE"},
        {blocco(2020) + "2020;DETRAZIONE;ALTRI;9000;inf;0;0;1\n", "riga 7: \"inf\" non è un importo"},
        {blocco(2020) + "2020;MAGGIORAZIONE;DIPENDENTE;24000;23000;10\n", "riga 7: attesi due limiti"},
        {blocco(2020) + "2020;MINIMO;DIPENDENTE;8000\n", "riga 7: attesi anno;MINIMO"},
        {blocco(2020) + "2020;DEDUZIONE;DIPENDENTE;8000\n", "riga 7: tipo di riga \"DEDUZIONE\""},
        {blocco(2020) + "20;SCAGLIONE;15000;23\n", "riga 7: attesi l'anno"},
        {blocco(2022) + blocco(2020), "riga 7: l'anno 2020 viene dopo il 2022"},
        {"2020;SCAGLIONE;15000;23\n2020;SCAGLIONE;;43\n2020;DETRAZIONE;DIPENDENTE;8000;1;0;0;1\n",
         "è incompleto: mancano le detrazioni PENSIONE"},
        {"# solo commenti\n", "non contiene alcun anno"},
        {"", "non contiene alcun anno"},
    };
    for (const Caso &c : casi) {
        TabellaIrpef t;
        QString errore;
        EXPECT_FALSE(t.leggi(c.testo, QStringLiteral("IRPEF.TXT"), &errore)) << c.testo.constData();
        EXPECT_TRUE(errore.contains(QString::fromUtf8(c.atteso))) << errore.toStdString();
        EXPECT_TRUE(errore.contains(QStringLiteral("\"IRPEF.TXT\""))) << errore.toStdString();
    }
    // A good table read after a damaged one is not mixed with it.
    TabellaIrpef t;
    QString errore;
    ASSERT_TRUE(t.leggi(blocco(2020) + blocco(2023), QStringLiteral("IRPEF.TXT"), &errore))
        << errore.toStdString();
    EXPECT_FALSE(t.leggi(blocco(2030, "2030;SCAGLIONE;15000;23\n"), QStringLiteral("IRPEF.TXT"), &errore));
    EXPECT_EQ(t.blocchi().size(), 2u);
    EXPECT_DOUBLE_EQ(ImpostaIrpef(t.blocco(2024), 20000), 5600); // 3,450 + 5,000 x 43 %
}

TEST(TabellaIrpef, MissingFileAndTheNewerOfTheTwoCopies)
{
    QTemporaryDir utente, distribuita;
    TabellaIrpef t;
    QString errore;
    EXPECT_FALSE(
        CaricaTabellaDistribuita(QStringLiteral("IRPEF.TXT"), utente.path(), distribuita.path(), t, &errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere la tabella IRPEF")))
        << errore.toStdString();

    auto scrivi = [](const QString &cartella, const QByteArray &testo) {
        QFile f(QDir(cartella).filePath(QStringLiteral("IRPEF.TXT")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    };
    // The user added a year of his own; an update then ships a later one.
    scrivi(utente.path(), blocco(2007) + blocco(2027));
    scrivi(distribuita.path(), blocco(2007) + blocco(2026));
    ASSERT_TRUE(
        CaricaTabellaDistribuita(QStringLiteral("IRPEF.TXT"), utente.path(), distribuita.path(), t, &errore));
    EXPECT_EQ(t.blocchi().back().anno, 2027);
    scrivi(distribuita.path(), blocco(2007) + blocco(2028));
    ASSERT_TRUE(
        CaricaTabellaDistribuita(QStringLiteral("IRPEF.TXT"), utente.path(), distribuita.path(), t, &errore));
    EXPECT_EQ(t.blocchi().back().anno, 2028);
    // A damaged user copy is told, not skipped.
    scrivi(utente.path(), "2030;SCAGLIONE;x;23\n");
    EXPECT_FALSE(
        CaricaTabellaDistribuita(QStringLiteral("IRPEF.TXT"), utente.path(), distribuita.path(), t, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("riga 1"))) << errore.toStdString();
}

TEST(TabellaIrpef, TheClockChoosesTheYear)
{
    ImpostaOrologioImposte([] { return QDate(2015, 6, 1); });
    EXPECT_EQ(spedita().blocco(OggiImposte().year()).anno, 2014);
    ImpostaOrologioImposte({});
    EXPECT_EQ(OggiImposte(), QDate::currentDate());
}
