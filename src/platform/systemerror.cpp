#include "platform/systemerror.h"

#include <cerrno>

namespace qv
{

QString systemErrorText(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("file non trovato");
    case EACCES:
    case EPERM:
        return QStringLiteral("accesso al file non consentito");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("spazio su disco esaurito");
    case EROFS:
        return QStringLiteral("il disco è di sola lettura");
    case ENOTSUP:
        return QStringLiteral("operazione non consentita dal file system");
    case EISDIR:
        return QStringLiteral("il percorso è una cartella");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione che il disco ammette");
    default:
        return QStringLiteral("errore di sistema %1").arg(errnum);
    }
}

} // namespace qv
