// Public CSV lists turned into the municipalities and offices tables by tools/convertitabella.
#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "platform/windows1252.h"
#include "store/tabellecsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

class Csv : public ::testing::Test
{
protected:
    QString scrivi(const char *nome, const QByteArray &bytes)
    {
        const QString f = tmp.filePath(QString::fromLatin1(nome));
        QFile file(f);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return f;
    }
    int esegui(const QStringList &argomenti)
    {
        messaggio.clear();
        return EseguiConvertiTabella(argomenti, &messaggio);
    }
    QStringList righe(const QString &tabella, const QString &campo)
    {
        ClientDataSet ds;
        loadFromFile(ds, tabella);
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.value(campo).toString();
        return out;
    }

    QTemporaryDir tmp;
    QString messaggio;
};

} // namespace

TEST_F(Csv, Windows1252ConPuntoEVirgolaDiventaLaTabellaDeiComuni)
{
    const QString csv =
        scrivi("comuni.csv",
               encodeWindows1252(QStringLiteral("Codice catastale;Denominazione;Sigla;CAP;Soppresso\r\n"
                                                "D704;Forlì;fc;47121;\r\n"
                                                "H501;Roma;RM;00118;no\r\n"
                                                "\r\n"
                                                "Z999;Comune antico;XX;;S\r\n")));
    const QString cds = tmp.filePath("COMUNI.CDS");
    ASSERT_EQ(esegui({"comuni", csv, cds, "CODICE=Codice catastale", "COMUNE=denominazione", "PROVINCIA=#3",
                      "CAP=CAP", "SOPPRESSO=Soppresso"}),
              0)
        << messaggio.toStdString();
    EXPECT_EQ(messaggio, QStringLiteral("Scritte 3 righe in \"%1\".").arg(cds));
    ClientDataSet ds;
    loadFromFile(ds, cds);
    EXPECT_EQ(ds.fieldDefs(), CampiTabellaComuni());
    EXPECT_EQ(righe(cds, "COMUNE"), (QStringList{"FORLÌ", "ROMA", "COMUNE ANTICO"}));
    EXPECT_EQ(righe(cds, "PROVINCIA"), (QStringList{"FC", "RM", "XX"}));
    EXPECT_EQ(righe(cds, "CAP"), (QStringList{"47121", "00118", ""}));
    std::vector<bool> soppressi;
    for (ds.first(); !ds.eof(); ds.next())
        soppressi.push_back(ds.value("SOPPRESSO").toBool());
    EXPECT_EQ(soppressi, (std::vector<bool>{false, false, true}));
}

TEST_F(Csv, Utf8ConVirgolaVirgoletteEMarcaDiventaLaTabellaDegliUffici)
{
    const QString csv = scrivi("uffici.csv", QByteArray("\xEF\xBB\xBF") +
                                                 "codice,\"Ufficio, sede\",prov\n"
                                                 "TJN,\"ROMA 1 - TRASTEVERE, via \"\"Ignota\"\"\",rm\n"
                                                 "TQ1,\"Città\nsu due righe\",PI\n");
    const QString cds = tmp.filePath("UFFICI.CDS");
    ASSERT_EQ(
        esegui({"uffici", csv, cds, "CODICE=codice", "CITTA=Ufficio, sede", "PROVINCIA=prov", "--binario"}),
        0)
        << messaggio.toStdString();
    QFile f(cds);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(QByteArray::fromHex("9619E0BD")));
    EXPECT_EQ(righe(cds, "CITTA"),
              (QStringList{"ROMA 1 - TRASTEVERE, VIA \"IGNOTA\"", "CITTÀ\nSU DUE RIGHE"}));
    EXPECT_EQ(righe(cds, "PROVINCIA"), (QStringList{"RM", "PI"}));
}

