/*
 * Drives the packing, unpacking and backing up of a pratica through real files in a throwaway
 * folder, and checks what is left on disk as well as what is returned. The usual path is a working
 * folder under cTempPath, packed by SalvaPratica into a .Q7V document under docs, then read back
 * by ApriPratica or LeggiVociPratica. Archives the program would not write itself come from
 * writeZip. The tests share three pieces of global state: cTempPath, the limits and the save hook.
 * The fixture sets the first two before each test, while a test that sets the hook in this process
 * must clear it itself.
 */
#include "store/archiviopratica.h"
#include "store/settaggi.h"

#include "discopieno.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace
{

// Makes the parent folders first, so a test can name a file in a sub-folder that does not exist
// yet, and replaces a file already there. A failed ASSERT leaves just this helper, not the calling
// test, which goes on without the file.
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The fixed seed gives the same bytes on each run, and a short request is a prefix of a longer
// one. Random bytes hardly compress, so an archive of them stays about as large as its input; the
// disk-full and cut-archive tests count on that.
QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char &c : b)
        c = char(rng.bounded(256));
    return b;
}

// A file that cannot be opened gives the same empty array as an empty file. Comparisons should
// therefore expect some content, or a missing file would pass for an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An archive written entry by entry with raw names, as foreign or hostile tools write them.
struct RawEntry {
    // Kept as bytes rather than QString because some tests need names that are not valid UTF-8,
    // such as a lone 0x85.
    QByteArray name;
    QByteArray data;
    zip_flags_t enc = ZIP_FL_ENC_GUESS;
    zip_uint32_t unixMode = 0; // 0: no Unix attributes
};

// Libzip reads the buffers in zip_close, not when they are added, and zip_source_buffer makes no
// copy. The entries must therefore stay alive and unchanged until the end of this function.
// ZIP_TRUNCATE drops an archive already at the path, so a test can write the same name twice.
void writeZip(const QString &path, const std::vector<RawEntry> &entries)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const RawEntry &e : entries) {
        zip_source_t *src = zip_source_buffer(z, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const zip_int64_t idx = zip_file_add(z, e.name.constData(), src, e.enc);
        ASSERT_GE(idx, 0) << e.name.constData();
        // For Unix the file mode sits in the upper 16 bits of the external attributes. S_IFLNK |
        // 0777, which is 0120777, shifted this way marks the entry as a symbolic link.
        if (e.unixMode)
            zip_file_set_external_attributes(z, zip_uint64_t(idx), 0, ZIP_OPSYS_UNIX, e.unixMode << 16);
    }
    // The archive reaches the disk at this call, so a failure to write shows here and not in the
    // loop.
    ASSERT_EQ(zip_close(z), 0);
}

