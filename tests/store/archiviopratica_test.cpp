#include "store/archiviopratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv;

namespace
{

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive written entry by entry with raw names, as foreign or hostile tools write them.
struct RawEntry {
    QByteArray name;
    QByteArray data;
    zip_flags_t enc = ZIP_FL_ENC_GUESS;
    zip_uint32_t unixMode = 0; // 0: no Unix attributes
};

void writeZip(const QString &path, const std::vector<RawEntry> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const RawEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t idx = zip_file_add(z, e.name.constData(), src, e.enc);
        ASSERT_GE(idx, 0) << e.name.constData();
        if (e.unixMode)
            zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, e.unixMode << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

class ArchivioPratica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        cTempPath = tmp.filePath(QStringLiteral("temp"));
        QDir().mkpath(cTempPath);
        docs = tmp.filePath(QStringLiteral("docs"));
        QDir().mkpath(docs);
        cFileInUso.clear();
        limitiArchivio() = LimitiArchivio();
    }
    void TearDown() override { limitiArchivio() = LimitiArchivio(); }

    // A working folder with packets at the root and receipts in a sub-folder.
    QString filledFolder()
    {
        const QString folder = CreaCartellaLavoro();
        writeFile(folder + "/DATI.XML", "<DATAPACKET>dati</DATAPACKET>");
        writeFile(folder + "/CRONOLOGIA.XML", QByteArray(5000, 'c'));
        writeFile(folder + "/RICEVUTE/ricevuta 1.pdf", "%PDF-1.4 ricevuta");
        writeFile(folder + "/RICEVUTE/Perù/città.txt", "accenti");
        return folder;
    }

    QTemporaryDir tmp;
    QString docs;
};

TEST_F(ArchivioPratica, WorkingFolderTakesTheFirstFreeNumber)
{
    for (const char *n : {"1", "2", "4"})
        QDir().mkpath(cTempPath + "/" + n);
    EXPECT_EQ(ApriPratica(docs + "/manca.Q7V"), cTempPath + "/3");
    EXPECT_EQ(ApriPratica(docs + "/manca.Q7V"), cTempPath + "/5");
    EXPECT_TRUE(QDir(cTempPath + "/3").isEmpty()) << "a missing document unpacks nothing";
    EXPECT_EQ(QFileInfo(cTempPath + "/3").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ArchivioPratica, SaveAndReopenKeepsSubFoldersAndNames)
{
    const QString folder = filledFolder();
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(folder, doc);
    EXPECT_TRUE(cFileInUso.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(docs + "/Contratto.~Q7")) << "a first save makes no backup";

    const QString back = ApriPratica(doc);
    EXPECT_NE(back, folder);
    for (const char *rel :
         {"DATI.XML", "CRONOLOGIA.XML", "RICEVUTE/ricevuta 1.pdf", "RICEVUTE/Perù/città.txt"})
        EXPECT_EQ(readFile(back + "/" + rel), readFile(folder + "/" + rel)) << rel;
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Contratto.Q7V"})
        << "no temporary file is left beside the document";
}

TEST_F(ArchivioPratica, OtherZipToolsReadTheDocument)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (unzip.isEmpty() && python.isEmpty())
        GTEST_SKIP() << "no other ZIP tool installed";
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    QProcess p;
    if (!python.isEmpty())
        p.start(python, {"-c",
                         "import sys,zipfile;z=zipfile.ZipFile(sys.argv[1]);assert z.testzip() is None;"
                         "print('\\n'.join(sorted(z.namelist())))",
                         doc});
    else
        p.start(unzip, {"-Z1", doc});
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    const QString names = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(names.contains(QStringLiteral("RICEVUTE/Perù/città.txt"))) << names.toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("DATI.XML")));
}

TEST_F(ArchivioPratica, BackupRotation)
{
    const QString folder = filledFolder();
    const QString doc = docs + "/Contratto.Q7V";
    writeFile(doc, "versione precedente");
    writeFile(docs + "/Contratto.~Q7", "backup vecchio");
    writeFile(folder + "/DATI.XML", "nuova");
    SalvaPratica(folder, doc);
    EXPECT_EQ(readFile(docs + "/Contratto.~Q7"), "versione precedente");
    EXPECT_EQ(LeggiVociPratica(doc, {"DATI.XML"}).value("DATI.XML"), "nuova");
}

