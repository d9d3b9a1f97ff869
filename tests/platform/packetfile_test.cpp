// Packet files: both forms, round trips, the change log, and files from outside that are
// damaged, of another kind or built to exhaust memory.
#include "platform/packetfile.h"

#include "discopieno.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace qv;

namespace
{

QString fixture(const char *name)
{
    return QStringLiteral(QV_FIXTURES_DIR "/packets/") + QLatin1String(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// Every field type, with nulls, memos carrying CR LF and TAB, accented text and "€",
// BCD with three decimals and an auto-increment seed left high by deleted records.
PacketData allTypes()
{
    PacketData p;
    p.fields = {autoIncField("IDUNICO"),    wideStringField("COGNOME", 40),
                stringField("SIGLA", 2),    smallIntField("ORDINE"),
                integerField("QUOTA"),      booleanField("ATTIVO"),
                dateField("DATA"),          bcdField("CANONE", 2, 15),
                bcdField("ALIQUOTA", 3, 8), wideMemoField("NOTE"),
                memoField("TESTO"),         realField("COEFF"),
                blobField("FOTO")};
    p.rows.push_back({int64_t(1), QStringLiteral("Niccolò D'Angelo"), QStringLiteral("FI"), int64_t(1),
                      int64_t(-25), true, QDate(2024, 1, 31), Fixed::fromUnits(123450, 2),
                      Fixed::fromUnits(5, 3), QStringLiteral("Riga uno\r\n\trientrata"),
                      QStringLiteral("€ 12,50"), 0.1, QByteArray("\x00\x01\xff\x80", 4)});
    p.rows.push_back({int64_t(2), QString(""), Value(), Value(), Value(), false, Value(),
                      Fixed::fromUnits(-1, 2), Value(), Value(), Value(), Value(), Value()});
    p.rows.push_back({int64_t(5), QStringLiteral("Città & <Co>"), Value(), Value(), Value(), Value(),
                      QDate(1999, 12, 31), Value(), Fixed::fromUnits(12345, 3), Value(), Value(), Value(),
                      Value()});
    p.autoIncSeed = 7;
    return p;
}

void expectSamePacket(const PacketData &a, const PacketData &b)
{
    ASSERT_EQ(a.fields.size(), b.fields.size());
    for (qsizetype i = 0; i < a.fields.size(); ++i) {
        EXPECT_EQ(a.fields[i].name, b.fields[i].name);
        EXPECT_EQ(int(a.fields[i].type), int(b.fields[i].type)) << a.fields[i].name.toStdString();
        EXPECT_EQ(a.fields[i].size, b.fields[i].size) << a.fields[i].name.toStdString();
        EXPECT_EQ(a.fields[i].scale, b.fields[i].scale) << a.fields[i].name.toStdString();
    }
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t r = 0; r < a.rows.size(); ++r)
        for (size_t f = 0; f < a.rows[r].size(); ++f)
            EXPECT_TRUE(a.rows[r][f] == b.rows[r][f])
                << "row " << r << " field " << a.fields[qsizetype(f)].name.toStdString() << ": "
                << a.rows[r][f].toString().toStdString() << " vs " << b.rows[r][f].toString().toStdString()
                << (b.rows[r][f].isNull() ? " (null)" : "");
    EXPECT_EQ(a.autoIncSeed, b.autoIncSeed);
    EXPECT_EQ(a.readOnly, b.readOnly);
}

QString errorOf(const QByteArray &bytes, const QString &name = QStringLiteral("PROVA.XML"),
                const PacketLimits &limits = {})
{
    try {
        readPacket(bytes, name, limits);
    } catch (const PacketError &e) {
        return e.message();
    }
    return {};
}

// Bytes of the binary form, built by hand from the public description of the layout.
struct Bin {
    QByteArray b;
    Bin &u8(int v) { return b.append(char(v)), *this; }
    Bin &u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bin &u32(quint32 v) { return u16(int(v & 0xFFFF)).u16(int(v >> 16)); }
    Bin &raw(const QByteArray &s) { return b.append(s), *this; }
    Bin &name(const char *s) { return u8(int(qstrlen(s))).raw(s); }
    Bin &header(int fields, quint32 records)
    {
        return raw(QByteArray("\x96\x19\xE0\xBD", 4)).u32(1).u32(24).u16(fields).u32(records).u32(3).u16(0);
    }
    Bin &intProp(const char *n, int v) { return name(n).u16(4).u16(1).u32(quint32(v)); }
    Bin &textProp(const char *n, const char *v) { return name(n).u16(1).u16(0x49).name(v); }
};

// NUMERO i4, NOME string.uni(10), NOTA memo: the same three fields in every hand-made packet.
Bin binaryFields(int records)
{
    Bin b;
    b.header(3, quint32(records));
    b.name("NUMERO").u16(4).u16(1).u16(0).u16(0);
    b.name("NOME").u16(1).u16(0x4A).u16(0).u16(1).intProp("WIDTH", 10);
    b.name("NOTA").u16(4).u16(0x4B).u16(0).u16(1).textProp("SUBTYPE", "Text");
    return b;
}

} // namespace

class PacketRoundTrip : public ::testing::TestWithParam<PacketFormat>
{
};

TEST_P(PacketRoundTrip, KeepsEveryFieldTypeNullsAndTheSeed)
{
    const PacketData p = allTypes();
    const QByteArray bytes = writePacket(p, GetParam());
    const PacketData back = readPacket(bytes);
    expectSamePacket(p, back);
    EXPECT_TRUE(back.rows[0][9].toString().contains(QStringLiteral("\r\n\t")));
    EXPECT_TRUE(back.rows[1][1].isString() && back.rows[1][1].toString().isEmpty()) << "empty is not null";
    EXPECT_TRUE(back.rows[1][3].isNull());
    EXPECT_EQ(writePacket(back, GetParam()), bytes) << "writing again gives the same bytes";
}

TEST_P(PacketRoundTrip, KeepsAnEmptyPacketAndTheReadOnlyFlag)
{
    PacketData p;
    p.fields = {wideStringField("A", 5), bcdField("B", 3, 10)};
    p.readOnly = true;
    expectSamePacket(p, readPacket(writePacket(p, GetParam())));
}

TEST_P(PacketRoundTrip, WritesCurrentRowStatesAsAChangeLog)
{
    PacketData p;
    p.fields = {integerField("N")};
    p.rows = {{int64_t(1)}, {int64_t(2)}};
    p.rowStates = {0, int(RowState::Inserted)};
    p.changeLog = true;
    const PacketData back = readPacket(writePacket(p, GetParam()));
    ASSERT_EQ(back.rows.size(), 2u);
    EXPECT_TRUE(back.changeLog);
    EXPECT_EQ(back.rowStates, p.rowStates);
}

TEST_P(PacketRoundTrip, WritesTheGoldenFile)
{
    const char *golden =
        GetParam() == PacketFormat::Xml ? "tutti_i_tipi_scritto.xml" : "tutti_i_tipi_scritto.cds";
    EXPECT_EQ(writePacket(allTypes(), GetParam()), readAll(fixture(golden)));
}

INSTANTIATE_TEST_SUITE_P(BothForms, PacketRoundTrip,
                         ::testing::Values(PacketFormat::Xml, PacketFormat::Binary),
                         [](const auto &info) { return info.param == PacketFormat::Xml ? "Xml" : "Binary"; });

TEST(PacketXml, ReadsTheHandWrittenFixtureOfEveryType)
{
    const PacketData p = loadPacketFile(fixture("tutti_i_tipi.xml"));
    expectSamePacket(allTypes(), p);
    EXPECT_EQ(p.rows[0][9].toString(), QStringLiteral("Riga uno\r\n\trientrata"));
    EXPECT_EQ(p.rows[0][10].toString(), QStringLiteral("€ 12,50"));
    EXPECT_EQ(p.rows[2][8].toFixed(3).units, 12345);
}

TEST(PacketXml, WritesTheEngineLayout)
{
    const QString xml = QString::fromUtf8(writePacket(allTypes(), PacketFormat::Xml));
    EXPECT_TRUE(
        xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")));
    for (const char *part :
         {"<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>",
          "<FIELD attrname=\"IDUNICO\" fieldtype=\"i4\" readonly=\"true\" SUBTYPE=\"Autoinc\"/>",
          "<FIELD attrname=\"COGNOME\" fieldtype=\"string.uni\" WIDTH=\"40\"/>",
          "<FIELD attrname=\"SIGLA\" fieldtype=\"string\" WIDTH=\"2\"/>",
          "<FIELD attrname=\"ORDINE\" fieldtype=\"i2\"/>",
          "<FIELD attrname=\"ATTIVO\" fieldtype=\"boolean\"/>",
          "<FIELD attrname=\"DATA\" fieldtype=\"date\"/>",
          "<FIELD attrname=\"ALIQUOTA\" fieldtype=\"fixed\" DECIMALS=\"3\" WIDTH=\"8\"/>",
          "<FIELD attrname=\"NOTE\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/>",
          "<FIELD attrname=\"TESTO\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>",
          "<FIELD attrname=\"COEFF\" fieldtype=\"r8\"/>",
          "<FIELD attrname=\"FOTO\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>",
          "<PARAMS AUTOINCVALUE=\"7\"/>", "DATA=\"20240131\"", "CANONE=\"1234.50\"", "ALIQUOTA=\"0.005\"",
          "ATTIVO=\"TRUE\"",
          // attribute normalisation would turn raw CR, LF and TAB into spaces
          "NOTE=\"Riga uno&#13;&#10;&#9;rientrata\"",
          "<ROW IDUNICO=\"2\" COGNOME=\"\" ATTIVO=\"FALSE\" CANONE=\"-0.01\"/>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(part))) << part;
}

TEST(PacketXml, AcceptsOtherSpellingsOfFieldTypes)
{
    const QByteArray xml =
        "\xEF\xBB\xBF \r\n<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"A\" fieldtype=\"i8\"/><FIELD attrname=\"B\" fieldtype=\"dateTime\"/>"
        "<FIELD attrname=\"C\" fieldtype=\"fixedFMT\" DECIMALS=\"2\" WIDTH=\"20\"/>"
        "<FIELD attrname=\"D\" fieldtype=\"ui1\"/><FIELD attrname=\"E\" fieldtype=\"r4\"/>"
        "</FIELDS><PARAMS/></METADATA><ROWDATA>"
        "<ROW A=\"9000000000\" B=\"20231105T13:45:00000\" C=\"7.5\" D=\"200\" E=\"1,5\"/>"
        "</ROWDATA></DATAPACKET>";
    const PacketData p = readPacket(xml);
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(int(p.fields[0].type), int(FieldType::Integer));
    EXPECT_EQ(p.rows[0][0].toInt(), 9000000000LL);
    EXPECT_EQ(p.rows[0][1].toDate(), QDate(2023, 11, 5));
    EXPECT_EQ(p.rows[0][2].toFixed(2).units, 750);
    EXPECT_EQ(int(p.fields[3].type), int(FieldType::SmallInt));
    EXPECT_EQ(p.rows[0][4].toDouble(), 1.5);
}

// Writers other than ours may skip null fields, reorder the attributes or change their case;
// each value must still land in its own field.
TEST(PacketXml, MatchesAttributesToFieldsInAnyOrderAndCase)
{
    const QByteArray xml =
        "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"A\" fieldtype=\"i4\"/><FIELD attrname=\"B\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"Cc\" fieldtype=\"i4\"/><FIELD attrname=\"D\" fieldtype=\"i4\"/>"
        "</FIELDS></METADATA><ROWDATA>"
        "<ROW A=\"1\" D=\"4\"/><ROW D=\"4\" B=\"2\" A=\"1\"/><ROW cC=\"3\" b=\"2\"/><ROW CC=\"3\" D=\"4\"/>"
        "</ROWDATA></DATAPACKET>";
    const PacketData p = readPacket(xml);
    const char *expected[] = {"1--4", "12-4", "-23-", "--34"};
    ASSERT_EQ(p.rows.size(), 4u);
    for (size_t r = 0; r < 4; ++r) {
        QString got;
        for (const Value &v : p.rows[r])
            got += v.isNull() ? QStringLiteral("-") : v.toString();
        EXPECT_EQ(got, QString::fromLatin1(expected[r])) << "row " << r;
    }
    const QByteArray twice = "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"Nome\" fieldtype=\"i4\"/>"
                             "<FIELD attrname=\"NOME\" fieldtype=\"i4\"/></FIELDS></METADATA></DATAPACKET>";
    EXPECT_TRUE(errorOf(twice).contains(QStringLiteral("descritto due volte")));
}

TEST(PacketXml, ReadsUtf16WithByteOrderMark)
{
    const QString text =
        QString::fromUtf8(writePacket(allTypes(), PacketFormat::Xml))
            .replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : text)
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    expectSamePacket(allTypes(), readPacket(utf16));
}

TEST(PacketXml, RefusesTextThatXmlCannotCarry)
{
    PacketData p;
    p.fields = {wideMemoField("NOTE")};
    p.rows = {{QStringLiteral("a\x01z")}};
    EXPECT_THROW(writePacket(p, PacketFormat::Xml), PacketError);
    expectSamePacket(p, readPacket(writePacket(p, PacketFormat::Binary))); // the binary form can
    p.rows = {{QStringLiteral("ok")}};
    p.fields[0].name = QStringLiteral("DUE PAROLE"); // an attribute name cannot hold a space
    EXPECT_THROW(writePacket(p, PacketFormat::Xml), PacketError);
}

TEST(PacketChangeLog, AnUnmergedLogLoadsApplied)
{
    const PacketData xml = loadPacketFile(fixture("registro_modifiche.xml"));
    // The binary twin: original and modified record, an insert and a delete.
    Bin b = binaryFields(5);
    b.u16(0);
    b.u8(0).u8(0x00).u32(1).u8(10).raw(QByteArray("R\0o\0s\0s\0i\0", 10)).u32(0); // NOTA empty, not null
    b.u8(1).u8(0x00).u32(3).u8(4).raw(QByteArray("V\0i\0", 4)).u32(5).raw("vecch");
    b.u8(8).u8(0x22).u8(6).raw(QByteArray("V\0i\0N\0", 6)); // NUMERO, NOTA unchanged
    b.u8(2).u8(0x10).u32(4).u8(2).raw(QByteArray("X\0", 2));
    b.u8(4).u8(0x10).u32(5).u8(2).raw(QByteArray("G\0", 2));
    const PacketData bin = readPacket(b.b, QStringLiteral("REGISTRO.CDS"));

    ASSERT_EQ(xml.rows.size(), 4u);
    QStringList names;
    for (const auto &r : xml.rows)
        names << r[1].toString();
    EXPECT_EQ(names, QStringList({"Rossi", "Bianchi", "Verdi Neri", "Gialli"}));
    EXPECT_EQ(xml.rows[2][0].toInt(), 3) << "unchanged values come from the original";
    EXPECT_EQ(xml.rows[2][2].toString(), QStringLiteral("vecchia nota"));
    EXPECT_EQ(xml.rowStates, std::vector<int>({0, 4, 8, 4}));
    EXPECT_EQ(xml.autoIncSeed, 6);

    ASSERT_EQ(bin.rows.size(), 3u);
    EXPECT_EQ(bin.rows[1][0].toInt(), 3);
    EXPECT_EQ(bin.rows[1][1].toString(), QStringLiteral("ViN"));
    EXPECT_EQ(bin.rows[1][2].toString(), QStringLiteral("vecch"));
    EXPECT_EQ(bin.rows[2][1].toString(), QStringLiteral("G"));
    EXPECT_TRUE(bin.rows[0][2].isString());

    // A log whose changes point at each other must not hang the reader.
    const QByteArray loop =
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS>"
        "<PARAMS CHANGE_LOG=\"1 2 8 2 1 8\"/></METADATA><ROWDATA>"
        "<ROW RowState=\"8\" N=\"1\"/><ROW RowState=\"8\" N=\"2\"/></ROWDATA></DATAPACKET>";
    EXPECT_EQ(readPacket(loop).rows.size(), 1u);
}

TEST(PacketBinary, ReadsAHandBuiltPacket)
{
    Bin b;
    b.header(7, 2);
    b.name("ID").u16(4).u16(1).u16(2).u16(1).textProp("SUBTYPE", "Autoinc");
    b.name("PICCOLO").u16(2).u16(1).u16(0).u16(0);
    b.name("SI").u16(2).u16(3).u16(0).u16(0);
    b.name("GIORNO").u16(4).u16(6).u16(0).u16(0);
    b.name("IMPORTO").u16(18).u16(5).u16(0).u16(2).intProp("WIDTH", 15).intProp("DECIMALS", 2);
    b.name("SIGLA").u16(1).u16(0x49).u16(0).u16(1).intProp("WIDTH", 2);
    b.name("VALORE").u16(8).u16(4).u16(0).u16(0);
    b.u16(1).intProp("AUTOINCVALUE", 9);
    // Record 1: every value present. Day 1 is 1 January of year 1.
    b.u8(0).u8(0).u8(0).u32(8).u16(quint16(-3)).u16(1).u32(738916); // 2024-01-31
    b.u8(6).u8(0x82).raw("\x12\x34\x56").raw(QByteArray(13, '\0')); // -1234.56
    b.u8(2).raw("\x80\x41");                                        // "€A" in Windows-1252
    b.raw(QByteArray("\x00\x00\x00\x00\x00\x00\xf8\x3f", 8));       // 1.5
    // Record 2: all null but ID.
    b.u8(0).u8(0x54).u8(0x15).u32(9);
    const PacketData p = readPacket(b.b);
    ASSERT_EQ(p.rows.size(), 2u);
    EXPECT_EQ(int(p.fields[0].type), int(FieldType::AutoInc));
    EXPECT_EQ(int(p.fields[1].type), int(FieldType::SmallInt));
    EXPECT_EQ(p.fields[4].size, 15);
    EXPECT_EQ(p.fields[4].scale, 2);
    EXPECT_EQ(p.fields[5].size, 2);
    EXPECT_EQ(p.autoIncSeed, 9);
    EXPECT_EQ(p.rows[0][1].toInt(), -3);
    EXPECT_EQ(p.rows[0][2].toBool(), true);
    EXPECT_EQ(p.rows[0][3].toDate(), QDate(2024, 1, 31));
    EXPECT_EQ(p.rows[0][4].toFixed(2).units, -123456);
    EXPECT_EQ(p.rows[0][5].toString(), QStringLiteral("€A"));
    EXPECT_EQ(p.rows[0][6].toDouble(), 1.5);
    for (int f = 1; f < 7; ++f)
        EXPECT_TRUE(p.rows[1][size_t(f)].isNull()) << f;
    EXPECT_EQ(p.rows[1][0].toInt(), 9);
}

TEST(PacketBinary, WritesTheSignatureCountsAndStatusBits)
{
    const QByteArray b = writePacket(allTypes(), PacketFormat::Binary);
    const auto *d = reinterpret_cast<const uchar *>(b.constData());
    EXPECT_EQ(b.left(4), QByteArray("\x96\x19\xE0\xBD", 4));
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 8), 24);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 12), 13);
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 14), 3u);
    const int meta = qFromLittleEndian<quint16>(d + 22);
    ASSERT_GT(meta, 24);
    EXPECT_EQ(d[meta], 0) << "status of the first record";
    // The second record's null fields: SIGLA to QUOTA (2-4), DATA (6) and from ALIQUOTA (8) on.
    const QByteArray needle("\x00\x50\x11\x55\x01", 5);
    EXPECT_TRUE(b.contains(needle));
}

