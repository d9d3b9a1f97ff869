#include "telematic/archiviodesktop.h"

#include "platform/userinteraction.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv
{

QStringList CandidatiArchivioDesktop(const QByteArray &db)
{
    QStringList candidati;
    const qsizetype n = db.size();
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(db[i]);
        if (b < 0x20 || b > 0x7F) {
            ++i;
            continue;
        }
        const qsizetype inizio = i++;
        while (i < n) {
            const auto c = static_cast<unsigned char>(db[i]);
            if (c == 0x00 || c >= 0x80)
                break;
            ++i;
        }
        const qsizetype fine = i;
        if (i < n)
            ++i; // the byte that ended the run is consumed
        const char ultimo = db[fine - 1];
        if (ultimo == '/' || ultimo == '\\')
            candidati << QString::fromLatin1(db.constData() + inizio, fine - inizio);
    }
    return candidati;
}

QString CartellaCandidatoArchivio(const QString &candidato)
{
    const QString percorso = candidato.startsWith(QLatin1Char('/')) ? candidato : candidato.mid(1);
    // A relative path would name a folder under whatever the program's working folder is.
    if (!percorso.startsWith(QLatin1Char('/')))
        return {};
    const QString pulito = QDir::cleanPath(percorso);
    // A lone separator among the database's bytes is no folder anybody chose.
    if (pulito == QLatin1String("/"))
        return {};
    return QFileInfo(pulito).isDir() ? pulito : QString();
}

QStringList CartelleArchivioDesktop(const QByteArray &db)
{
    QStringList cartelle;
    for (const QString &c : CandidatiArchivioDesktop(db))
        if (const QString cartella = CartellaCandidatoArchivio(c); !cartella.isEmpty())
            cartelle << cartella;
    return cartelle;
}

bool CercaArchivioDesktopTelematico(QString *archivio, const ToolkitLayout &kit)
{
    // Read whole into memory: the application's own file is never opened for writing or locked.
    QFile db(kit.databaseDesktop());
    if (!db.open(QIODevice::ReadOnly))
        return false;
    const QByteArray copia = db.readAll();
    db.close();
    const QStringList cartelle = CartelleArchivioDesktop(copia);
    if (cartelle.isEmpty())
        return false;
    int scelta = 0;
    if (cartelle.size() > 1) {
        scelta = ui().chooseItem(QStringLiteral("Selezione archivio Desktop Telematico"),
                                 QStringLiteral("Archivi di Desktop Telematico trovati:"), cartelle, 0);
        if (scelta < 0 || scelta >= cartelle.size())
            return false;
    }
    const QString cartella = cartelle[scelta];
    *archivio =
        (cartella.endsWith(QLatin1Char('/')) ? cartella : cartella + QLatin1Char('/')) + kDocumentiEntratel;
    return true;
}

} // namespace qv
