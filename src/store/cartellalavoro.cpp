#include "store/cartellalavoro.h"

#include <QDir>
#include <QFileInfo>

namespace qv
{

QString PercorsoInCartella(const QString &cartella, const QString &nome)
{
    const QString esatto = QDir(cartella).filePath(nome);
    if (QFileInfo::exists(esatto))
        return esatto;
    const QStringList voci = QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &v : voci)
        if (v.compare(nome, Qt::CaseInsensitive) == 0)
            return QDir(cartella).filePath(v);
    return esatto;
}

} // namespace qv
