// The values of the RLI file: cleaning, the byte limit, the serializer's bytes, file names and
// the packed lessors' choices.
#include "aiutirli.h"

#include "store/pacchettipratica.h"
#include "telematic/valorirli.h"
#include "telematic/xmlrli.h"

using namespace qv;
using namespace qvtest;

namespace
{

// One element holding the cleaned text, as the file writes it.
QByteArray serializzato(const QString &testo)
{
    NodoXml radice(QStringLiteral("loc:Valore"), testo);
    const QByteArray tutto = SerializzaXmlRLI(radice);
    return tutto.mid(tutto.indexOf('\n') + 1);
}

} // namespace

TEST(ValoriRLI, Cleaning)
{
    struct Caso {
        const char16_t *valore;
        int limite;
        const char16_t *atteso;
        const char *scritto; // the element as serialized
    };
    const Caso casi[] = {
        {u"L’Aquila «centro»", 0, u"L'AQUILA 'CENTRO'", "<loc:Valore>L'AQUILA 'CENTRO'</loc:Valore>\r\n"},
        {u"50% & costi: €100!", 0, u"50 & COSTI E100", "<loc:Valore>50 &amp; COSTI E100</loc:Valore>\r\n"},
        {u"Società", 7, u"SOCIET", nullptr},
        {u"Società", 8, u"SOCIETÀ", nullptr},
        {u"Dell’Orto", 24, u"DELL'ORTO", nullptr},
        {u"`a`", 0, u"'A'", nullptr},
        // The 18 characters go; the left quotation mark, "&", "Ç" and the double quotes stay.
        {u"!£$%=?ç§*@#][_:;<>x", 0, u"X", "<loc:Valore>X</loc:Valore>\r\n"},
        {u"‘Ç“”&\"", 0, u"‘Ç“”&\"", "<loc:Valore>‘Ç“”&amp;\"</loc:Valore>\r\n"},
        {u"òùìàéè õ", 0, u"ÒÙÌÀÉÈ õ", nullptr},
        // A 4-byte character is kept whole or dropped whole.
        {u"ab\U0001F600c", 5, u"AB", nullptr},
        {u"ab\U0001F600c", 6, u"AB\U0001F600", nullptr},
        {u"ab\U0001F600c", 7, u"AB\U0001F600C", nullptr},
        {u"ab\U0001F600", 0, u"AB\U0001F600", nullptr},
        // Controls XML cannot carry go before the limit counts; TAB, CR and LF stay.
        {u"a\u0001b\u000Bc\u001Fd\tE\r\n", 0, u"ABCD\tE\r\n", "<loc:Valore>ABCD\tE\r\n</loc:Valore>\r\n"},
        {u"\u0002\u0003abc", 2, u"AB", nullptr},
        {u"x\uFFFEy\uFFFF", 0, u"XY", nullptr},
        {u"", 24, u"", "<loc:Valore/>\r\n"},
    };
    for (const Caso &c : casi) {
        const QString valore = QString::fromUtf16(c.valore);
        SCOPED_TRACE(valore.toStdString());
        const QString pulito = TestoXmlRLI(valore, c.limite);
        EXPECT_EQ(pulito, QString::fromUtf16(c.atteso));
        if (c.limite > 0) {
            EXPECT_LE(pulito.toUtf8().size(), c.limite);
        }
        if (c.scritto) {
            EXPECT_EQ(serializzato(pulito), QByteArray(c.scritto));
        }
    }
    // A lone surrogate (half of a character) is no XML character either.
    const QString mezzo = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00);
    EXPECT_EQ(TestoXmlRLI(mezzo), "AB");
}

