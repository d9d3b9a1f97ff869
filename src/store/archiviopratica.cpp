#include "store/archiviopratica.h"

#include "platform/filewriting.h"
#include "platform/windows1252.h"
#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qv
{

LimitiArchivio &limitiArchivio()
{
    static LimitiArchivio limiti;
    return limiti;
}

namespace
{

// Upper halves of the two code pages that entry names written without the UTF-8 flag use.
const char16_t kCp437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
QString zipErrorText(zip_error_t *ze)
{
    if (zip_error_system_type(ze) == ZIP_ET_SYS && zip_error_code_system(ze) != 0)
        return DescrizioneErroreSistema(zip_error_code_system(ze));
    return DescrizioneErroreZip(zip_error_code_zip(ze));
}

QString zipErrorText(int code)
{
    zip_error_t ze;
    zip_error_init_with_code(&ze, code);
    QString t = zipErrorText(&ze);
    zip_error_fini(&ze);
    return t;
}

struct ZipCloser {
    void operator()(zip_t *z) const { zip_discard(z); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t *f) const { zip_fclose(f); }
};
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

ZipPtr openForReading(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z)
        throw ErroreArchivio(QStringLiteral("Impossibile aprire il documento %1: %2")
                                 .arg(QDir::toNativeSeparators(path), zipErrorText(err)));
    return ZipPtr(z);
}

// One entry of an archive as the checks see it.
struct Voce {
    zip_uint64_t index = 0;
    QString name; // decoded, "/" separators, as stored
    QString rel;  // confined relative path; empty for the root itself
    bool dir = false;
    zip_uint64_t size = 0;
    zip_uint64_t compSize = 0;
};

QString decodedName(zip_t *z, zip_uint64_t i)
{
    const char *raw = zip_get_name(z, i, ZIP_FL_ENC_RAW);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    bool ascii = true;
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            ascii = false;
    if (ascii)
        return QString::fromLatin1(bytes);
    // Strict decoding honours the UTF-8 flag and otherwise gives CP437; when it returns the raw
    // bytes unchanged the flag (or the Unicode path field) was there.
    const char *strict = zip_get_name(z, i, ZIP_FL_ENC_STRICT);
    if (strict && QByteArray(strict) == bytes)
        return QString::fromUtf8(bytes);
    return DecodificaNomeVoce(bytes);
}

// Checks an entry name and gives its path relative to the target folder; refuses names that
// would leave the folder.
QString confinedPath(const QString &name, bool *refused)
{
    *refused = false;
    if (name.isEmpty() || name.contains(QChar(0)) || name.startsWith(QLatin1Char('/')) ||
        (name.size() >= 2 && name[1] == QLatin1Char(':'))) {
        *refused = true;
        return QString();
    }
    QStringList parts;
    for (const QString &seg : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            *refused = true;
            return QString();
        }
        parts << seg;
    }
    return parts.join(QLatin1Char('/'));
}