TEST(PacketErrors, DamagedForeignAndHostileFilesAreRefusedNamingTheFile)
{
    const QByteArray xml = writePacket(allTypes(), PacketFormat::Xml);
    Bin liar = binaryFields(1000000); // promises far more records than it holds
    liar.u16(0).u8(0).u8(0).u32(1).u8(0).u32(0);
    Bin longString = binaryFields(1);
    longString.u16(0).u8(0).u8(0).u32(1).u8(200).raw("ab").u32(0);
    Bin hugeProp = binaryFields(0);
    hugeProp.u16(1).name("X").u16(4).u16(0x81).u32(0x40000000);
    Bin manyFields;
    manyFields.header(60000, 0);
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"empty", QByteArray(), "è vuoto"},
        {"text", "Gentile cliente,\n", "non è un pacchetto di dati"},
        {"zip", QByteArray("PK\x03\x04\x14\x00", 6), "non è un pacchetto di dati"},
        {"other xml", "<?xml version=\"1.0\"?><html><body/></html>", "non è un pacchetto di dati"},
        {"truncated xml", xml.left(xml.size() / 2), "danneggiato"},
        {"bad xml", "<DATAPACKET><METADATA><FIELDS></METADATA>", "danneggiato"},
        {"entity bomb", readAll(fixture("bomba_entita.xml")), "DTD"},
        {"undeclared entity", "<DATAPACKET><METADATA/><ROWDATA>&x;</ROWDATA></DATAPACKET>", "danneggiato"},
        {"unknown field type",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"nested\"/></FIELDS></METADATA>"
         "</DATAPACKET>",
         "tipo di campo non gestito"},
        {"unknown attribute",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW B=\"1\"/></ROWDATA></DATAPACKET>",
         "campo sconosciuto B"},
        {"amount beyond 64 bits",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"fixed\" DECIMALS=\"2\"/></FIELDS>"
         "</METADATA><ROWDATA><ROW A=\"99999999999999999\"/></ROWDATA></DATAPACKET>",
         "non è valido"},
        {"date before year 1",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"D\" fieldtype=\"date\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW D=\"-0010131\"/></ROWDATA></DATAPACKET>",
         "\"-0010131\" del campo D"},
        {"bad number",
         "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"A\" fieldtype=\"i4\"/></FIELDS></METADATA>"
         "<ROWDATA><ROW A=\"12x\"/></ROWDATA></DATAPACKET>",
         "\"12x\" del campo A nel record 1"},
        {"record count lies", liar.b, "dichiara 1000000 record"},
        {"string length lies", longString.b, "finisce prima del previsto"},
        {"array count lies", hugeProp.b, "finisce prima del previsto"},
        {"field count over the limit", manyFields.b, "più campi"},
        {"trailing bytes", binaryFields(0).u16(0).u8(0).b, "restano 1 byte"},
    };
    for (const Case &c : cases) {
        const QString msg = errorOf(c.bytes);
        EXPECT_TRUE(msg.contains(QStringLiteral("\"PROVA.XML\""))) << c.what << ": " << msg.toStdString();
        EXPECT_TRUE(msg.contains(QString::fromUtf8(c.message))) << c.what << ": " << msg.toStdString();
    }
}