// Gives each test its own temp and docs folders side by side, so that an entry climbing out of a
// working folder would land somewhere the test can look.
class ArchivioPratica : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // The code under test makes its working folders below this global path. It has to be set
        // before the first call that creates one.
        cTempPath = tmp.filePath(QStringLiteral("temp"));
        QDir().mkpath(cTempPath);
        docs = tmp.filePath(QStringLiteral("docs"));
        QDir().mkpath(docs);
        // The limits are global to the process. They are reset here and again in TearDown, so the
        // small values of one test cannot reach the next.
        limitiArchivio() = LimitiArchivio();
    }
    void TearDown() override { limitiArchivio() = LimitiArchivio(); }

    // A working folder with packets at the root and receipts in a sub-folder.
    QString filledFolder()
    {
        // Each call makes a new numbered folder with the same contents, so two calls in one test
        // give two separate folders. The space, the accents and the second folder level are there
        // to be carried through packing and unpacking.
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

// With 1, 2 and 4 taken, the first call fills the gap at 3. The second finds 1 to 4 taken and goes
// on to 5, so a number is used up as soon as its folder exists.
TEST_F(ArchivioPratica, WorkingFolderTakesTheFirstFreeNumber)
{
    for (const char *n : {"1", "2", "4"})
        QDir().mkpath(cTempPath + "/" + n);
    EXPECT_EQ(ApriPratica(docs + "/manca.Q7V"), cTempPath + "/3");
    EXPECT_EQ(ApriPratica(docs + "/manca.Q7V"), cTempPath + "/5");
    EXPECT_TRUE(QDir(cTempPath + "/3").isEmpty()) << "a missing document unpacks nothing";
    // The mask keeps the read bits of group and others, and both must be off: the working folder
    // is private to its user.
    EXPECT_EQ(QFileInfo(cTempPath + "/3").permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(ArchivioPratica, SaveAndReopenKeepsSubFoldersAndNames)
{
    const QString folder = filledFolder();
    const QString doc = docs + "/Contratto.Q7V";
    EXPECT_TRUE(SalvaPratica(folder, doc).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(docs + "/Contratto.~Q7")) << "a first save makes no backup";

    // The first working folder still exists, so opening must unpack into another one. Were the two
    // the same, the comparison below would check files against themselves.
    const QString back = ApriPratica(doc);
    EXPECT_NE(back, folder);
    for (const char *rel :
         {"DATI.XML", "CRONOLOGIA.XML", "RICEVUTE/ricevuta 1.pdf", "RICEVUTE/Perù/città.txt"})
        EXPECT_EQ(readFile(back + "/" + rel), readFile(folder + "/" + rel)) << rel;
    // Hidden files are listed too, because the names a save uses for its unfinished archives start
    // with a dot.
    EXPECT_EQ(QDir(docs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Contratto.Q7V"})
        << "no temporary file is left beside the document";
}

// Reads the document with a tool that does not share this program's code, so an error made alike
// in packing and unpacking would still show.
TEST_F(ArchivioPratica, OtherZipToolsReadTheDocument)
{
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (unzip.isEmpty() && python.isEmpty())
        GTEST_SKIP() << "no other ZIP tool installed";
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    QProcess p;
    // Python comes first because testzip also reads each entry and checks its CRC, while unzip -Z1
    // just lists the names.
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

// The document about to be replaced is plain text here, so making the backup must not depend on
// its being a readable archive. The backup that was there before is lost: one older version is
// kept, not a series.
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

// With a three-character extension the tilde goes after the dot and the last character drops, so
// .Q7V becomes .~Q7. With two characters the tilde takes the place of the dot, so .AB becomes ~AB.
// Both keep the length of the name, and letter case is preserved.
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
    // A flock belongs to the open file description, not to the process. The save opens the file
    // anew, so it meets this lock as if another program held it. Closing fd after the save
    // releases it.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    writeFile(folder + "/.~lock.contratto.odt#", "lock file of an office suite");
    const QString doc = docs + "/Contratto.Q7V";
    const QStringList inUso = SalvaPratica(folder, doc);
    ::close(fd);
    // The office lock file is skipped without being reported, as it holds nothing of the user's.
    // The list names just the held file, relative to the working folder.
    EXPECT_EQ(inUso, QStringList{"RICEVUTE/ricevuta 1.pdf"});
    const auto read = LeggiVociPratica(
        doc, {"RICEVUTE/ricevuta 1.pdf", "RICEVUTE/Perù/città.txt", "DATI.XML", ".~lock.contratto.odt#"});
    // Four names are asked for and two come back: the held file and the office lock file are not
    // in the archive.
    EXPECT_EQ(read.keys().size(), 2);
    EXPECT_TRUE(read.contains("DATI.XML"));
    EXPECT_TRUE(read.contains("RICEVUTE/Perù/città.txt"));
    EXPECT_TRUE(SalvaPratica(folder, doc).isEmpty()) << "only the files in use by this save";
}

TEST_F(ArchivioPratica, SaveFailingHalfWayLeavesTheOldDocumentAndBackup)
{
    const QString folder = filledFolder();
    // One MiB of random data cannot be squeezed into the 64 KiB allowed below, so the save is sure
    // to run out of room partway.
    writeFile(folder + "/allegato.bin", randomBytes(1 << 20));
    const QString doc = docs + "/Contratto.Q7V";
    writeFile(docs + "/Contratto.~Q7", "backup");
    // No document exists yet, so this save has nothing to back up and leaves the text written
    // above in place. That text later shows that the failing save did not touch the backup either.
    SalvaPratica(filledFolder(), doc);
    const QByteArray good = readFile(doc);

    QString message;
    try {
        // The shortage lasts as long as this object. It ends with the try block, so the checks
        // below run with room again.
        DiscoPieno disco(64 * 1024);
        SalvaPratica(folder, doc);
    } catch (const ErroreArchivio &e) {
        // If the save did not throw, message stays empty and the prefix check below fails, so no
        // separate failure is needed in the try block.
        message = e.message();
    }

    EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile salvare il documento")))
        << message.toStdString();
    EXPECT_EQ(readFile(doc), good);
    EXPECT_EQ(readFile(docs + "/Contratto.~Q7"), "backup");
    EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no half-written file left";
    EXPECT_TRUE(QFileInfo::exists(ApriPratica(doc) + "/DATI.XML")) << "the old document still opens";

    // The folder number was never handed out, so the source does not exist. The save must throw
    // rather than replace the document with an empty archive.
    EXPECT_THROW(SalvaPratica(cTempPath + "/99", doc), ErroreArchivio) << "a vanished working folder";
    EXPECT_EQ(readFile(doc), good);
}

TEST_F(ArchivioPratica, HostileEntriesAreRefusedAndTheFolderRemoved)
{
    // The list covers a climb out of the folder, with a good entry before it, a climb hidden
    // behind a sub-folder, backslashes, an absolute path, a drive letter and a symbolic link. In
    // the second, one .. cancels RICEVUTE and the next leaves the working folder.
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
        // Taken anew for each archive, so the later comparison shows that this very attempt left
        // no folder behind, even one emptied but not removed.
        const QStringList before = QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        try {
            ApriPratica(doc);
            ADD_FAILURE() << "accepted archive " << i;
        } catch (const ErroreArchivio &e) {
            // The wording matters: it shows that the entry was refused for what it is, and not
            // that opening failed for some unrelated reason.
            EXPECT_TRUE(e.message().contains(QStringLiteral("non ammesso"))) << e.message().toStdString();
        }
        EXPECT_EQ(QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << i;
        EXPECT_FALSE(QFileInfo::exists(tmp.filePath("evaso.txt")));
        // Working folders lie directly under cTempPath, so a single .. from one of them would put
        // the file here.
        EXPECT_FALSE(QFileInfo::exists(cTempPath + "/evaso.txt"));
    }
}

// One archive per way of being too large. The first holds 8 MiB of zeros that pack to almost
// nothing. The second has 60 entries against a limit of 50. The third has two files of 307200
// bytes, each below the limit of 524288 but 614400 together, so sizes must be added up.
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

    // Lowered after the archives are written, and put back by TearDown. Small limits let small
    // archives cross them and keep the test quick.
    limitiArchivio().maxEntries = 50;
    limitiArchivio().maxTotalSize = 512 * 1024;
    for (const QString &doc : {dense, many, big}) {
        EXPECT_THROW(ApriPratica(doc), ErroreArchivio) << doc.toStdString();
        // Reading one entry applies the limits to the archive as a whole: the second and third
        // archives have no DATI.XML, yet they are refused and not answered with an empty result.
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
    // A ZIP file keeps its directory at the end. The first 300 bytes of more than 4000 hold the
    // start of the entry and no directory.
    writeFile(cut, readFile(whole).left(300));
    const QString corrupt = docs + "/corrotto.Q7V";
    QByteArray bytes = readFile(whole);
    // XOR with a non-zero value changes the byte whatever it was, so the damage is certain.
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
    // The encoding has to be found name by name, since one archive mixes them. Byte 0x85 is à in
    // code page 437, while 0xe9 is é in Windows-1252. The last name is valid UTF-8 without the
    // flag that says so. The backslash in the second must become a folder.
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
    // Lookup ignores case and takes either slash. The result is filed under the name as the caller
    // spelled it, not as the archive has it.
    EXPECT_EQ(LeggiVociPratica(doc, {"ricevute\\RICEVUTA.TXT"}).value("ricevute\\RICEVUTA.TXT"), "r");
}

TEST_F(ArchivioPratica, ReadsNamedEntriesWithoutUnpacking)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    const QStringList before = QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // A name that is not in the archive is left out of the result, so the caller can tell it from
    // an entry that is there but empty.
    const auto got = LeggiVociPratica(doc, {"dati.xml", "CRONOLOGIA.XML", "MANCA.XML"});
    EXPECT_EQ(got.value("dati.xml"), "<DATAPACKET>dati</DATAPACKET>");
    EXPECT_EQ(got.value("CRONOLOGIA.XML").size(), 5000);
    EXPECT_FALSE(got.contains("MANCA.XML"));
    EXPECT_EQ(QDir(cTempPath).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // A missing document is an error here, whereas ApriPratica answers it with an empty working
    // folder.
    EXPECT_THROW(LeggiVociPratica(docs + "/manca.Q7V", {"DATI.XML"}), ErroreArchivio);
}

TEST_F(ArchivioPratica, ProgressRunsFromZeroToHundred)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    std::vector<int> seen;
    ApriPratica(doc, [&](int p) { seen.push_back(p); });
    // Has to be an ASSERT: front and back on an empty vector are undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Equal values may follow each other, but progress may not go back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(ArchivioPratica, EstraiInTemp)
{
    // A missing archive is silently passed over, unlike one that holds a refused entry.
    EXPECT_NO_THROW(EstraiArchivioInTemp(docs + "/manca.zip"));
    EXPECT_TRUE(QDir(cTempPath).isEmpty());
    const QString zipName = docs + "/prova.zip";
    writeZip(zipName, {{"prova/CONFIG.TXT", "c"}, {"LEGGIMI.TXT", "l"}});
    writeFile(cTempPath + "/LEGGIMI.TXT", "mio");
    EstraiArchivioInTemp(zipName);
    EXPECT_EQ(readFile(cTempPath + "/prova/CONFIG.TXT"), "c");
    EXPECT_EQ(readFile(cTempPath + "/LEGGIMI.TXT"), "mio") << "existing files are not replaced";
    // These entries unpack straight into cTempPath, without a numbered folder, so a single ..
    // would reach the root of tmp. That is where the last check looks.
    writeZip(zipName, {{"nuovo.txt", "n"}, {"../fuori.txt", "x"}});
    EXPECT_THROW(EstraiArchivioInTemp(zipName), ErroreArchivio);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("fuori.txt")));
}

// The files beside the documents, hidden ones included.
QStringList besideDocuments(const QString &docs)
{
    // Sorted by name, so the result can be compared with a literal list. Names starting with a dot
    // come first.
    return QDir(docs).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QByteArray dati(const QString &document)
{
    // Gives an empty array when the document has no DATI.XML, and throws when the document itself
    // is missing or unreadable.
    return LeggiVociPratica(document, {"DATI.XML"}).value("DATI.XML");
}

void setModified(const QString &path, const QDateTime &when)
{
    // Qt sets file times on an open file. ReadWrite keeps the contents, where WriteOnly alone
    // would truncate them.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    // The mask drops the file type and keeps the permission bits, so the result compares directly
    // with a value such as 0640. A failed stat gives 0, which no test expects.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(ArchivioPratica, AFullDiskDuringUnpackRefusesTheDocumentAndLeavesNothing)
{
    // Attachments smaller and larger than Qt's write buffer: the small one used to become an
    // empty file reported as written, and the next save packed it so.
    for (const int size : {5000, 40000}) {
        const QString doc = docs + QString("/allegato%1.Q7V").arg(size);
        const QByteArray attachment = randomBytes(size);
        writeZip(doc, {{"DATI.XML", "<DATAPACKET/>"}, {"RICEVUTE/allegato.pdf", attachment}});
        QString message;
        try {
            // A thousand bytes are enough for the 13 of DATI.XML but not for the attachment.
            // Unpacking therefore fails with one file already written, and that file has to go as
            // well.
            DiscoPieno disco(1000);
            ApriPratica(doc);
            ADD_FAILURE() << "unpacked on a full disk: " << size;
        } catch (const ErroreArchivio &e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Impossibile scrivere il file")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("allegato.pdf"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("dimensione"))) << message.toStdString();
        EXPECT_TRUE(QDir(cTempPath).isEmpty()) << "the partial working folder is removed";

        const QString folder = ApriPratica(doc); // with room again the same document opens whole
        EXPECT_EQ(readFile(folder + "/RICEVUTE/allegato.pdf"), attachment);
        // Clears cTempPath for the next size, whose check expects it to be empty.
        QDir(folder).removeRecursively();
    }

    const QString zipName = docs + "/prova.zip";
    // The first entry fits and the second does not. As this extraction has no folder of its own to
    // delete, it must remove just the files it wrote.
    writeZip(zipName, {{"LEGGIMI.TXT", "l"}, {"prova/grande.bin", randomBytes(5000)}});
    {
        DiscoPieno disco(1000);
        EXPECT_THROW(EstraiArchivioInTemp(zipName), ErroreArchivio);
    }
    EXPECT_FALSE(QFileInfo::exists(cTempPath + "/LEGGIMI.TXT")) << "what was unpacked goes again";
    EXPECT_FALSE(QFileInfo::exists(cTempPath + "/prova/grande.bin"));
}

// Saves in a child process that is killed at `step`, as a program killed there: nothing after
// the step runs, no clean-up either.
void saveKilledAt(const QString &folder, const QString &doc, const QString &step)
{
    // The child works on a copy of the memory, so the hook it sets does not exist in the parent,
    // while the files it writes are the parent's own.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        passoSalvataggio() = [&](const QString &at) {
            if (at == step)
                ::kill(::getpid(), SIGKILL);
        };
        // The child must leave through _exit on each path. A normal return would run the rest of
        // the test twice and destroy its copy of the fixture, whose QTemporaryDir would delete the
        // folder the parent still uses.
        try {
            SalvaPratica(folder, doc);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1); // the step never came
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Death by SIGKILL proves that the step was reached. Exit code 1 means that the save finished
    // without it, 2 that the save threw.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << step.toStdString() << " exit " << WEXITSTATUS(status);
}

TEST_F(ArchivioPratica, ASaveKilledOrFailingAtAnyStepLeavesTheOldOrTheNewDocumentAndABackup)
{
    // The steps come in this order: archive written, backup made, document replaced. The versions
    // are saved as "più vecchio", "vecchio" and "nuovo", the last one interrupted. Stopped after
    // the first step, the disk still has "vecchio" and "più vecchio"; after the second both files
    // hold "vecchio"; after the third the document is "nuovo". At no step is the document missing.
    const struct {
        const char *step;
        bool kill;
        const char *document, *backup;
    } cases[] = {
        {"archivio scritto", true, "vecchio", "più vecchio"},
        {"backup fatto", true, "vecchio", "vecchio"},
        {"documento sostituito", true, "nuovo", "vecchio"},
        {"archivio scritto", false, "vecchio", "più vecchio"},
        {"backup fatto", false, "vecchio", "vecchio"},
    };
    const QString doc = docs + "/Contratto.Q7V";
    const QString backup = docs + "/Contratto.~Q7";
    auto folderWith = [&](const char *data) {
        const QString folder = CreaCartellaLavoro();
        writeFile(folder + "/DATI.XML", QByteArray(data));
        writeFile(folder + "/RICEVUTE/ricevuta.pdf", randomBytes(3000));
        return folder;
    };
    for (const auto &c : cases) {
        const std::string what = std::string(c.step) + (c.kill ? " (killed)" : " (failing)");
        // Both go, so that the two saves below rebuild the same starting pair for each case,
        // whatever the previous one left.
        QFile::remove(doc);
        QFile::remove(backup);
        SalvaPratica(folderWith("più vecchio"), doc);
        SalvaPratica(folderWith("vecchio"), doc);
        const QString folder = folderWith("nuovo");
        if (c.kill) {
            saveKilledAt(folder, doc, QString::fromUtf8(c.step));
        } else {
            // Throwing from the hook stands for a failure inside the save. The exception must come
            // out with its own type, not turned into ErroreArchivio, and clean-up has to run on
            // the way.
            passoSalvataggio() = [&](const QString &at) {
                if (at == QString::fromUtf8(c.step))
                    throw std::runtime_error("guasto");
            };
            EXPECT_THROW(SalvaPratica(folder, doc), std::runtime_error) << what;
            // The hook is global and would throw again in the saves below, so it is cleared before
            // anything else is saved.
            passoSalvataggio() = {};
            EXPECT_EQ(besideDocuments(docs), QStringList({"Contratto.Q7V", "Contratto.~Q7"}))
                << what << ": a failing save takes its new archive away";
        }
        // Checked before ApriPratica runs, because opening may repair things. The pair has to be
        // right as the interrupted save left it.
        EXPECT_EQ(dati(doc), QByteArray(c.document)) << what;
        EXPECT_EQ(dati(backup), QByteArray(c.backup)) << what;

        const QString opened = ApriPratica(doc); // opening tidies up what the killed save left
        EXPECT_EQ(readFile(opened + "/DATI.XML"), QByteArray(c.document)) << what;
        EXPECT_EQ(besideDocuments(docs), QStringList({"Contratto.Q7V", "Contratto.~Q7"})) << what;
        SalvaPratica(opened, doc);
        EXPECT_EQ(dati(backup), QByteArray(c.document))
            << what << ": the next save makes the backup as usual";
    }
}

TEST_F(ArchivioPratica, LeftoversOfInterruptedSavesAreRecoveredOrRemoved)
{
    const QString doc = docs + "/Contratto.Q7V";
    const QString backup = docs + "/Contratto.~Q7";
    const QDateTime now = QDateTime::currentDateTime();
    // The modification time is set by hand because recovery picks the newest finished archive, and
    // files written within one test would be too close in time to tell apart.
    auto archive = [&](const QString &path, const char *data, int minutesAgo) {
        writeZip(path, {{"DATI.XML", QByteArray(data)}});
        setModified(path, now.addSecs(-60 * minutesAgo));
    };
    // Cut to 2000 bytes of more than 4000, the archive loses the directory at its end. It also
    // keeps the current time, which makes it newer than the finished ones, so choosing by time
    // alone would pick a broken file.
    auto half = [&](const QString &path) {
        writeZip(path, {{"DATI.XML", randomBytes(4000)}});
        // The argument is read in full before writeFile opens the same path and truncates it.
        writeFile(path, readFile(path).left(2000));
    };
    const QStringList documentAndBackup{"Contratto.Q7V", "Contratto.~Q7"};

    // An earlier version renamed the document to its backup before moving the new archive in:
    // killed between the two, it left no document, only the backup and its new archives.
    archive(backup, "vecchio", 30);
    archive(docs + "/.Contratto.Q7V.nuovo", "prima", 20);
    archive(docs + "/.Contratto.Q7V.nuovo1", "ultimo salvataggio", 10);
    half(docs + "/.Contratto.Q7V.nuovo2");
    half(docs + "/.Contratto.Q7V.nuovo.Xy12Ab"); // the ZIP library's own temporary file
    writeFile(docs + "/.Altro.Q7V.nuovo", "another document's: not ours to take");
    const QString opened = ApriPratica(doc);
    EXPECT_EQ(readFile(opened + "/DATI.XML"), "ultimo salvataggio") << "the newest finished archive";
    // The new archive became the document and the backup stayed as it was, so recovery costs
    // neither version.
    EXPECT_EQ(dati(backup), "vecchio");
    EXPECT_EQ(besideDocuments(docs), QStringList({".Altro.Q7V.nuovo", "Contratto.Q7V", "Contratto.~Q7"}));
    QFile::remove(docs + "/.Altro.Q7V.nuovo");

    // Only a half-written archive: the backup, the last good version, comes back as the document.
    QFile::remove(doc);
    half(docs + "/.Contratto.Q7V.nuovo");
    EXPECT_EQ(readFile(ApriPratica(doc) + "/DATI.XML"), "vecchio");
    // The backup is still there after serving as the document, so it must be copied and not
    // renamed.
    EXPECT_EQ(dati(backup), "vecchio");
    EXPECT_EQ(besideDocuments(docs), documentAndBackup);

    // With the document there, a newer archive was never saved: the document stays.
    archive(docs + "/.Contratto.Q7V.nuovo", "mai salvato", 0);
    EXPECT_EQ(readFile(ApriPratica(doc) + "/DATI.XML"), "vecchio");
    EXPECT_EQ(besideDocuments(docs), documentAndBackup);

    // Many killed saves: the next save leaves the document and its backup alone beside it.
    for (int i = 0; i < 166; ++i)
        writeFile(docs + "/.Contratto.Q7V.nuovo" + (i ? QString::number(i) : QString()), randomBytes(100));
    writeFile(docs + "/.Contratto.~Q7.nuovo", "backup half made");
    SalvaPratica(filledFolder(), doc);
    EXPECT_EQ(besideDocuments(docs), documentAndBackup);
    // The document held "vecchio" before this save, so the backup made from it does too. The
    // half-made backup file is not used in its place.
    EXPECT_EQ(dati(backup), "vecchio");
    EXPECT_EQ(dati(doc), "<DATAPACKET>dati</DATAPACKET>");
}

TEST_F(ArchivioPratica, TidyingLeavesTheFilesOfASaveInProgressInAnotherProgram)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    const QString inProgress = docs + "/.Contratto.Q7V.nuovo";
    writeFile(inProgress, "being written by another program");
    // The lock is on the folder, not on the document, which is replaced by each save. Opening must
    // try it without waiting: a blocking request from this same process would never return.
    const int fd = ::open(QFile::encodeName(docs).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0); // as that program's save holds it
    ApriPratica(doc);
    EXPECT_TRUE(QFileInfo::exists(inProgress));
    ::close(fd);
    ApriPratica(doc);
    EXPECT_FALSE(QFileInfo::exists(inProgress)) << "once that save is over, it is a leftover";
}

TEST_F(ArchivioPratica, SavingKeepsTheDocumentsPermissions)
{
    const QString doc = docs + "/Contratto.Q7V";
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0664)}) {
        QFile::remove(doc);
        SalvaPratica(filledFolder(), doc);
        // Set explicitly, so the result does not depend on the umask of whoever runs the tests.
        // The mode must then pass both to the new archive and to the backup of the old one.
        ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), mode), 0);
        SalvaPratica(filledFolder(), doc);
        EXPECT_EQ(modeOf(doc), mode);
        EXPECT_EQ(modeOf(docs + "/Contratto.~Q7"), mode);
    }
}