std::vector<Voce> checkedEntries(zip_t *z, const QString &archive)
{
    const LimitiArchivio &lim = limitiArchivio();
    const zip_int64_t n = zip_get_num_entries(z, 0);
    const QString shown = QDir::toNativeSeparators(archive);
    if (n > lim.maxEntries)
        throw ErroreArchivio(
            QStringLiteral("Il documento %1 contiene troppi file (%2): non viene aperto per sicurezza")
                .arg(shown)
                .arg(n));
    std::vector<Voce> out;
    out.reserve(size_t(n));
    qint64 total = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0)
            throw ErroreArchivio(QStringLiteral("Impossibile leggere il documento %1: %2")
                                     .arg(shown, zipErrorText(zip_get_error(z))));
        Voce v;
        v.index = zip_uint64_t(i);
        v.name = decodedName(z, v.index).replace(QLatin1Char('\\'), QLatin1Char('/'));
        v.size = st.size;
        v.compSize = st.comp_size;
        v.dir = v.name.endsWith(QLatin1Char('/'));

        zip_uint8_t opsys = 0;
        zip_uint32_t attr = 0;
        zip_file_get_external_attributes(z, v.index, 0, &opsys, &attr);
        const unsigned mode = (attr >> 16) & S_IFMT;
        const bool special = opsys == ZIP_OPSYS_UNIX && mode != 0 && mode != S_IFREG && mode != S_IFDIR;
        bool refused = false;
        v.rel = confinedPath(v.name, &refused);
        if (refused || special)
            throw ErroreArchivio(QStringLiteral("Il documento %1 contiene un file non ammesso (\"%2\"): "
                                                "non viene aperto per sicurezza")
                                     .arg(shown, v.name));
        if (st.encryption_method != ZIP_EM_NONE)
            throw ErroreArchivio(
                QStringLiteral("Impossibile aprire il documento %1: l'archivio è protetto da password")
                    .arg(shown));
        const qint64 size = qint64(st.size);
        const bool tooDense =
            size > lim.ratioMinSize && size / qint64(std::max<zip_uint64_t>(st.comp_size, 1)) > lim.maxRatio;
        total += size;
        if (size > lim.maxEntrySize || total > lim.maxTotalSize || tooDense)
            throw ErroreArchivio(
                QStringLiteral("Il documento %1 occuperebbe troppo spazio una volta estratto: "
                               "non viene aperto per sicurezza")
                    .arg(shown));
        out.push_back(v);
    }
    return out;
}

[[noreturn]] void unreadable(zip_error_t *ze, const Voce &v, const QString &archive)
{
    throw ErroreArchivio(QStringLiteral("Impossibile leggere \"%1\" dal documento %2: %3")
                             .arg(v.name, QDir::toNativeSeparators(archive), zipErrorText(ze)));
}

// Reads one entry, refusing more or fewer bytes than it declared (a lying header).
class EntryReader
{
public:
    EntryReader(zip_t *z, const Voce &v, const QString &archive)
        : f_(zip_fopen_index(z, v.index, 0)), v_(v), archive_(archive)
    {
        if (!f_)
            unreadable(zip_get_error(z), v, archive);
    }
    // The next bytes, up to n; 0 at the end of the entry.
    qint64 read(char *into, qint64 n)
    {
        const zip_int64_t got = zip_fread(f_.get(), into, zip_uint64_t(n));
        if (got < 0)
            unreadable(zip_file_get_error(f_.get()), v_, archive_);
        done_ += zip_uint64_t(got);
        if (done_ > v_.size || (got == 0 && done_ < v_.size)) {
            zip_error_t damaged;
            zip_error_init_with_code(&damaged, ZIP_ER_INCONS);
            unreadable(&damaged, v_, archive_);
        }
        return got;
    }

private:
    ZipFilePtr f_;
    const Voce &v_;
    const QString &archive_;
    zip_uint64_t done_ = 0;
};

QByteArray readEntry(zip_t *z, const Voce &v, const QString &archive)
{
    EntryReader in(z, v, archive);
    QByteArray data(qsizetype(v.size), Qt::Uninitialized);
    for (qsizetype done = 0; done < data.size();)
        done += qsizetype(in.read(data.data() + done, data.size() - done));
    char extra;
    in.read(&extra, 1); // only the end of the entry may follow
    return data;
}

[[noreturn]] void cannotWrite(const QString &path, int err)
{
    throw ErroreArchivio(QStringLiteral("Impossibile scrivere il file %1: %2")
                             .arg(QDir::toNativeSeparators(path), DescrizioneErroreSistema(err)));
}

struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // close() is where some file systems report the last failed write.
    bool close()
    {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// Creates path as a new file (never over an existing file or through a link); -1 with errno
// set when it cannot.
int createNew(const QString &path)
{
    return ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
}

bool insideFolder(const QString &base, const QString &dir)
{
    const QString b = QFileInfo(base).canonicalFilePath();
    const QString d = QFileInfo(dir).canonicalFilePath();
    return !b.isEmpty() && !d.isEmpty() && (d == b || d.startsWith(b + QLatin1Char('/')));
}

// Unpacks every entry under base, checking every write. Existing files are not replaced.
// Written files are added to `written` so that a failure can take them away again.
void extractAll(const QString &archive, const QString &base, const ProgressoArchivio &progresso,
                QStringList *written)
{
    ZipPtr z = openForReading(archive);
    const std::vector<Voce> entries = checkedEntries(z.get(), archive);
    qint64 total = 0;
    for (const Voce &v : entries)
        total += qint64(v.size);
    qint64 done = 0;
    int lastPercent = -1;
    auto report = [&](qint64 bytes) {
        if (!progresso)
            return;
        const int p = total > 0 ? int(bytes * 100 / total) : 100;
        if (p != lastPercent)
            progresso(lastPercent = p);
    };
    report(0);
    std::vector<char> block(256 * 1024);
    for (const Voce &v : entries) {
        if (v.rel.isEmpty())
            continue;
        const QString target = base + QLatin1Char('/') + v.rel;
        const QString dir = v.dir ? target : QFileInfo(target).path();
        if (!QDir().mkpath(dir) || !insideFolder(base, dir))
            throw ErroreArchivio(
                QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(dir)));
        if (v.dir)
            continue;
        // An existing file (or link) of that name is not replaced.
        const int fd = createNew(target);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            cannotWrite(target, errno);
        }
        FdCloser file{fd};
        written->append(target); // from now on a failure takes it away again
        EntryReader in(z.get(), v, archive);
        for (qint64 n; (n = in.read(block.data(), qint64(block.size()))) > 0;)
            if (!writeAll(fd, block.data(), n))
                cannotWrite(target, errno);
        if (!file.close())
            cannotWrite(target, errno);
        done += qint64(v.size);
        report(done);
    }
    report(total);
}

// A file another program holds: unreadable, or under a lock that excludes readers.
bool fileInUso(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool busy = false;
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        busy = errno == EWOULDBLOCK;
    else
        ::flock(fd, LOCK_UN);
    if (!busy) {
        struct flock fl {
        };
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        busy = ::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    }
    ::close(fd);
    return busy;
}

// Files to pack, relative to base, sorted; hidden entries and links are not packed.
void collectFiles(const QString &base, const QString &rel, QStringList *out)
{
    const QDir dir(rel.isEmpty() ? base : base + QLatin1Char('/') + rel);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &fi : infos) {
        const QString name = rel.isEmpty() ? fi.fileName() : rel + QLatin1Char('/') + fi.fileName();
        if (fi.isDir())
            collectFiles(base, name, out);
        else if (fi.isFile())
            out->append(name);
    }
}

QByteArray nativo(const QString &path)
{
    return QFile::encodeName(path);
}

