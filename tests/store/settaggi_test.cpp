#include "store/settaggi.h"

#include "platform/settings.h"
#include "tempsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace
{

mode_t modeOf(const QString &p)
{
    struct stat st;
    EXPECT_EQ(::lstat(QFile::encodeName(p).constData(), &st), 0) << p.toStdString();
    return st.st_mode & 07777;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

} // namespace

TEST(Settaggi, EmptySettingsGiveXdgDefaultsAndAPrivateTempFolder)
{
    TempSettings t;
    QString errore;
    ASSERT_TRUE(InizializzaSettaggi(&errore)) << errore.toStdString();

    EXPECT_EQ(cSystemPath, t.path("home/.local/share/qualtavo"));
    EXPECT_EQ(cTempPath, t.path("home/.cache/qualtavo/temp"));
    EXPECT_EQ(cTestiPath, cSystemPath + "/TESTI");
    EXPECT_EQ(cDataPath, cMyDocumentsPath + "/Qualtavo");
    EXPECT_EQ(cTelematicaPath, cDataPath + "/Telematica");
    EXPECT_EQ(cBinPath, QCoreApplication::applicationDirPath());
    EXPECT_FALSE(cCommonPath.isEmpty());
    EXPECT_TRUE(lAmministratore);
    EXPECT_FALSE(lWin9x);
    for (const QString &p : {cSystemPath, cTempPath, cTestiPath, cDataPath, cTelematicaPath})
        EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
    EXPECT_EQ(modeOf(cTempPath), 0700u);
    // Seeded from the shipped data, with the settings tables made.
    for (const char *table : {"COMUNI.CDS", "OPZIONI.CDS", "INTESTAZIONE.CDS", "AUTOUPDATE.CDS"})
        EXPECT_TRUE(QFile::exists(cSystemPath + "/" + table)) << table;
    EXPECT_TRUE(lUseSkin);
    EXPECT_EQ(nSkin, 0);
    // Defaults are not written back: a later installation can still name its folders.
    EXPECT_FALSE(Settings::value(SettingsScope::Machine, kChiaveProgramma, "SystemPath").has_value());
}

TEST(Settaggi, FoldersNamedInTheMachineFileAreUsedAsTheyStand)
{
    TempSettings t;
    const QString names[] = {"BinPath", "TempPath", "TestiPath", "DataPath", "SystemPath", "TelematicaPath"};
    for (const QString &n : names) {
        QDir().mkpath(t.path(n));
        Settings::setValue(SettingsScope::Machine, kChiaveProgramma, n, t.path(n));
    }
    QFile::setPermissions(t.path("TempPath"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Settings::setValue(SettingsScope::Machine, kChiaveProduttore, "CommonPath", t.path("Common"));
    QString errore;
    ASSERT_TRUE(InizializzaSettaggi(&errore)) << errore.toStdString();
    EXPECT_EQ(cBinPath, t.path("BinPath"));
    EXPECT_EQ(cTempPath, t.path("TempPath"));
    EXPECT_EQ(cTestiPath, t.path("TestiPath"));
    EXPECT_EQ(cDataPath, t.path("DataPath"));
    EXPECT_EQ(cSystemPath, t.path("SystemPath"));
    EXPECT_EQ(cTelematicaPath, t.path("TelematicaPath"));
    EXPECT_EQ(cCommonPath, t.path("Common"));
    EXPECT_FALSE(QFile::exists(cSystemPath + "/COMUNI.CDS")) << "a named program-data folder is not seeded";
}

TEST(Settaggi, UnsafeTemporaryFoldersAreRefused)
{
    TempSettings t;
    QString errore;
    QDir().mkpath(t.path("real"));
    ASSERT_TRUE(QFile::link(t.path("real"), t.path("link")));
    EXPECT_FALSE(PreparaCartellaPrivata(t.path("link"), &errore));
    EXPECT_TRUE(errore.contains("collegamento simbolico")) << errore.toStdString();

    QDir().mkpath(t.path("open"));
    ::chmod(QFile::encodeName(t.path("open")).constData(), 0755);
    EXPECT_FALSE(PreparaCartellaPrivata(t.path("open"), &errore));
    EXPECT_TRUE(errore.contains("permessi 755")) << errore.toStdString();

    writeFile(t.path("file"), "x");
    EXPECT_FALSE(PreparaCartellaPrivata(t.path("file"), &errore));
    EXPECT_TRUE(errore.contains("non è una cartella")) << errore.toStdString();

    if (::geteuid() == 0) {
        QDir().mkpath(t.path("other"));
        ::chmod(QFile::encodeName(t.path("other")).constData(), 0700);
        ASSERT_EQ(::chown(QFile::encodeName(t.path("other")).constData(), 65534, 65534), 0);
        EXPECT_FALSE(PreparaCartellaPrivata(t.path("other"), &errore));
        EXPECT_TRUE(errore.contains("altro utente")) << errore.toStdString();
    }

    // The start-up refuses as well, with the same message.
    Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "TempPath", t.path("link"));
    EXPECT_FALSE(InizializzaSettaggi(&errore));
    EXPECT_TRUE(errore.contains("collegamento simbolico"));

    // A missing one is made private, its parents too.
    ASSERT_TRUE(PreparaCartellaPrivata(t.path("new/tmp"), &errore));
    EXPECT_EQ(modeOf(t.path("new/tmp")), 0700u);
}

TEST(Settaggi, ProgramDataIsSeededFromTheShippedData)
{
    TempSettings t;
    writeFile(t.path("shipped/OPZIONI.CDS"), "opzioni");
    writeFile(t.path("shipped/CONTRATTI/MODELLO.XML"), "modello");
    QFile::setPermissions(t.path("shipped/OPZIONI.CDS"), QFile::ReadOwner);
    QString errore;
    ASSERT_TRUE(SeminaCartellaDati(t.path("shipped"), t.path("data"), &errore)) << errore.toStdString();
    QFile f(t.path("data/CONTRATTI/MODELLO.XML"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "modello");
    EXPECT_TRUE(QFileInfo(t.path("data/OPZIONI.CDS")).isWritable());
    EXPECT_EQ(QDir(t.path("data")).entryList({"*.parziale"}, QDir::AllEntries).size(), 0);

    // The user's changes survive the next start; files a new version ships are added.
    writeFile(t.path("data/OPZIONI.CDS"), "cambiato");
    writeFile(t.path("shipped/CONTRATTI/NUOVO.XML"), "nuovo");
    ASSERT_TRUE(SeminaCartellaDati(t.path("shipped"), t.path("data"), &errore));
    QFile g(t.path("data/OPZIONI.CDS"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "cambiato");
    EXPECT_TRUE(QFile::exists(t.path("data/CONTRATTI/NUOVO.XML")));

    // An empty folder made by hand is filled; nothing shipped gives an empty folder.
    QDir().mkpath(t.path("empty"));
    ASSERT_TRUE(SeminaCartellaDati(t.path("shipped"), t.path("empty"), &errore));
    EXPECT_TRUE(QFile::exists(t.path("empty/OPZIONI.CDS")));
    ASSERT_TRUE(SeminaCartellaDati(QString(), t.path("none"), &errore));
    EXPECT_TRUE(QFileInfo(t.path("none")).isDir());
}

TEST(OffuscaCredenziale, CasesOfTheScramble)
{
    const QString key = "ABCDEFGHIJK"; // 11 characters, applied from 'K' backwards
    struct Case {
        QString text, key, expected;
    } cases[] = {
        {"", key, ""},
        {"segreto", "", "segreto"},
        {"a", key, QString(QChar('a' ^ 'K'))},
        {"ab", key, QString(QChar('a' ^ 'K')) + QChar('b' ^ 'J')},
        // Equal to its key character: left as it is.
        {"KJ", key, "KJ"},
        // Positions 1, 12 and 23 all use the key's 11th character.
        {QString(23, 'x'), key,
         [] {
             QString s(23, 'x');
             const QString k = "ABCDEFGHIJK";
             for (int j = 0; j < 23; ++j)
                 s[j] = QChar('x' ^ k[10 - j % 11].unicode());
             return s;
         }()},
        // Above 255 only the low byte takes part.
        {QString(QChar(0x20AC)), "A", QString(QChar(0xAC ^ 'A'))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OffuscaCredenziale(c.text, c.key), c.expected) << c.text.toStdString();

    QString s23 = OffuscaCredenziale(QString(23, 'x'), key);
    EXPECT_EQ(s23[0], s23[11]);
    EXPECT_EQ(s23[11], s23[22]);
    EXPECT_NE(s23[0], s23[1]);
}

TEST(OffuscaCredenziale, IsItsOwnInverseAndNeverYieldsZero)
{
    const QString key = "Q7V4X9K2M8Z";
    for (QString text : {QString("password1"), QString("PIN12345678901234567890"), QString("Z8M2K9X4V7Q"),
                         QString::fromLatin1("\xe8\xe0\xff\x01 ~")}) {
        const QString once = OffuscaCredenziale(text, key);
        EXPECT_EQ(OffuscaCredenziale(once, key), text) << text.toStdString();
        EXPECT_FALSE(once.contains(QChar(0)));
    }
    EXPECT_EQ(OffuscaCredenziale("Z8M2K9X4V7Q", key),
              "Z8M2K9X4V7Q"); // the key reversed: every character equal
}

TEST(ChiaveCredenziali, IsMadeOnceAndKept)
{
    TempSettings t;
    const QString k = ChiaveCredenziali();
    ASSERT_EQ(k.size(), 11);
    for (QChar c : k)
        EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << k.toStdString();
    EXPECT_EQ(Settings::value(SettingsScope::Machine, kChiaveProgramma, "ChiaveCredenziali").value(), k);
    EXPECT_EQ(ChiaveCredenziali(), k);

    // An installation's own key is used as it stands.
    Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "ChiaveCredenziali", "ABCDE12345F");
    EXPECT_EQ(ChiaveCredenziali(), "ABCDE12345F");
}

TEST(FileRecenti, ReadSplitAndWriteJoinWithCrLf)
{
    TempSettings t;
    EXPECT_TRUE(LeggiFileRecenti().isEmpty());
    // A missing value is created empty, in the user file only.
    EXPECT_EQ(Settings::value(SettingsScope::User, kChiaveMRU, "MAIN").value_or("missing"), "");
    EXPECT_FALSE(QFile::exists(t.machineFile()));

    Settings::setValue(SettingsScope::User, kChiaveMRU, "MAIN", "/a/uno.q7v\r\n\r\n/b/due.q7v\r\n");
    EXPECT_EQ(LeggiFileRecenti(), QStringList({"/a/uno.q7v", "/b/due.q7v"}));
    ScriviFileRecenti({"/x.q7v", "/y.q7v"});
    EXPECT_EQ(Settings::value(SettingsScope::User, kChiaveMRU, "MAIN").value(), "/x.q7v\r\n/y.q7v");
}


