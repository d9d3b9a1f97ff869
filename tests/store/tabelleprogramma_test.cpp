#include "store/tabelleprogramma.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

TEST(TabelleProgramma, MissingTablesAreCreatedWithTheirDefaults)
{
    QTemporaryDir dir;
    QString errore;
    ASSERT_TRUE(CreaTabelleProgrammaMancanti(dir.path(), &errore)) << errore.toStdString();

    ClientDataSet opzioni;
    loadFromFile(opzioni, dir.path() + "/OPZIONI.CDS");
    ASSERT_EQ(opzioni.recordCount(), 1);
    const std::pair<const char *, Value> expected[] = {
        {"ARROTONDA671T", false},
        {"ACCORPA731T", false},
        {"ESTREMIDOCCCF", true},
        {"ESTREMIDOCPDS", true},
        {"ESTREMIDOCCCFLOC", true},
        {"ESTREMIDOCPDSLOC", true},
        {"STAMPAEUROESTESO", false},
        {"INDICAEE", true},
        {"SIGLACF", "codice fiscale"},
        {"USESKIN", true},
        {"SKIN", 0},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(opzioni.value(name), value) << name;
    EXPECT_EQ(opzioni.field("SIGLACF").def().size, 14);
    EXPECT_EQ(opzioni.fieldCount(), 11);

    ClientDataSet intestazione;
    loadFromFile(intestazione, dir.path() + "/INTESTAZIONE.CDS");
    ASSERT_EQ(intestazione.recordCount(), 1);
    for (const char *name :
         {"RAGIONESOCIALE", "LSEDELEG", "PSEDELEG", "CAPSEDELEG", "ISEDELEG", "NCIVICOSEDELEG", "CODFIS",
          "PIVA", "NUMTEL", "EMAIL", "FAX", "SITOWEB", "TITOLAREPRIVACY"}) {
        EXPECT_TRUE(intestazione.field(name).def().isText()) << name;
        EXPECT_TRUE(intestazione.value(name).isNull()) << name;
    }
    EXPECT_EQ(intestazione.field("FIGURA").type(), FieldType::Blob);

    ClientDataSet autoupdate;
    loadFromFile(autoupdate, dir.path() + "/AUTOUPDATE.CDS");
    ASSERT_EQ(autoupdate.recordCount(), 1);
    EXPECT_EQ(autoupdate.field("LASTUPDATE").type(), FieldType::Date);
    EXPECT_TRUE(autoupdate.value("LASTUPDATE").isNull());
    EXPECT_EQ(autoupdate.value("FREQUENZA"), Value(30));

    // Written as UTF-8 XML packets.
    QFile f(dir.path() + "/OPZIONI.CDS");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml"));
}

TEST(TabelleProgramma, ExistingTablesAreLeftAlone)
{
    QTemporaryDir dir;
    PacketData mine = OpzioniPredefinite();
    mine.rows[0][size_t(mine.fieldIndex("SKIN"))] = Value(4);
    mine.rows[0][size_t(mine.fieldIndex("USESKIN"))] = Value(false);
    savePacketFile(dir.path() + "/OPZIONI.CDS", mine, PacketFormat::Binary);
    QString errore;
    ASSERT_TRUE(CreaTabelleProgrammaMancanti(dir.path(), &errore));
    const PacketData back = loadPacketFile(dir.path() + "/OPZIONI.CDS");
    EXPECT_EQ(back.rows[0][size_t(back.fieldIndex("SKIN"))], Value(4));
    EXPECT_TRUE(QFile::exists(dir.path() + "/AUTOUPDATE.CDS"));

    LeggiOpzioniAspetto(dir.path());
    EXPECT_FALSE(lUseSkin);
    EXPECT_EQ(nSkin, 4);
}

TEST(TabelleProgramma, SkinOptionsFallBackWhenTableOrFieldsAreMissing)
{
    QTemporaryDir dir;
    lUseSkin = false, nSkin = 5;
    LeggiOpzioniAspetto(dir.path()); // no table
    EXPECT_TRUE(lUseSkin);
    EXPECT_EQ(nSkin, 0);

    PacketData old;
    old.fields = {booleanField("ESTREMIDOCCCF")}; // a table older than both fields
    old.rows = {{Value(true)}};
    savePacketFile(dir.path() + "/OPZIONI.CDS", old, PacketFormat::Xml);
    lUseSkin = false, nSkin = 5;
    LeggiOpzioniAspetto(dir.path());
    EXPECT_TRUE(lUseSkin);
    EXPECT_EQ(nSkin, 0);

    QFile damaged(dir.path() + "/OPZIONI.CDS");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>");
    damaged.close();
    lUseSkin = false, nSkin = 5;
    LeggiOpzioniAspetto(dir.path());
    EXPECT_TRUE(lUseSkin);
    EXPECT_EQ(nSkin, 0);
}

TEST(TabelleProgramma, AFolderThatCannotBeWrittenIsReported)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes in read-only folders";
    QTemporaryDir dir;
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    QString errore;
    EXPECT_FALSE(CreaTabelleProgrammaMancanti(dir.path(), &errore));
    EXPECT_FALSE(errore.isEmpty());
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