TEST_F(ArchivioPratica, ADocumentOrFolderTheUserCannotWriteIsRefused)
{
    const QString doc = docs + "/Contratto.Q7V";
    SalvaPratica(filledFolder(), doc);
    const QByteArray before = readFile(doc);
    // Returns the message of the refusal, or an empty string if the save went through, which fails
    // the checks on the text.
    auto refusal = [&](const QString &target) {
        try {
            SalvaPratica(filledFolder(), target);
        } catch (const ErroreArchivio &e) {
            return e.message();
        }
        return QString();
    };

    // Replacing a file by renaming needs write permission on the folder, not on the file. A
    // read-only document would thus be replaced without complaint unless the save looks at its
    // mode first.
    ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), 0444), 0);
    QString message = refusal(doc);
    EXPECT_TRUE(message.contains(QStringLiteral("il documento è di sola lettura"))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral("Il documento precedente non è stato modificato")));
    EXPECT_EQ(readFile(doc), before);
    EXPECT_EQ(modeOf(doc), mode_t(0444));
    EXPECT_EQ(besideDocuments(docs), QStringList{"Contratto.Q7V"}) << "no backup, nothing replaced";

    ASSERT_EQ(::chmod(QFile::encodeName(doc).constData(), 0644), 0);
    // Now the document is writable and the folder is not. Both an existing document and a new name
    // must be refused. The mode is put back after the loop, since the folder could not be emptied
    // at the end without it.
    ASSERT_EQ(::chmod(QFile::encodeName(docs).constData(), 0555), 0);
    for (const QString &target : {doc, docs + "/Nuova.Q7V"}) {
        message = refusal(target);
        EXPECT_TRUE(message.contains(QStringLiteral("non consente di scrivere"))) << message.toStdString();
    }
    ::chmod(QFile::encodeName(docs).constData(), 0755);
    EXPECT_EQ(readFile(doc), before);
    EXPECT_EQ(besideDocuments(docs), QStringList{"Contratto.Q7V"});
}

