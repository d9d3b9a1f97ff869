#include "store/numeri.h"

#include "platform/clientdataset.h"
#include "store/settaggi.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(Numeri, Arrotonda)
{
    struct Caso {
        double x;
        int n;
        double atteso;
    };
    const Caso casi[] = {
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {1.005, 2, 1.01},
        {-0.5, 0, -1},
        {0.4999, 0, 0},
        {0.49996, 0, 1},
        {1234.5, 0, 1235},
        {-1234.4, 0, -1234},
        {0.125, 2, 0.13},
        {10.0, 2, 10.0},
        {0.0, 3, 0.0},
        {1e13 + 0.5, 0, 1e13 + 1},
        // More than four decimals keep every one of them.
        {1.23456789, 6, 1.234568},
        {0.1234565, 6, 0.123457},
        {-3.14159265, 7, -3.1415927},
        {2.5e-7, 7, 3e-7},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Arrotonda(c.x, c.n), c.atteso) << c.x << " a " << c.n << " decimali";
}

TEST(Numeri, CentinaiaInLettere)
{
    const std::pair<int, const char *> casi[] = {
        {1, "uno"},
        {10, "dieci"},
        {11, "undici"},
        {17, "diciassette"},
        {21, "ventuno"},
        {23, "ventitre"},
        {28, "ventotto"},
        {30, "trenta"},
        {81, "ottantuno"},
        {99, "novantanove"},
        {100, "cento"},
        {101, "centouno"},
        {108, "centootto"},
        {111, "centoundici"},
        {180, "centoottanta"},
        {999, "novecentonovantanove"},
        {0, ""},
        {-5, ""},
        {1000, ""},
    };
    for (auto [n, atteso] : casi)
        EXPECT_EQ(CentinaiaInLettere(n), QString::fromUtf8(atteso)) << n;
}

