// The desktop application's database is another program's binary file: every run the scan keeps
// is ASCII ending in a separator, and every folder it gives is absolute, clean and existing.
#include "telematic/archiviodesktop.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray db(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &c : qv::CandidatiArchivioDesktop(db)) {
        if (c.isEmpty() || !(c.endsWith(QLatin1Char('/')) || c.endsWith(QLatin1Char('\\'))))
            std::abort();
        for (QChar ch : c)
            if (ch.unicode() == 0 || ch.unicode() >= 0x80)
                std::abort();
    }
    for (const QString &f : qv::CartelleArchivioDesktop(db))
        if (!f.startsWith(QLatin1Char('/')) || QDir::cleanPath(f) != f || !QFileInfo(f).isDir())
            std::abort();
    return 0;
}