TEST_F(ArchivioPratica, BackupNames)
{
    const struct {
        const char *doc, *backup;
    } cases[] = {
        {"/d/Contratto.Q7V", "/d/Contratto.~Q7"},
        {"/d/Contratto.AB", "/d/Contratto~AB"},
        {"/d/Nuova pratica 1.q7v", "/d/Nuova pratica 1.~q7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NomeBackup(QString::fromUtf8(c.doc)), QString::fromUtf8(c.backup)) << c.doc;
}

TEST_F(ArchivioPratica, FileHeldByAnotherProgramIsLeftOutAndListed)
{
    const QString folder = filledFolder();
    const QString held = folder + "/RICEVUTE/ricevuta 1.pdf";
    const int fd = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    writeFile(folder + "/.~lock.contratto.odt#", "lock file of an office suite");
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(folder, doc);
    ::close(fd);
    EXPECT_EQ(cFileInUso, QStringLiteral("- RICEVUTE/ricevuta 1.pdf\r\n"));
    const auto read = LeggiVociPratica(
        doc, {"RICEVUTE/ricevuta 1.pdf", "RICEVUTE/Perù/città.txt", "DATI.XML", ".~lock.contratto.odt#"});
    EXPECT_EQ(read.keys().size(), 2);
    EXPECT_TRUE(read.contains("DATI.XML"));
    EXPECT_TRUE(read.contains("RICEVUTE/Perù/città.txt"));
    SalvaPratica(folder, doc);
    EXPECT_TRUE(cFileInUso.isEmpty()) << "emptied at the start of every save";
}

TEST_F(ArchivioPratica, SaveFailingHalfWayLeavesTheOldDocumentAndBackup)
{
    const QString folder = filledFolder();
    writeFile(folder + "/allegato.bin", randomBytes(1 << 20));
    const QString doc = docs + "/Contratto.Q7V";
    writeFile(docs + "/Contratto.~Q7", "backup");
    SalvaPratica(filledFolder(), doc);
    const QByteArray good = readFile(doc);

    // A file-size limit makes the write fail part-way, as a full disk does.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit low = old;
    low.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &low);
    QString message;
    try {
        SalvaPratica(folder, doc);
    } catch (const ErroreArchivio &e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile salvare il documento")))
        << message.toStdString();
    EXPECT_EQ(readFile(doc), good);
    EXPECT_EQ(readFile(docs + "/Contratto.~Q7"), "backup");
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no half-written file left";
    EXPECT_TRUE(QFileInfo::exists(ApriPratica(doc) + "/DATI.XML")) << "the old document still opens";

    EXPECT_THROW(SalvaPratica(cTempPath + "/99", doc), ErroreArchivio) << "a vanished working folder";
    EXPECT_EQ(readFile(doc), good);
}

TEST_F(ArchivioPratica, HostileEntriesAreRefusedAndTheFolderRemoved)
{
    const std::vector<std::vector<RawEntry>> hostile = {
        {{"DATI.XML", "x"}, {"../evaso.txt", "fuori"}},
        {{"RICEVUTE/../../evaso.txt", "fuori"}},
        {{"..\\evaso.txt", "fuori"}},
        {{"/tmp/assoluto.txt", "fuori"}},
        {{"C:\\Windows\\evaso.txt", "fuori"}},
        {{"collegamento", "/etc", ZIP_FL_ENC_GUESS, S_IFLNK | 0777}},
    };
    for (size_t i = 0; i < hostile.size(); ++i) {
        const QString doc = docs + QString("/ostile%1.Q7V").arg(i);
        writeZip(doc, hostile[i]);
        const QStringList before = QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        try {
            ApriPratica(doc);
            ADD_FAILURE() << "accepted archive " << i;
        } catch (const ErroreArchivio &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("non ammesso"))) << e.message().toStdString();
        }
        EXPECT_EQ(QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << i;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evaso.txt")));
        EXPECT_FALSE(QFileInfo::exists(cTempPath + "/evaso.txt"));
    }
}

TEST_F(ArchivioPratica, ArchiveBombsAreRefused)
{
    const QString dense = docs + "/densa.Q7V";
    writeZip(dense, {{"DATI.XML", "x"}, {"zeri.bin", QByteArray(8 << 20, '\0')}});
    const QString many = docs + "/tanti.Q7V";
    std::vector<RawEntry> entries;
    for (int i = 0; i < 60; ++i)
        entries.push_back({QByteArray("f") + QByteArray::number(i), "x"});
    writeZip(many, entries);
    const QString big = docs + "/grande.Q7V";
    writeZip(big, {{"a.bin", QByteArray(300 * 1024, 'a')}, {"b.bin", QByteArray(300 * 1024, 'b')}});

    limitiArchivio().maxEntries = 50;
    limitiArchivio().maxTotalSize = 512 * 1024;
    for (const QString &doc : {dense, many, big}) {
        EXPECT_THROW(ApriPratica(doc), ErroreArchivio) << doc.toStdString();
        EXPECT_THROW(LeggiVociPratica(doc, {"DATI.XML"}), ErroreArchivio);
    }
    EXPECT_TRUE(QDir(cTempPath).isEmpty());
}

TEST_F(ArchivioPratica, DamagedOrForeignFilesGiveAMessage)
{
    const QString text = docs + "/lettera.Q7V";
    writeFile(text, "non sono un archivio");
    const QString whole = docs + "/intero.Q7V";
    writeZip(whole, {{"DATI.XML", randomBytes(4096)}});
    const QString cut = docs + "/tagliato.Q7V";
    writeFile(cut, readFile(whole).left(300));
    const QString corrupt = docs + "/corrotto.Q7V";
    QByteArray bytes = readFile(whole);
    bytes[100] = char(bytes[100] ^ 0x55); // inside the entry's data: the CRC no longer matches
    writeFile(corrupt, bytes);
    for (const QString &doc : {text, cut, corrupt}) {
        try {
            ApriPratica(doc);
            ADD_FAILURE() << "opened " << doc.toStdString();
        } catch (const ErroreArchivio &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Impossibile"))) << e.message().toStdString();
        }
    }
    EXPECT_TRUE(QDir(cTempPath).isEmpty()) << "every partial folder is removed";
}

TEST_F(ArchivioPratica, LegacyEntryNamesAreDecoded)
{
    const QString doc = docs + "/vecchia.Q7V";
    writeZip(doc, {
                      {"DATI.XML", "d"},
                      {"RICEVUTE\\ricevuta.txt", "r"},
                      {"citt\x85.txt", "cp437", ZIP_FL_ENC_GUESS},
                      {"perch\xe9.txt", "1252", ZIP_FL_ENC_GUESS},
                      {"utf8 senza flag \xc3\xb2.txt", "utf8", ZIP_FL_ENC_GUESS},
                  });
    const QString folder = ApriPratica(doc);
    EXPECT_EQ(readFile(folder + "/RICEVUTE/ricevuta.txt"), "r");
    EXPECT_EQ(readFile(folder + QStringLiteral("/città.txt")), "cp437");
    EXPECT_EQ(readFile(folder + QStringLiteral("/perché.txt")), "1252");
    EXPECT_EQ(readFile(folder + QStringLiteral("/utf8 senza flag ò.txt")), "utf8");
    EXPECT_EQ(LeggiVociPratica(doc, {"ricevute\\RICEVUTA.TXT"}).value("ricevute\\RICEVUTA.TXT"), "r");
}

TEST_F(ArchivioPratica, ReadsNamedEntriesWithoutUnpacking)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    const QStringList before = QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const auto got = LeggiVociPratica(doc, {"dati.xml", "CRONOLOGIA.XML", "MANCA.XML"});
    EXPECT_EQ(got.value("dati.xml"), "<DATAPACKET>dati</DATAPACKET>");
    EXPECT_EQ(got.value("CRONOLOGIA.XML").size(), 5000);
    EXPECT_FALSE(got.contains("MANCA.XML"));
    EXPECT_EQ(QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    EXPECT_THROW(LeggiVociPratica(docs + "/manca.Q7V", {"DATI.XML"}), ErroreArchivio);
}

TEST_F(ArchivioPratica, ProgressRunsFromZeroToHundred)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    std::vector<int> seen;
    ApriPratica(doc, [&](int p) { seen.push_back(p); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(ArchivioPratica, EstraiInTemp)
{
    EXPECT_NO_THROW(EstraiArchivioInTemp(docs + "/manca.zip"));
    EXPECT_TRUE(QDir(cTempPath).isEmpty());
    const QString zipName = docs + "/prova.zip";
    writeZip(zipName, {{"prova/CONFIG.TXT", "c"}, {"LEGGIMI.TXT", "l"}});
    writeFile(cTempPath + "/LEGGIMI.TXT", "mio");
    EstraiArchivioInTemp(zipName);
    EXPECT_EQ(readFile(cTempPath + "/prova/CONFIG.TXT"), "c");
    EXPECT_EQ(readFile(cTempPath + "/LEGGIMI.TXT"), "mio") << "existing files are not replaced";
    writeZip(zipName, {{"nuovo.txt", "n"}, {"../fuori.txt", "x"}});
    EXPECT_THROW(EstraiArchivioInTemp(zipName), ErroreArchivio);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("fuori.txt")));
}

} // namespace