TEST(ArchivioPraticaErrori, EveryLibzipErrorIsToldInItalian)
{
    // The loop includes ZIP_ER_OK and goes one number past ZIP_ER_CANCELLED, and each code must
    // give some text.
    for (int code = ZIP_ER_OK; code <= ZIP_ER_CANCELLED + 1; ++code) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        // Libzip may add a detail after a colon, such as the system's message. Just the part
        // before it is compared.
        const QString english = QString::fromUtf8(zip_error_strerror(&ze)).section(QLatin1Char(':'), 0, 0);
        zip_error_fini(&ze);
        const QString text = DescrizioneErroreZip(code);
        EXPECT_FALSE(text.isEmpty()) << code;
        EXPECT_FALSE(text.contains(english, Qt::CaseInsensitive)) << code << " " << text.toStdString();
    }
}

TEST_F(ArchivioPratica, AnEntryShorterThanItsHeaderSaysIsDamaged)
{
    const QString doc = docs + "/bugiardo.Q7V";
    writeZip(doc, {{"DATI.XML", "<DATAPACKET/>"}});
    QByteArray bytes = readFile(doc);
    // The uncompressed size in the local header and in the central directory: 13 becomes 100.
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    // Sizes are stored with the low byte first and 13 fits in one byte, so changing that byte is
    // enough. Both headers get the same value and the data and its CRC stay correct, which leaves
    // the length as the one thing that can give the entry away.
    bytes[22] = char(100);
    bytes[central + 24] = char(100);
    writeFile(doc, bytes);
    // Unpacking and reading a single entry are both tried, as each must notice the short data.
    for (int way = 0; way < 2; ++way) {
        try {
            if (way == 0)
                ApriPratica(doc);
            else
                LeggiVociPratica(doc, {"DATI.XML"});
            ADD_FAILURE() << "read a lying entry, way " << way;
        } catch (const ErroreArchivio &e) {
            EXPECT_TRUE(e.message().endsWith(QStringLiteral("l'archivio è danneggiato")))
                << e.message().toStdString();
        }
    }
    EXPECT_TRUE(QDir(cTempPath).isEmpty());
}

} // namespace