TEST_F(Csv, UnaColonnaMancanteOUnValoreTroppoLungoNonScriveNulla)
{
    const QString cds = tmp.filePath("COMUNI.CDS");
    const QString csv = scrivi("c.csv", "Codice;Nome;Provincia\nH501;ROMA;RM\nH502;ROMAGNANO;NOV\n");
    const struct {
        QStringList argomenti;
        int codice;
        const char *parte; // of the message
    } casi[] = {
        {{"comuni", csv, cds, "CODICE=Codice", "COMUNE=Denominazione"},
         1,
         "non ha la colonna \"Denominazione\""},
        {{"comuni", csv, cds, "CODICE=Codice", "COMUNE=Nome", "PROVINCIA=Provincia"},
         1,
         "Riga 3: il valore \"NOV\" del campo PROVINCIA supera i 2 caratteri ammessi"},
        {{"comuni", csv, cds, "COMUNE=Nome"}, 1, "Manca la colonna da cui leggere il campo CODICE"},
        {{"comuni", csv, cds, "CODICE=Codice", "COMUNE=#9"}, 1, "non ha la colonna \"#9\""},
        {{"comuni", csv, cds, "CODICE=Codice", "NOME=Nome"}, 1, "La tabella non ha il campo \"NOME\""},
        {{"strade", csv, cds, "CODICE=Codice"}, 2, "Tabella sconosciuta"},
        {{"comuni", csv, cds}, 2, "Uso: convertitabella"},
        {{"comuni", csv, cds, "CODICE=Codice", "--separatore=|"}, 2, "Separatore non ammesso"},
        {{"comuni", tmp.filePath("manca.csv"), cds, "CODICE=Codice", "COMUNE=Nome"},
         1,
         "Impossibile leggere"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.parte);
        EXPECT_EQ(esegui(c.argomenti), c.codice);
        EXPECT_TRUE(messaggio.contains(QString::fromUtf8(c.parte))) << messaggio.toStdString();
        EXPECT_FALSE(QFile::exists(cds));
    }
    // A table already there stays as it was when the new one is refused.
    ASSERT_EQ(esegui({"comuni", csv, cds, "CODICE=Codice", "COMUNE=Nome"}), 0);
    QFile f(cds);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray prima = f.readAll();
    f.close();
    EXPECT_EQ(esegui({"comuni", csv, cds, "CODICE=Codice", "COMUNE=Nome", "PROVINCIA=Provincia"}), 1);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // the CSV and the table
}

TEST_F(Csv, LettoreCsv)
{
    const struct {
        const char *testo;
        QList<QStringList> attesi;
        QList<int> righe;
    } casi[] = {
        {"a;b\r\nc;d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        {"a;\"b;c\"\n\n\"d\"\"e\";", {{"a", "b;c"}, {"d\"e", ""}}, {1, 3}},
        {"\"x\ny\";z\nw;v\n", {{"x\ny", "z"}, {"w", "v"}}, {1, 3}},
        {"solo\r", {{"solo"}}, {1}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        QList<QStringList> r;
        QList<int> n;
        QString errore;
        ASSERT_TRUE(LeggiCsv(QString::fromUtf8(c.testo), QLatin1Char(';'), &r, &n, &errore));
        EXPECT_EQ(r, c.attesi);
        EXPECT_EQ(n, c.righe);
    }
    QString errore;
    EXPECT_FALSE(LeggiCsv("a;b\nc;\"aperta\nd", QLatin1Char(';'), nullptr, nullptr, &errore));
    EXPECT_EQ(errore, "Riga 2: virgolette aperte e mai chiuse");
    EXPECT_EQ(SeparatoreCsv("a;b,c;d"), QLatin1Char(';'));
    EXPECT_EQ(SeparatoreCsv("\"a;b\",c,d"), QLatin1Char(','));
    EXPECT_EQ(DecodificaCsv("Forl\xEC"), QStringLiteral("Forlì"));     // not UTF-8: Windows-1252
    EXPECT_EQ(DecodificaCsv("Forl\xC3\xAC"), QStringLiteral("Forlì")); // UTF-8 without the mark
    EXPECT_EQ(DecodificaCsv("\x80", CodificaCsv::Windows1252), QStringLiteral("€"));
}
