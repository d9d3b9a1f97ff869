// Pratica documents come from anywhere: unpacking and reading entries must refuse or report
// whatever the bytes are, and never write outside the working folder.
#include "store/archiviopratica.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir root;
    qv::limitiArchivio().maxTotalSize = 16 << 20;
    qv::limitiArchivio().maxEntrySize = 16 << 20;
    const QString doc = root.filePath("doc.Q7V");
    {
        QFile f(doc);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    qv::cTempPath = root.filePath("temp");
    QDir().mkpath(qv::cTempPath);
    try {
        qv::LeggiVociPratica(doc, {"DATI.XML", "ricevute\\a.txt"});
    } catch (const qv::ErroreArchivio &) {
    }
    try {
        const QString folder = qv::ApriPratica(doc);
        QDir(folder).removeRecursively();
    } catch (const qv::ErroreArchivio &) {
    }
    // Nothing but the working folders may appear beside the document.
    const QStringList left =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (left.size() != 2)
        std::abort();
    QDir(qv::cTempPath).removeRecursively();
    return 0;
}
