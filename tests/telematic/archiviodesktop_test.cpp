// The desktop application's archive found in its database: synthetic database files holding
// folder texts among other bytes, as its records do.
#include "scripteduserinteraction.h"
#include "tempsettings.h"

#include "platform/settings.h"
#include "telematic/archiviodesktop.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

class ArchivioDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        radice = dir.path() + "/Utente Prova";
        for (const char *c : {"Desktop Telematico/Archivio", "DT", "secondo", "Misto Case/Docs"})
            ASSERT_TRUE(QDir().mkpath(radice + "/" + c));
        QFile(radice + "/DT/file.txt").open(QIODevice::WriteOnly);
        database = dir.path() + "/databases/Desktop/seg0/c470.dat";
        QDir().mkpath(QFileInfo(database).absolutePath());
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "DatabaseDesktopTelematico", database);
    }

    // A record: a length byte, the text, a terminator, wrapped in bytes no scan takes.
    static QByteArray record(const QByteArray &testo, char lunghezza = 0)
    {
        QByteArray r("\x80\x81\x02\x03", 4);
        if (lunghezza)
            r += lunghezza;
        r += testo;
        r += '\0';
        r += QByteArray("\xff\x10", 2);
        return r;
    }
    void scrivi(const QByteArray &byte)
    {
        QFile f(database);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(byte);
    }

    TempSettings settings;
    ScriptedUserInteraction user;
    QTemporaryDir dir;
    QString radice, database;
};

} // namespace

TEST_F(ArchivioDesktop, FoldersOfTheDatabase)
{
    const QByteArray r = radice.toUtf8();
    const struct {
        const char *nome;
        QByteArray byte;
        QStringList attese;
    } casi[] = {
        {"length byte and folder", record(r + "/DT/", '\x27'), {radice + "/DT"}},
        {"absolute, no length byte", record(r + "/DT/"), {radice + "/DT"}},
        {"length byte below the printable ones", record(r + "/DT/", '\x0c'), {radice + "/DT"}},
        {"blanks and mixed case kept",
         record(r + "/Desktop Telematico/Archivio/", 'X'),
         {radice + "/Desktop Telematico/Archivio"}},
        {"case is not folded", record(r + "/misto case/docs/", 'X'), {}},
        {"dots cleaned", record(r + "/secondo/../DT/./", 'X'), {radice + "/DT"}},
        {"not a folder", record(r + "/assente/", 'X'), {}},
        {"a file, not a folder", record(r + "/DT/file.txt/", 'X'), {}},
        {"drive path", record("c:/Users/x/"), {}},
        {"drive path after a length byte", record("c:/Users/x/", 'X'), {}},
        {"backslashes", record("C:\\Users\\x\\", 'X'), {}},
        {"relative folder", record("DT/", 'X'), {}},
        {"the root alone", record("/") + record("//", 'X') + record("/./"), {}},
        {"a high byte ends the text", record(r + "/DT\xc3\xa0/", 'X'), {}},
        {"two, in order, duplicates kept",
         record(r + "/secondo/", 'X') + record(r + "/DT/") + record(r + "/secondo/", 'Y'),
         {radice + "/secondo", radice + "/DT", radice + "/secondo"}},
        {"at the very end without terminator", QByteArray("\x01") + r + "/DT/", {radice + "/DT"}},
        {"empty", QByteArray(), {}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CartelleArchivioDesktop(c.byte), c.attese) << c.nome;
}

TEST_F(ArchivioDesktop, RunsOfTheDatabase)
{
    // The runs that end in a separator, as they stand; 0x20..0x7F starts one, 0x01..0x7F go on.
    const char grezzi[] = "\x05"
                          "ab/\x00"
                          "c\x01"
                          "d\\\x90"
                          "noslash\x00"
                          "\x7f/";
    const QByteArray byte(grezzi, sizeof grezzi - 1);
    EXPECT_EQ(CandidatiArchivioDesktop(byte), QStringList({"ab/",
                                                           "c\x01"
                                                           "d\\",
                                                           "\x7f/"}));
}

TEST_F(ArchivioDesktop, SearchTakesOneOffersSeveralAndAppendsTheDocuments)
{
    const QByteArray r = radice.toUtf8();
    const ToolkitLayout kit(dir.path());
    QString archivio;

    EXPECT_FALSE(CercaArchivioDesktopTelematico(&archivio, kit)) << "no database";
    EXPECT_TRUE(archivio.isEmpty());

    scrivi(record(r + "/assente/", 'X'));
    EXPECT_FALSE(CercaArchivioDesktopTelematico(&archivio, kit)) << "no folder in it";

    scrivi(record(r + "/DT/", 'X'));
    ASSERT_TRUE(CercaArchivioDesktopTelematico(&archivio, kit));
    EXPECT_EQ(archivio, radice + "/DT/ENTRATEL/DOCUMENTI");
    EXPECT_TRUE(user.choicePrompts.empty());

    scrivi(record(r + "/DT/", 'X') + record(r + "/secondo/", 'X'));
    user.choices = {1};
    ASSERT_TRUE(CercaArchivioDesktopTelematico(&archivio, kit));
    EXPECT_EQ(archivio, radice + "/secondo/ENTRATEL/DOCUMENTI");
    ASSERT_EQ(user.choicePrompts.size(), 1u);

    archivio.clear();
    user.choices = {-1};
    EXPECT_FALSE(CercaArchivioDesktopTelematico(&archivio, kit)) << "cancelled";
    EXPECT_TRUE(archivio.isEmpty());
    EXPECT_EQ(user.choicePrompts.size(), 2u);

    // The application's file is only read.
    QFile f(database);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), record(r + "/DT/", 'X') + record(r + "/secondo/", 'X'));
}