TEST(PacketErrors, ADtdIsRefusedWhereverItStands)
{
    // QXmlStreamReader takes a DOCTYPE inside an element too, and expands its entities there.
    const QByteArray dtd = "<!DOCTYPE x [<!ENTITY e \"ESPANSA\">]>";
    const QByteArray head = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"NOME\" "
                            "fieldtype=\"string.uni\" WIDTH=\"40\"/></FIELDS><PARAMS/></METADATA>";
    const QByteArray rows = "<ROWDATA><ROW NOME=\"&e;\"/></ROWDATA>";
    const struct {
        const char *where;
        QByteArray bytes;
    } cases[] = {
        {"before the root", "<?xml version=\"1.0\"?>" + dtd + head + rows + "</DATAPACKET>"},
        {"inside the root", "<DATAPACKET Version=\"2.0\">" + dtd + head.mid(26) + rows + "</DATAPACKET>"},
        {"inside the records", head + "<ROWDATA>" + dtd + "<ROW NOME=\"&e;\"/></ROWDATA></DATAPACKET>"},
        {"after the root", head + "<ROWDATA/></DATAPACKET>" + dtd},
    };
    for (const auto &c : cases) {
        const QString msg = errorOf(c.bytes);
        EXPECT_TRUE(msg.contains(QStringLiteral("DTD"))) << c.where << ": " << msg.toStdString();
    }
}