TEST(Numeri, ImportoInLettere)
{
    struct Caso {
        double x;
        bool barraZeri, spaziato;
        const char *atteso;
    };
    const Caso casi[] = {
        {1234.50, false, false, "milleduecentotrentaquattro/50"},
        {1234.50, false, true, "mille duecentotrentaquattro/50"},
        {2000000, false, true, "due milioni"},
        {1001000000, false, true, "un miliardo un milione"},
        {1001000000, false, false, "unmiliardounmilione"},
        {0.75, false, false, "zero/75"},
        {0.5, false, false, "zero/50"},
        {100, true, false, "cento/00"},
        {100, false, false, "cento"},
        {0, true, false, ""},
        {0, false, true, ""},
        {-10, true, false, ""},
        {21, false, false, "ventuno"},
        {1021, false, false, "milleventuno"},
        {2021, false, true, "duemila ventuno"},
        {3000000000.0, false, false, "tremiliardi"},
        {1000001, false, true, "un milione uno"},
        {12.07, true, true, "dodici/07"},
        {1e12, false, false, ""},
        // Rounded to the cent before splitting: a computed 99.999… is a hundred.
        {99.99999999999999, true, false, "cento/00"},
        {0.999, false, false, "uno"},
        {19.995, false, false, "venti"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(ImportoInLettere(c.x, c.barraZeri, c.spaziato), QString::fromUtf8(c.atteso)) << c.x;
    EXPECT_EQ(ImportoInLettere(Fixed::fromUnits(123450), false, false), "milleduecentotrentaquattro/50");
    EXPECT_EQ(ImportoInLettere(Fixed::fromUnits(99999, 3), true, false), "cento/00");
}

TEST(Numeri, NumeroOrdinale)
{
    const std::pair<int, const char *> casi[] = {
        {1, "primo"},
        {3, "terzo"},
        {10, "decimo"},
        {11, "Undicesimo"},
        {20, "Ventesimo"},
        {21, "Ventunesimo"},
        {23, "Ventitreesimo"},
        {26, "Ventiseiesimo"},
        {100, "Centesimo"},
        {1000, "Millesimo"},
        {0, ""},
        {-3, ""},
    };
    for (auto [n, atteso] : casi)
        EXPECT_EQ(NumeroOrdinale(n), QString::fromUtf8(atteso)) << n;
}

TEST(Numeri, ImportoInEuroENumeroOVuoto)
{
    // Italian formatting whatever the system locale says.
    const QLocale prima;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ImportoInEuro(1234.5, 2, false), "1.234,50");
    EXPECT_EQ(ImportoInEuro(1234.5, 2, true), "€ 1.234,50");
    EXPECT_EQ(ImportoInEuro(1234567.891, 3, false), "1.234.567,891");
    EXPECT_EQ(ImportoInEuro(-1234.5, 0, false), "-1.235");
    EXPECT_EQ(ImportoInEuro(2.675, 2, false), "2,68");
    EXPECT_EQ(ImportoInEuro(999.999, 2, false), "1.000,00");
    EXPECT_EQ(ImportoInEuro(0, 2, true), "");
    EXPECT_EQ(ImportoInEuro(Fixed::fromUnits(123456), 2, true), "€ 1.234,56");
    EXPECT_EQ(ImportoInEuro(Fixed::fromUnits(0), 2, true), "");

    EXPECT_EQ(NumeroOVuoto(0), "");
    EXPECT_EQ(NumeroOVuoto(1234.5), "1234,5");
    EXPECT_EQ(NumeroOVuoto(-0.25), "-0,25");
    EXPECT_EQ(NumeroOVuoto(100), "100");
    EXPECT_EQ(NumeroOVuoto(0.1 + 0.2), "0,3");
    EXPECT_EQ(NumeroOVuoto(0.00001), "0,00001");
    EXPECT_EQ(NumeroOVuoto(1e20), "1E20");
    QLocale::setDefault(prima);
}

TEST(Numeri, IsNumeroERiempiZeri)
{
    struct Caso {
        const char *testo;
        bool rimuovi, atteso;
    };
    const Caso casi[] = {
        {"1234,5", false, true}, {"-0,25", false, true},    {" 12 ", false, true},   {"1,5E3", false, true},
        {",5", false, true},     {"1.234,5", false, false}, {"1.234,5", true, true}, {"1.5", false, false},
        {"", false, false},      {"abc", false, false},     {"1,2,3", false, false}, {"-", false, false},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(IsNumero(QString::fromUtf8(c.testo), c.rimuovi), c.atteso) << c.testo;

    EXPECT_EQ(RiempiZeri(7, 3), "007");
    EXPECT_EQ(RiempiZeri(1234, 2), "1234");
    EXPECT_EQ(RiempiZeri(0, 1), "0");
}

TEST(Numeri, SimboloEuro)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString salvato = cSystemPath;
    cSystemPath = dir.path();
    const auto opzioni = [&](const char *campi, const char *riga) {
        QFile f(dir.filePath("OPZIONI.CDS"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QByteArray(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>") +
            campi + "</FIELDS><PARAMS/></METADATA><ROWDATA>" + riga + "</ROWDATA></DATAPACKET>");
    };
    EXPECT_THROW(ImpostaSimboloEuro(), DataSetError); // no table
    opzioni(R"(<FIELD attrname="STAMPAEUROESTESO" fieldtype="boolean"/>)",
            R"(<ROW STAMPAEUROESTESO="TRUE"/>)");
    ImpostaSimboloEuro();
    EXPECT_EQ(SimboloEuro(), "Euro");
    opzioni(R"(<FIELD attrname="STAMPAEUROESTESO" fieldtype="boolean"/>)",
            R"(<ROW STAMPAEUROESTESO="FALSE"/>)");
    ImpostaSimboloEuro();
    EXPECT_EQ(SimboloEuro(), "€");
    opzioni(R"(<FIELD attrname="SKIN" fieldtype="i4"/>)", R"(<ROW SKIN="1"/>)");
    EXPECT_THROW(ImpostaSimboloEuro(), DataSetError); // table older than the field
    EXPECT_EQ(SimboloEuro(), "€");
    cSystemPath = salvato;
}
