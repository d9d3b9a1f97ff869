#pragma once
// Files of a working folder, looked up without regard to case: documents made on Windows
// may name "Dati.xml" what the program calls "DATI.XML". And the owner of a working folder,
// recorded in it, so that a folder left behind by a run that ended abruptly can be told from
// one still in use and offered back to the user.
#include <QString>
#include <QStringList>

#include <optional>

namespace qv
{

// The path of the file or folder `nome` in `cartella`: the existing entry whose name matches
// without regard to case, else cartella + "/" + nome as the program writes it.
QString PercorsoInCartella(const QString &cartella, const QString &nome);

// The owner's record in a working folder. Hidden, so that it never travels in the document.
inline const QString kFileProprietario = QStringLiteral(".proprietario");

struct ProprietarioCartella {
    qint64 pid = 0;
    QString avvio;     // the process's start time as the kernel counts it: a reused id is not it
    QString documento; // the pratica document the folder belongs to
};

// Records this process as the owner of the folder, which belongs to `documento`. False when
// the record cannot be written (the pratica works on; it is only not offered after a crash).
bool RegistraProprietarioCartella(const QString &cartella, const QString &documento);
// Writes the record as given.
bool ScriviProprietarioCartella(const QString &cartella, const ProprietarioCartella &proprietario);
// The folder's owner record; nullopt when there is none or it cannot be read.
std::optional<ProprietarioCartella> LeggiProprietarioCartella(const QString &cartella);
// The recorded owner still runs.
bool ProprietarioAttivo(const ProprietarioCartella &proprietario);
// The working folders directly under `radice` whose recorded owner no longer runs, in the order
// of their numbers. Folders without a record (another program's, or being made) are left out.
QStringList CartelleAbbandonate(const QString &radice);

} // namespace qv
