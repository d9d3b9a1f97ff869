#pragma once
// The document archive of the agency's desktop application, found in its database: the file
// holds the folders the user chose as plain text among its records. The scan reads every run
// of ASCII bytes, keeps those that end in a separator and name an existing folder, and
// appends "ENTRATEL/DOCUMENTI".
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv
{

class ToolkitLayout;

inline const QString kDocumentiEntratel = QStringLiteral("ENTRATEL/DOCUMENTI");

// The runs of the database's bytes that may be folders, in the order found, duplicates
// included: a run starts at a byte from 0x20 to 0x7F, goes on over bytes from 0x01 to 0x7F and
// ends at a byte 0x00 or from 0x80 (or at the end); only runs ending in "/" or "\" are kept.
QStringList CandidatiArchivioDesktop(const QByteArray &database);
// The folder a candidate names, cleaned of "." and ".." and of the final separator: the run as
// it stands when it begins with "/", else without its first character (the record's length
// byte). Empty unless that is an absolute path of an existing folder other than the root.
// Letters keep their case.
QString CartellaCandidatoArchivio(const QString &candidato);
// The existing folders of the database, in the order found.
QStringList CartelleArchivioDesktop(const QByteArray &database);

// Looks for the archive in the desktop application's database (the layout's setting), scanned in
// a private copy in memory: one folder is taken, several are offered to choose
// ("Selezione archivio Desktop Telematico"). True with the folder + "/ENTRATEL/DOCUMENTI"; false
// when there is no database, no folder in it, or the choice was cancelled.
bool CercaArchivioDesktopTelematico(QString *archivio, const ToolkitLayout &kit);

} // namespace qv