// A packet of one text field of width 60 and a memo, with the values given raw.
QByteArray wideRow(const QByteArray &comune, const QByteArray &note, int rowsBefore = 0)
{
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                   "<FIELD attrname=\"COMUNE\" fieldtype=\"string.uni\" WIDTH=\"60\"/>"
                   "<FIELD attrname=\"CAP\" fieldtype=\"string\" WIDTH=\"5\"/>"
                   "<FIELD attrname=\"NOTE\" fieldtype=\"bin.hex\" SUBTYPE=\"WideText\"/>"
                   "</FIELDS><PARAMS/></METADATA><ROWDATA>";
    for (int i = 0; i < rowsBefore; ++i)
        x += "<ROW COMUNE=\"ROMA\" CAP=\"00100\"/>\n";
    return x + "<ROW COMUNE=\"" + comune + "\" CAP=\"001999\" NOTE=\"" + note + "\"/></ROWDATA></DATAPACKET>";
}

TEST(PacketXml, TextsPastTheirFieldsWidthAreCutAndFarLongerOnesRefused)
{
    const QString accented = QString(70, QChar(0x00E8)); // "è" is two bytes in UTF-8
    const QByteArray longNote(300 * 1024, 'n');          // a record longer than what is read at a time
    const struct {
        const char *what;
        QByteArray bytes;
        int comune; // characters read; -1: refused
    } cases[] = {
        {"a short record", wideRow(QByteArray(70, 'A'), "nota"), 60},
        {"accented letters", wideRow(accented.toUtf8(), "nota"), 60},
        {"written as references", wideRow(QByteArray("&#232;").repeated(70), "nota"), 60},
        {"a long memo beside it", wideRow(QByteArray(200, 'A'), longNote, 3000), 60},
        {"a value far past the width", wideRow(QByteArray(1 << 20, 'A'), "nota", 2), -1},
    };
    for (const auto &c : cases) {
        if (c.comune < 0) {
            const QString msg = errorOf(c.bytes);
            EXPECT_TRUE(msg.contains(QStringLiteral("il valore del campo COMUNE nel record 3")))
                << msg.toStdString();
            continue;
        }
        const PacketData p = readPacket(c.bytes);
        const auto &last = p.rows.back();
        EXPECT_EQ(last[0].toString().size(), c.comune) << c.what;
        EXPECT_EQ(last[1].toString(), QStringLiteral("00199")) << c.what;
        EXPECT_GE(last[2].toString().size(), 4) << c.what << ": a memo has no width";
    }
    EXPECT_EQ(readPacket(wideRow("A", longNote)).rows[0][2].toString().size(), longNote.size());
}

