#include "store/referencetables.h"

#include "store/codicefiscale.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

const QString datiSpediti = QStringLiteral(QV_SOURCE_DIR "/data");

QString calcola(ReferenceTables &t, const char *cognome, const char *nome, const char *sesso,
                const char *data, const QString &luogo, const QString &provincia = {})
{
    TCodiceFiscale cf;
    cf.setProvinciadiNascita(provincia);
    cf.setDataSetCOMUNI(&t.elencoComuni());
    cf.setCognome(QString::fromUtf8(cognome));
    cf.setNome(QString::fromUtf8(nome));
    cf.setSesso(QString::fromUtf8(sesso));
    cf.setDatadiNascita(QString::fromUtf8(data));
    cf.setLuogodiNascita(luogo);
    return cf.Calcola();
}

void scrivi(const QString &percorso, const QByteArray &contenuto)
{
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenuto);
}

} // namespace

TEST(ReferenceTables, CaricaITabelleSpedite)
{
    ReferenceTables t;
    ASSERT_EQ(t.carica(datiSpediti), QStringList());

    ClientDataSet &comuni = t.ClientDataSetCOMUNI();
    EXPECT_GT(comuni.recordCount(), 7800);
    EXPECT_EQ(comuni.indexFieldNames(), "COMUNE");
    for (const char *campo : {"CODICE", "COMUNE", "PROVINCIA", "CAP", "SOPPRESSO"})
        EXPECT_TRUE(comuni.hasField(campo)) << campo;
    EXPECT_EQ(comuni.fieldCount(), 5);
    // Every place has a cadastral code of a letter and three digits; foreign states have Z codes.
    int esteri = 0, correnti = 0;
    const QRegularExpression codice("^[A-Z][0-9]{3}$");
    for (comuni.first(); !comuni.eof(); comuni.next()) {
        const QString c = comuni.value("CODICE").toString();
        EXPECT_TRUE(codice.match(c).hasMatch()) << c.toStdString();
        EXPECT_FALSE(comuni.value("COMUNE").toString().isEmpty()) << c.toStdString();
        const bool estero = comuni.value("PROVINCIA").toString() == "EE";
        EXPECT_EQ(estero, c.startsWith('Z')) << c.toStdString();
        if (!comuni.value("SOPPRESSO").toBool())
            (estero ? esteri : correnti)++;
    }
    EXPECT_GT(correnti, 7800);
    EXPECT_GT(esteri, 190);

    ASSERT_TRUE(comuni.findKey({Value("ROMA")}));
    EXPECT_EQ(comuni.value("CODICE").toString(), "H501");
    EXPECT_EQ(comuni.value("PROVINCIA").toString(), "RM");
    EXPECT_FALSE(comuni.value("SOPPRESSO").toBool());
    ASSERT_TRUE(comuni.findKey({Value("STATI UNITI D'AMERICA")}));
    EXPECT_EQ(comuni.value("CODICE").toString(), "Z404");
    EXPECT_EQ(comuni.value("PROVINCIA").toString(), "EE");

    // The drop-down copy is independent: edits of the dialog's table do not show there.
    ClientDataSet &lookup = t.ClientDataSetCOMUNIFORLOOKUP();
    EXPECT_EQ(lookup.recordCount(), comuni.recordCount());
    EXPECT_EQ(lookup.indexFieldNames(), "COMUNE");
    ASSERT_TRUE(comuni.findKey({Value("ROMA")}));
    comuni.edit();
    comuni.setValue("CAP", Value("00199"));
    comuni.post();
    ASSERT_TRUE(lookup.findKey({Value("ROMA")}));
    EXPECT_EQ(lookup.value("CAP").toString(), "00100");

    ClientDataSet &uffici = t.ClientDataSetUFFICI();
    EXPECT_TRUE(uffici.active());
    EXPECT_EQ(uffici.indexFieldNames(), "CITTA");
    for (const char *campo : {"CODICE", "CITTA", "PROVINCIA"})
        EXPECT_TRUE(uffici.hasField(campo)) << campo;

    ClientDataSet &qualita = t.ClientDataSetQUALITATERRENI();
    EXPECT_TRUE(qualita.readOnly());
    EXPECT_GT(qualita.recordCount(), 20);
    QString prima;
    for (qualita.first(); !qualita.eof(); qualita.next()) {
        const QString d = qualita.value("DESCRIZIONE").toString();
        EXPECT_LE(prima, d);
        prima = d;
    }
}