// What the sections write unchanged is made safe by the serializer itself.
TEST(ValoriRLI, SerializerBytes)
{
    NodoXml radice(QStringLiteral("loc:Fornitura"));
    radice.attributo(QStringLiteral("xmlns:loc"), QStringLiteral("urn:a"));
    radice.attributo(QStringLiteral("identificativo"), QStringLiteral("\"<1>&"));
    NodoXml &a = radice.aggiungi(QStringLiteral("loc:A"));
    NodoXml &b = a.aggiungi(QStringLiteral("loc:B"), QStringLiteral("x<y>&z\u0007"));
    a.aggiungi(QStringLiteral("loc:DataFine"));
    b.testo += QStringLiteral("!"); // a reference to an earlier child stays valid
    radice.aggiungi(QStringLiteral("loc:C"), QStringLiteral("città"));
    const QByteArray atteso =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<loc:Fornitura xmlns:loc=\"urn:a\" identificativo=\"&quot;&lt;1&gt;&amp;\">\r\n"
        "\t<loc:A>\r\n"
        "\t\t<loc:B>x&lt;y&gt;&amp;z!</loc:B>\r\n"
        "\t\t<loc:DataFine/>\r\n"
        "\t</loc:A>\r\n"
        "\t<loc:C>citt\xC3\xA0</loc:C>\r\n"
        "</loc:Fornitura>\r\n";
    EXPECT_EQ(SerializzaXmlRLI(radice), atteso);
    EXPECT_EQ(rileggiXml(SerializzaXmlRLI(radice)), QString());

    NodoXml sbagliato(QStringLiteral("loc:X"), QStringLiteral("testo"));
    sbagliato.aggiungi(QStringLiteral("loc:Y"));
    EXPECT_THROW(SerializzaXmlRLI(sbagliato), std::logic_error);
}

TEST(ValoriRLI, AmountsAndDates)
{
    EXPECT_EQ(ImportoRLI(Fixed::fromDouble(1234.56)), "1234,56");
    EXPECT_EQ(ImportoRLI(Fixed::fromUnits(0)), "0,00");
    EXPECT_EQ(ImportoRLI(Fixed::fromUnits(1234567, 3)), "1234,57");
    EXPECT_EQ(ImportoRLI(1234567.891), "1234567,89");
    EXPECT_EQ(ImportoRLI(100.01 / 24 * 12), "50,01"); // one rounding, halves away from zero
    EXPECT_EQ(ImportoRLI(-2.675), "-2,68");
    EXPECT_EQ(DataRLI(QDate(2024, 3, 5)), "05032024");
    EXPECT_EQ(DataRLI(QDate()), "");
}

TEST(ValoriRLI, FileNames)
{
    struct Caso {
        const char16_t *documento;
        const char16_t *base;
    };
    const Caso casi[] = {
        {u"/documenti/Contratto negozio piazza centrale 2023.Q7V", u"Contrattonegoziopiazzac"},
        {u"/documenti/breve.q7v", u"breve"},
        {u"/documenti/Città di Castello, via dell'Orto.Q7V", u"CittàdiCastello,viadell"},
        {u"/documenti/ .Q7V", u""},
        {u"/documenti/.Q7V", u""},
        {u"/documenti/abcdefghijklmnopqrstuv\U0001F600z.Q7V",
         u"abcdefghijklmnopqrstuv"}, // never half a character
        {u"/documenti/abcdefghijklmnopqrstu\U0001F600z.Q7V", u"abcdefghijklmnopqrstu\U0001F600"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(NomeBaseFileRLI(QString::fromUtf16(c.documento)), QString::fromUtf16(c.base));

    // The attachment's work files keep to the working folder whatever the identifier says.
    EXPECT_EQ(NomeFileLavoroRLI("RLI2024A"), "RLI2024A");
    EXPECT_EQ(NomeFileLavoroRLI("../x"), "x");
    EXPECT_EQ(NomeFileLavoroRLI("/etc/passwd"), "etcpasswd");
    EXPECT_EQ(NomeFileLavoroRLI("AB 12-cd_è"), "AB12cd");
    EXPECT_EQ(NomeFileLavoroRLI("../.."), "");
}

TEST(ValoriRLI, LessorsChoicesList)
{
    const QString lista = QStringLiteral("3·S\t\t4·R\t7\t9·\t12·N");
    const QList<SceltaCedolareLocatore> scelte = ScomponiListaLocatoriCS(lista);
    const QList<SceltaCedolareLocatore> attese = {
        {"3", u'S'}, {"4", u'R'}, {"7", QChar()}, {"9", QChar()}, {"12", u'N'}};
    EXPECT_EQ(scelte, attese);
    EXPECT_EQ(ComponiListaLocatoriCS(scelte), QStringLiteral("3·S\t4·R\t12·N\t"));
    EXPECT_EQ(ScomponiListaLocatoriCS(ComponiListaLocatoriCS(scelte)).size(), 3);
    EXPECT_TRUE(ScomponiListaLocatoriCS(QString()).isEmpty());
}