TEST(PacketXml, APacketOfManyBlocksReadsBackTheSame)
{
    PacketData p = allTypes();
    const auto third = p.rows[2];
    for (int i = 0; i < 4000; ++i) {
        auto row = p.rows[size_t(i % 2)];
        row[0] = Value(int64_t(10 + i));
        p.rows.push_back(row);
    }
    p.rows[1000][9] = Value(QString(200 * 1024, QChar(0x20AC))); // a record longer than a block
    p.rows.push_back(third);
    const QByteArray xml = writePacket(p, PacketFormat::Xml);
    ASSERT_GT(xml.size(), 1 << 20);
    expectSamePacket(p, readPacket(xml));
}

TEST(PacketErrors, EveryTruncationOfABinaryPacketIsRefused)
{
    const QByteArray b = writePacket(allTypes(), PacketFormat::Binary);
    for (qsizetype n = 0; n < b.size(); ++n)
        EXPECT_FALSE(errorOf(b.left(n)).isEmpty()) << "length " << n;
}

TEST(PacketErrors, LimitsOnRowsFieldsAndSize)
{
    PacketData p = allTypes();
    for (PacketFormat f : {PacketFormat::Xml, PacketFormat::Binary}) {
        const QByteArray bytes = writePacket(p, f);
        PacketLimits rows;
        rows.maxRows = 2;
        EXPECT_TRUE(errorOf(bytes, "T", rows).contains(QStringLiteral("più record"))) << int(f);
        PacketLimits fields;
        fields.maxFields = 12;
        EXPECT_TRUE(errorOf(bytes, "T", fields).contains(QStringLiteral("più campi"))) << int(f);
        PacketLimits size;
        size.maxFileSize = bytes.size() - 1;
        EXPECT_TRUE(errorOf(bytes, "T", size).contains(QStringLiteral("troppo grande"))) << int(f);
    }
}