TEST(ReferenceTables, CodiceFiscaleDalleTabelleSpedite)
{
    ReferenceTables t;
    ASSERT_EQ(t.carica(datiSpediti), QStringList());
    EXPECT_EQ(calcola(t, "Moretti", "Matteo", "MASCHILE", "09/04/1925", "Milano"), "MRTMTT25D09F205Z");
    EXPECT_EQ(calcola(t, "Miller", "Samantha", "FEMMINILE", "25/09/1982", "Stati Uniti d'America"),
              "MLLSNT82P65Z404U");
    // Accented names are found whatever the case they are typed in.
    EXPECT_EQ(calcola(t, "Rossi", "Mario", "MASCHILE", "01/01/1990", QString::fromUtf8("forlì")).mid(11, 4),
              "D704");
    EXPECT_EQ(calcola(t, "Rossi", "Mario", "MASCHILE", "01/01/1990", "Atlantide").right(5), "     ");
    // The lookup moves the table's current record to the municipality found.
    EXPECT_EQ(t.ClientDataSetCOMUNI().value("CODICE").toString(), "D704");
}

TEST(ReferenceTables, IComuniDalloStessoNomeSiDistinguonoPerProvincia)
{
    ReferenceTables t;
    ASSERT_EQ(t.carica(datiSpediti), QStringList());
    const struct {
        const char *comune, *provincia, *codice;
    } casi[] = {
        {"SAMONE", "TO", "H753"},
        {"SAMONE", "TN", "H754"},
        {"CALLIANO", "AT", "B418"},
        {"CALLIANO", "TN", "B419"},
        {"LIVO", "CO", "E623"},
        {"LIVO", "TN", "E624"},
        {"CASTRO", "BG", "C337"},
        {"CASTRO", "LE", "M261"},
        {"SAN TEODORO", "ME", "I328"},
        {"SAN TEODORO", "SS", "I329"},
        {"PEGLIO", "CO", "G415"},
        {"PEGLIO", "PU", "G416"},
        {"PALAU", "SS", "G258"},
        {"PALAU", "EE", "Z734"},
        {"SANT'ELENA", "PD", "I319"},
        {"SANT'ELENA", "EE", "Z340"},
        {"samone", "tn", "H754"},
        {"ROMA", "RM", "H501"},
        // A unique name needs no province, nor is it lost to a wrong one; a shared name is.
        {"ROMA", "", "H501"},
        {"ROMA", "MI", "H501"},
        {"SAMONE", "MI", "    "},
    };
    for (const auto &c : casi) {
        const QString codice = calcola(t, "Rossi", "Mario", "MASCHILE", "01/01/1990",
                                       QString::fromUtf8(c.comune), QString::fromUtf8(c.provincia));
        EXPECT_EQ(codice.mid(11, 4), QString::fromUtf8(c.codice)) << c.comune << " " << c.provincia;
        TCodiceFiscale v;
        v.setCodiceFiscale(codice);
        v.Verifica();
        EXPECT_EQ(v.Valido(), QString::fromUtf8(c.codice).trimmed().size() == 4) << codice.toStdString();
    }
}

TEST(ReferenceTables, UnaTabellaGuastaNonFermaLeAltre)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir d(dir.path());
    scrivi(d.filePath("COMUNI.CDS"), "questo non è un pacchetto");
    // UFFICI.CDS is missing; the land qualities are a good copy.
    ASSERT_TRUE(QFile::copy(datiSpediti + "/QUALITATERRENI.CDS", d.filePath("QUALITATERRENI.CDS")));

    ReferenceTables t;
    const QStringList errori = t.carica(dir.path());
    ASSERT_EQ(errori.size(), 2) << errori.join('\n').toStdString();
    EXPECT_TRUE(errori[0].contains("COMUNI.CDS")) << errori[0].toStdString();
    EXPECT_TRUE(errori[1].contains("UFFICI.CDS")) << errori[1].toStdString();
    EXPECT_FALSE(t.ClientDataSetCOMUNI().active());
    EXPECT_FALSE(t.ClientDataSetCOMUNIFORLOOKUP().active());
    EXPECT_FALSE(t.ClientDataSetUFFICI().active());
    EXPECT_TRUE(t.ClientDataSetQUALITATERRENI().active());
    // Without municipalities the tax code is only incomplete.
    EXPECT_EQ(calcola(t, "Rossi", "Mario", "MASCHILE", "01/01/1990", "Roma"), "RSSMRA90A01     ");

    // A readable table without the field its index needs is an error too, naming the field.
    scrivi(d.filePath("UFFICI.CDS"),
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA>"
           "<FIELDS><FIELD attrname=\"CODICE\" fieldtype=\"string.uni\" WIDTH=\"5\"/>"
           "</FIELDS><PARAMS/></METADATA><ROWDATA/></DATAPACKET>");
    ASSERT_TRUE(QFile::copy(datiSpediti + "/COMUNI.CDS", d.filePath("COMUNI.CDS.nuovo")));
    QFile::remove(d.filePath("COMUNI.CDS"));
    QFile::rename(d.filePath("COMUNI.CDS.nuovo"), d.filePath("COMUNI.CDS"));
    const QStringList ancora = t.carica(dir.path());
    ASSERT_EQ(ancora.size(), 1);
    EXPECT_TRUE(ancora[0].contains("CITTA")) << ancora[0].toStdString();
    EXPECT_TRUE(t.ClientDataSetCOMUNI().active());
    EXPECT_FALSE(t.ClientDataSetUFFICI().active());
}
