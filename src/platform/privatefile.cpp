#include "platform/privatefile.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv
{

namespace
{

// Larger than any certificate or credential archive: a bigger source is not what it claims.
constexpr qint64 kMaxPrivateFile = 16LL * 1024 * 1024;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString native(const QString &p)
{
    return QDir::toNativeSeparators(p);
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

bool makePrivateDirs(const QString &folder, QString *error)
{
    if (folder.isEmpty())
        return fail(error, QStringLiteral("Nessuna cartella indicata"));
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    QString p = clean;
    while (!p.isEmpty() && !QFileInfo(p).exists()) {
        missing.prepend(p);
        const QString parent = QFileInfo(p).path();
        if (parent == p)
            break;
        p = parent;
    }
    if (!QFileInfo(p).isDir())
        return fail(error, QStringLiteral("Impossibile creare la cartella %1: %2 non è una cartella")
                               .arg(native(clean), native(p)));
    for (const QString &m : missing) {
        if (::mkdir(QFile::encodeName(m).constData(), 0700) != 0 && errno != EEXIST)
            return fail(error, QStringLiteral("Impossibile creare la cartella %1: %2")
                                   .arg(native(m), systemErrorText(errno)));
    }
    if (!QFileInfo(clean).isDir())
        return fail(error, QStringLiteral("Impossibile creare la cartella %1").arg(native(clean)));
    return true;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error)
{
    const QFileInfo fi(path);
    const QByteArray dir = QFile::encodeName(fi.absolutePath());
    QByteArray temp = dir + "/." + QFile::encodeName(fi.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC); // created 0600
    if (fd < 0)
        return fail(
            error,
            QStringLiteral("Impossibile scrivere il file %1: %2").arg(native(path), systemErrorText(errno)));
    bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes.constData(), bytes.size()) && ::fsync(fd) == 0;
    const int err = errno;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.constData(), QFile::encodeName(path).constData()) == 0) {
        const int d = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (d >= 0) {
            ::fsync(d);
            ::close(d);
        }
        return true;
    }
    const int cause = ok ? errno : err;
    ::unlink(temp.constData());
    return fail(
        error,
        QStringLiteral("Impossibile scrivere il file %1: %2").arg(native(path), systemErrorText(cause)));
}

bool copyPrivateFile(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Impossibile leggere il file %1").arg(native(source)));
    if (in.size() > kMaxPrivateFile)
        return fail(error, QStringLiteral("Il file %1 è troppo grande").arg(native(source)));
    const QByteArray bytes = in.read(kMaxPrivateFile + 1);
    if (in.error() != QFileDevice::NoError || bytes.size() > kMaxPrivateFile)
        return fail(error, QStringLiteral("Impossibile leggere il file %1").arg(native(source)));
    return writePrivateFile(target, bytes, error);
}

} // namespace qv
