#pragma once
// The pratica document container: a standard ZIP archive of the pratica's working folder.
// Opening unpacks a document into a fresh numbered working folder under cTempPath; saving
// packs the folder back into the document, keeping the previous document as its backup.
#include "platform/errore.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace qv
{

// A failure the user must be told about (damaged or foreign archive, refused entry, disk
// full, ...). The message is Italian and complete.
class ErroreArchivio : public Errore
{
public:
    explicit ErroreArchivio(const QString &message) : Errore(message) {}
    QString message() const { return messaggio(); }
};

// Progress of an unpack in per cent (0 to 100).
using ProgressoArchivio = std::function<void(int percento)>;

// Limits that refuse archive bombs before they fill the disk. Sizes are uncompressed bytes;
// the ratio applies to entries larger than ratioMinSize.
struct LimitiArchivio {
    qint64 maxEntries = 20000;
    qint64 maxTotalSize = qint64(2) << 30;
    qint64 maxEntrySize = qint64(1) << 30;
    qint64 maxRatio = 200;
    qint64 ratioMinSize = qint64(1) << 20;
};
// The limits in force (tests lower them).
LimitiArchivio &limitiArchivio();

// The backup name of a document: the name less its last three characters, "~", then the
// first two characters of its extension ("Contratto.Q7V" -> "Contratto.~Q7").
QString NomeBackup(const QString &cDestFileName);

// Creates the next free working folder cTempPath/n (n from 1) and returns its path.
QString CreaCartellaLavoro();

// Unpacks a document into a new working folder and returns the folder. A missing document
// gives the empty new folder. With a progress callback, it is told the unpack's progress.
// Every write is checked: a document that cannot be unpacked whole (a full disk, a damaged or
// refused archive) throws ErroreArchivio and leaves no folder behind.
QString ApriPratica(const QString &cSourceFileName, const ProgressoArchivio &progresso = {});

// Packs every file of the folder into the document, keeping the previous document as its
// backup. The new document is written whole beside the old one and replaces it in one step,
// with the old one's permissions; a document or folder the user may not write is refused.
// What an interrupted save left beside the document is tidied up first (also by ApriPratica).
// Files held by another program are left out: their entry names are returned.
QStringList SalvaPratica(const QString &cSourceDirName, const QString &cDestFileName);

// Test seam: called at the steps of a save: "archivio scritto" (the new archive is whole beside
// the document), "backup fatto", "documento sostituito". A hook that throws or ends the process
// stands for a failure or a crash at that step. The program sets none.
using PassoSalvataggio = std::function<void(const QString &passo)>;
PassoSalvataggio &passoSalvataggio();

// Writes a new archive of the given files, each entry (name, file) read from the file itself;
// an archive of that name is replaced. Throws ErroreArchivio, leaving no archive behind.
void CreaArchivioFile(const QList<std::pair<QString, QString>> &voci, const QString &archivio);

// Unpacks an archive straight into cTempPath; does nothing when the archive is missing.
void EstraiArchivioInTemp(const QString &cArchivio);

// Reads the named entries of a document into memory without unpacking it (names compared
// without regard to case, "\" taken as "/"). Names not in the document are left out of the
// result, which is keyed by the names as asked.
QHash<QString, QByteArray> LeggiVociPratica(const QString &cDocumento, const QStringList &nomi);

// The Italian text of a libzip error code.
QString DescrizioneErroreZip(int codice);

// Decodes an entry name stored without the UTF-8 flag: UTF-8 when the bytes are valid UTF-8,
// else the DOS code page 437 or Windows-1252, whichever the bytes suit.
QString DecodificaNomeVoce(const QByteArray &raw);

} // namespace qv