bool syncFile(const QString &path)
{
    const int fd = ::open(nativo(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Makes a rename in the folder last through a power failure; file systems that cannot say so
// are not an error.
void syncFolder(const QString &folder)
{
    const int fd = ::open(nativo(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes data whole into a new file; false with errno set.
bool writeNewFile(const QString &path, const char *data, qint64 size)
{
    const int fd = createNew(path);
    if (fd < 0)
        return false;
    FdCloser file{fd};
    return writeAll(fd, data, size) && ::fsync(fd) == 0 && file.close();
}

// Copies a file into a new file with the same permissions, checking every read and write.
bool copyToNewFile(const QString &from, const QString &to)
{
    const int in = ::open(nativo(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    FdCloser source{in};
    struct stat st;
    const int out = ::fstat(in, &st) == 0 ? createNew(to) : -1;
    if (out < 0)
        return false;
    FdCloser target{out};
    std::vector<char> block(256 * 1024);
    for (;;) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(out, block.data(), n)))
            return false;
        if (n == 0)
            break;
    }
    return ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0 && target.close();
}

// Gives `copy` the content of `from` in one step: a second name for the same file where the file
// system allows it, else a copy; `temp` is the name it is made under first, so that whatever
// had the name `copy` stays until the new one is whole. False when neither could be made.
bool duplicate(const QString &from, const QString &copy, const QString &temp)
{
    QFile::remove(temp);
    if (::link(nativo(from).constData(), nativo(temp).constData()) != 0 && !copyToNewFile(from, temp)) {
        QFile::remove(temp);
        return false;
    }
    const bool ok = ::rename(nativo(temp).constData(), nativo(copy).constData()) == 0;
    // rename() leaves both names when they were already the same file.
    QFile::remove(temp);
    return ok;
}

// Gives `from` the name `to` unless a file of that name exists.
bool moveIfFree(const QString &from, const QString &to)
{
    if (::link(nativo(from).constData(), nativo(to).constData()) == 0) {
        ::unlink(nativo(from).constData()); // a name left behind is tidied up with the rest
        return true;
    }
    if (errno == EEXIST)
        return false;
    return !QFileInfo::exists(to) && ::rename(nativo(from).constData(), nativo(to).constData()) == 0;
}

// A file the user may replace: the system grants writing and the file carries some write
// permission (root is granted everything, yet a file marked read-only stays read-only).
bool writable(const QString &path, const struct stat &st)
{
    return ::access(nativo(path).constData(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}

bool folderWritable(const QString &folder)
{
    struct stat st;
    return ::stat(nativo(folder).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(nativo(folder).constData(), W_OK | X_OK) == 0 && (st.st_mode & 0222) != 0;
}

// Saves into one folder take turns, and tidying up after an interrupted save never takes the
// files of a save that another copy of the program is making there. Folders that cannot be
// locked (some network shares) are used unlocked.
class FolderLock
{
public:
    // Waits up to `waitMs` for a save running in another program.
    FolderLock(const QString &folder, int waitMs)
    {
        fd_ = ::open(nativo(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        for (int waited = 0;; waited += 50) {
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK || waited >= waitMs)
                break;
            ::usleep(50 * 1000);
        }
        busy_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
    ~FolderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    // Another program is saving in the folder.
    bool busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The hidden names a save of `document` writes beside it: the new archive (".Contratto.Q7V.nuovo",
// then ".nuovo1", ...) with the ZIP library's own temporary file (".Contratto.Q7V.nuovo.XXXXXX"),
// and the backup's new name (".Contratto.~Q7.nuovo").
QString newArchivePrefix(const QFileInfo &document)
{
    return QLatin1Char('.') + document.fileName() + QStringLiteral(".nuovo");
}

QString newBackupName(const QString &document)
{
    const QFileInfo backup(NomeBackup(document));
    return backup.absolutePath() + QStringLiteral("/.") + backup.fileName() + QStringLiteral(".nuovo");
}

bool finishedArchive(const QString &path)
{
    int err = 0;
    zip_t *z = zip_open(nativo(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!z)
        return false;
    zip_discard(z);
    return true;
}

// Tidies up what interrupted saves left beside a document (the caller holds the folder's lock).
// When the document itself is missing, a finished new archive takes its name (a save stopped
// just before its last step), else the backup is copied back, so that the last good version
// opens under the document's name; every other leftover is removed.
void tidyInterruptedSaves(const QString &document)
{
    const QFileInfo doc(document);
    const QString prefix = newArchivePrefix(doc);
    const QString backupTemp = QFileInfo(newBackupName(document)).fileName();
    QStringList leftovers;
    QFileInfoList candidates;
    const QFileInfoList entries = doc.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (name == backupTemp)
            leftovers << fi.absoluteFilePath();
        if (!name.startsWith(prefix))
            continue;
        leftovers << fi.absoluteFilePath();
        const QStringView number = QStringView(name).mid(prefix.size());
        if (std::all_of(number.begin(), number.end(), [](QChar c) { return c.isDigit(); }))
            candidates << fi;
    }
    if (leftovers.isEmpty())
        return;
    if (!doc.exists() && !doc.isSymLink()) {
        std::sort(candidates.begin(), candidates.end(),
                  [](const QFileInfo &a, const QFileInfo &b) { return a.lastModified() > b.lastModified(); });
        bool recovered = false;
        for (const QFileInfo &c : candidates)
            if (finishedArchive(c.absoluteFilePath()) && moveIfFree(c.absoluteFilePath(), document)) {
                recovered = true;
                break;
            }
        const QString backup = NomeBackup(document);
        if (!recovered && QFileInfo(backup).isFile()) {
            const QString temp = doc.absolutePath() + QLatin1Char('/') + prefix;
            QFile::remove(temp);
            if (copyToNewFile(backup, temp))
                moveIfFree(temp, document);
        }
    }
    for (const QString &f : leftovers)
        QFile::remove(f);
}

// Takes the new archive away unless it was moved into place.
struct TempGuard {
    QString path;
    ~TempGuard()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

void saveStep(const char *step)
{
    if (passoSalvataggio())
        passoSalvataggio()(QString::fromLatin1(step));
}

} // namespace

QString DecodificaNomeVoce(const QByteArray &raw)
{
    auto toUtf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString utf = toUtf8(raw);
    if (!toUtf8.hasError())
        return utf;
    // DOS tools write letters at 0x80-0xA5; Windows-1252 has its letters from 0xC0.
    bool dos = true;
    for (char c : raw)
        if (uchar(c) > 0xA5)
            dos = false;
    QString out;
    out.reserve(raw.size());
    for (char c : raw) {
        const uchar b = uchar(c);
        if (b < 0x80)
            out += QChar(b);
        else if (dos)
            out += QChar(kCp437[b - 0x80]);
        else
            out += fromWindows1252(b);
    }
    return out;
}

QString DescrizioneErroreZip(int codice)
{
    switch (codice) {
    case ZIP_ER_OK: // a check of ours failed where the library saw nothing wrong
    case ZIP_ER_CRC:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_EOF:
        return QStringLiteral("l'archivio è danneggiato");
    case ZIP_ER_NOZIP:
        return QStringLiteral("il file non è un archivio ZIP");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("l'archivio è diviso in più parti, cosa che il programma non gestisce");
    case ZIP_ER_RENAME:
        return QStringLiteral("non è stato possibile rinominare il file temporaneo");
    case ZIP_ER_CLOSE:
        return QStringLiteral("non è stato possibile chiudere l'archivio");
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return QStringLiteral("errore di posizionamento nel file");
    case ZIP_ER_READ:
        return QStringLiteral("errore di lettura del disco");
    case ZIP_ER_WRITE:
        return QStringLiteral("errore di scrittura del disco");
    case ZIP_ER_NOENT:
        return QStringLiteral("file non trovato");
    case ZIP_ER_EXISTS:
        return QStringLiteral("il file esiste già");
    case ZIP_ER_OPEN:
        return QStringLiteral("non è stato possibile aprire il file");
    case ZIP_ER_TMPOPEN:
        return QStringLiteral("non è stato possibile creare il file temporaneo");
    case ZIP_ER_ZLIB:
        return QStringLiteral("errore nella compressione dei dati");
    case ZIP_ER_MEMORY:
        return QStringLiteral("memoria insufficiente");
    case ZIP_ER_CHANGED:
        return QStringLiteral("un file dell'archivio è stato modificato durante l'operazione");
    case ZIP_ER_DELETED:
        return QStringLiteral("un file dell'archivio è stato eliminato durante l'operazione");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("l'archivio usa un metodo di compressione non gestito");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("l'archivio è protetto da password");
    case ZIP_ER_RDONLY:
        return QStringLiteral("l'archivio è di sola lettura");
    case ZIP_ER_REMOVE:
        return QStringLiteral("non è stato possibile eliminare il file");
    case ZIP_ER_INUSE:
        return QStringLiteral("l'archivio è ancora in uso");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("operazione annullata");
    case ZIP_ER_ZIPCLOSED:
    case ZIP_ER_INVAL:
    case ZIP_ER_INTERNAL:
    case ZIP_ER_OPNOTSUPP:
    default:
        return QStringLiteral("errore interno della libreria ZIP (codice %1)").arg(codice);
    }
}

PassoSalvataggio &passoSalvataggio()
{
    static PassoSalvataggio passo;
    return passo;
}

QString NomeBackup(const QString &cDestFileName)
{
    const QString ext = QFileInfo(cDestFileName).suffix();
    return cDestFileName.left(cDestFileName.size() - 3) + QLatin1Char('~') + ext.left(2);
}

QString CreaCartellaLavoro()
{
    for (int n = 1;; ++n) {
        const QString folder = cTempPath + QLatin1Char('/') + QString::number(n);
        // mkdir is atomic: a folder another process made meanwhile just moves us on.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
            return folder;
        if (errno != EEXIST)
            throw ErroreArchivio(QStringLiteral("Impossibile creare la cartella di lavoro %1: %2")
                                     .arg(QDir::toNativeSeparators(folder), DescrizioneErroreSistema(errno)));
    }
}

QString ApriPratica(const QString &cSourceFileName, const ProgressoArchivio &progresso)
{
    const QString folder = CreaCartellaLavoro();
    {
        // Not while another program saves there: its new archive would look like a leftover.
        FolderLock lock(QFileInfo(cSourceFileName).absolutePath(), 0);
        if (!lock.busy())
            tidyInterruptedSaves(cSourceFileName);
    }
    if (!QFileInfo(cSourceFileName).isFile())
        return folder;
    QStringList written;
    try {
        extractAll(cSourceFileName, folder, progresso, &written);
    } catch (...) {
        // A refused, damaged or half-unpacked document leaves nothing behind; the folder is our
        // own fresh one.
        EliminaCartella(folder);
        throw;
    }
    return folder;
}

void EstraiArchivioInTemp(const QString &cArchivio)
{
    if (!QFileInfo(cTempPath).isDir() || !QFileInfo(cArchivio).isFile())
        return;
    QStringList written;
    try {
        extractAll(cArchivio, cTempPath, {}, &written);
    } catch (...) {
        for (const QString &f : written)
            QFile::remove(f);
        throw;
    }
}

QStringList SalvaPratica(const QString &cSourceDirName, const QString &cDestFileName)
{
    QStringList inUso;
    const QString shown = QDir::toNativeSeparators(cDestFileName);
    const QFileInfo dest(cDestFileName);
    const QString folder = dest.absolutePath();
    struct stat old;
    bool existed = false;
    auto failed = [&](const QString &reason) {
        QString text = QStringLiteral("Impossibile salvare il documento %1: %2").arg(shown, reason);
        if (existed)
            text += QStringLiteral(". Il documento precedente non è stato modificato");
        return ErroreArchivio(text);
    };

    // A vanished working folder must not turn the document into an empty archive.
    if (!QFileInfo(cSourceDirName).isDir())
        throw failed(QStringLiteral("la cartella di lavoro %1 non esiste")
                         .arg(QDir::toNativeSeparators(cSourceDirName)));
    if (!QFileInfo(folder).isDir())
        throw failed(QStringLiteral("la cartella %1 non esiste").arg(QDir::toNativeSeparators(folder)));
    FolderLock lock(folder, 10000);
    if (lock.busy())
        throw failed(
            QStringLiteral("un altro programma sta salvando nella stessa cartella; riprovare fra poco"));
    tidyInterruptedSaves(cDestFileName);
    existed = ::stat(nativo(cDestFileName).constData(), &old) == 0;
    if (existed && !writable(cDestFileName, old))
        throw failed(QStringLiteral(
            "il documento è di sola lettura; per conservare le modifiche salvarlo con un altro nome"));
    if (!folderWritable(folder))
        throw failed(QStringLiteral("la cartella %1 non consente di scrivere; per conservare le modifiche "
                                    "salvare il documento in un'altra cartella")
                         .arg(QDir::toNativeSeparators(folder)));

    QStringList files;
    collectFiles(cSourceDirName, QString(), &files);

    // The new archive is written whole beside the document and then takes its name in one step;
    // until that step the old document stands, and after it the new one. The backup is made
    // just before, as a second name of the old document.
    TempGuard temp;
    for (int i = 0;; ++i) {
        temp.path = folder + QLatin1Char('/') + newArchivePrefix(dest) + (i ? QString::number(i) : QString());
        if (!QFileInfo::exists(temp.path) && !QFileInfo(temp.path).isSymLink())
            break;
    }
    int err = 0;
    zip_t *z = zip_open(nativo(temp.path).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!z)
        throw failed(zipErrorText(err));
    ZipPtr guard(z);
    for (const QString &rel : files) {
        const QString path = cSourceDirName + QLatin1Char('/') + rel;
        if (fileInUso(path)) {
            inUso << rel;
            continue;
        }
        zip_source_t *src = zip_source_file(z, nativo(path).constData(), 0, -1);
        if (!src || zip_file_add(z, rel.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (src)
                zip_source_free(src);
            throw failed(zipErrorText(zip_get_error(z)));
        }
    }
    // An empty folder still gives a valid (empty) archive, which libzip would not write.
    if (zip_get_num_entries(z, 0) == 0) {
        guard.reset();
        static const char eocd[22] = {'P', 'K', 5, 6};
        if (!writeNewFile(temp.path, eocd, sizeof eocd))
            throw failed(DescrizioneErroreSistema(errno));
    } else if (zip_close(z) != 0) {
        throw failed(zipErrorText(zip_get_error(z)));
    } else {
        guard.release();
    }
    if (existed) {
        // The document keeps who may read it; its group too, where the system allows.
        static_cast<void>(::chown(nativo(temp.path).constData(), uid_t(-1), old.st_gid) == 0);
        if (::chmod(nativo(temp.path).constData(), old.st_mode & 07777) != 0)
            throw failed(DescrizioneErroreSistema(errno));
    }
    if (!syncFile(temp.path))
        throw failed(DescrizioneErroreSistema(errno));
    saveStep("archivio scritto");

    // A backup that cannot be made does not stop the save: the new document is whole.
    if (existed)
        duplicate(cDestFileName, NomeBackup(cDestFileName), newBackupName(cDestFileName));
    saveStep("backup fatto");

    if (::rename(nativo(temp.path).constData(), nativo(cDestFileName).constData()) != 0)
        throw failed(DescrizioneErroreSistema(errno));
    temp.path.clear();
    syncFolder(folder);
    saveStep("documento sostituito");
    return inUso;
}

void CreaArchivioFile(const QList<std::pair<QString, QString>> &voci, const QString &archivio)
{
    auto failed = [&](const QString &reason) {
        QFile::remove(archivio);
        return ErroreArchivio(QStringLiteral("Impossibile creare l'archivio %1: %2")
                                  .arg(QDir::toNativeSeparators(archivio), reason));
    };
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(archivio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        throw failed(zipErrorText(err));
    ZipPtr guard(z);
    for (const auto &[name, path] : voci) {
        zip_source_t *src = zip_source_file(z, QFile::encodeName(path).constData(), 0, -1);
        if (!src || zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
            if (src)
                zip_source_free(src);
            throw failed(QDir::toNativeSeparators(path) + QStringLiteral(": ") +
                         zipErrorText(zip_get_error(z)));
        }
    }
    if (zip_close(z) != 0)
        throw failed(zipErrorText(zip_get_error(z)));
    guard.release();
}

QHash<QString, QByteArray> LeggiVociPratica(const QString &cDocumento, const QStringList &nomi)
{
    QHash<QString, QByteArray> out;
    ZipPtr z = openForReading(cDocumento);
    const std::vector<Voce> entries = checkedEntries(z.get(), cDocumento);
    for (const QString &wanted : nomi) {
        bool refused = false;
        const QString rel =
            confinedPath(QString(wanted).replace(QLatin1Char('\\'), QLatin1Char('/')), &refused);
        for (const Voce &v : entries) {
            if (!v.dir && !v.rel.isEmpty() && v.rel.compare(rel, Qt::CaseInsensitive) == 0) {
                out.insert(wanted, readEntry(z.get(), v, cDocumento));
                break;
            }
        }
    }
    return out;
}

} // namespace qv