TEST(PacketFiles, SaveReplacesWholeAndLoadTellsFormsApartByContent)
{
    QTemporaryDir dir;
    // A binary packet under an ".XML" name, as several program steps write them.
    const QString path = dir.filePath(QStringLiteral("DATI.XML"));
    savePacketFile(path, allTypes(), PacketFormat::Binary);
    expectSamePacket(allTypes(), loadPacketFile(path));
    savePacketFile(path, allTypes(), PacketFormat::Xml);
    EXPECT_TRUE(readAll(path).startsWith("<?xml"));
    expectSamePacket(allTypes(), loadPacketFile(path));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"DATI.XML"})) << "no temporary file left";

    try {
        loadPacketFile(dir.filePath(QStringLiteral("MANCA.XML")));
        FAIL();
    } catch (const PacketError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("MANCA.XML\" non esiste")))
            << e.message().toStdString();
    }
}

TEST(PacketFiles, AFullDiskLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("COMUNI.CDS"));
    PacketData small = allTypes();
    savePacketFile(path, small, PacketFormat::Binary);
    const QByteArray before = readAll(path);

    PacketData big = small;
    for (int i = 0; i < 20000; ++i)
        big.rows.push_back(big.rows[0]);
    QString message;
    try {
        DiscoPieno disco(64 * 1024);
        savePacketFile(path, big, PacketFormat::Binary);
    } catch (const PacketError &e) {
        message = e.message();
    }

    EXPECT_TRUE(message.contains(QStringLiteral("disco è pieno"))) << message.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"COMUNI.CDS"}));

    // A packet smaller than the write buffer meets the full disk only when it is flushed.
    message.clear();
    try {
        DiscoPieno disco(before.size() / 2);
        savePacketFile(path, small, PacketFormat::Xml);
    } catch (const PacketError &e) {
        message = e.message();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("disco è pieno"))) << message.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"COMUNI.CDS"}));
}

TEST(PacketFiles, DataSetLoadsContinuesTheSeedAndSavesBack)
{
    QTemporaryDir dir;
    ClientDataSet ds;
    loadFromFile(ds, fixture("tutti_i_tipi.xml"));
    EXPECT_EQ(ds.fileName(), fixture("tutti_i_tipi.xml"));
    EXPECT_EQ(ds.recordCount(), 3);
    ds.append();
    ds.setValue("COGNOME", QStringLiteral("Nuovo"));
    ds.post();
    EXPECT_EQ(ds.value("IDUNICO").toInt(), 7) << "id 6 went to a record since deleted";
    const QString path = dir.filePath(QStringLiteral("SOGGETTI.XML"));
    saveToFile(ds, path, PacketFormat::Binary);
    ClientDataSet again;
    loadFromFile(again, path);
    expectSamePacket(ds.toPacket(), again.toPacket());
    EXPECT_EQ(again.toPacket().autoIncSeed, 8);
}
