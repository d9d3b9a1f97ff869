#pragma once
// File and folder routines shared by the program: listings, deletion confined to the program's
// temporary root, existence tests, the "file in use" test, text files in Windows-1252, file
// comparison, creation times, output names of documents and opening a document with its
// program.
#include "platform/errore.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qv
{

// An input/output error: the Italian message names the file and the cause.
class ErroreFile : public Errore
{
public:
    explicit ErroreFile(const QString &messaggio) : Errore(messaggio) {}
};

// The Italian text of a system error number.
QString DescrizioneErroreSistema(int errnum);

inline const QString kOperazioneAnnullata = QStringLiteral("OPERAZIONEANNULLATA");

// Deletes a folder and everything in it, depth first, going on past what it cannot delete and
// removing the folder itself only when it is empty. Only folders inside the program's temporary
// root (cTempPath) are deleted, and symbolic links met on the way are removed, never followed;
// anything else is refused with a message. False when refused or when something stayed.
bool EliminaCartella(const QString &cartella);
// Windows-style mask ("*.*" and "*" match every name, "?" one character, no regard to case).
bool CorrispondeMaschera(const QString &nome, const QString &maschera);
// Appends folder + "/" + name of every entry matching the mask, hidden ones and "." and ".."
// included, in the order the system lists them; with ricorsivo it then descends into every
// sub-folder that is not hidden (links are not followed).
void ElencaFile(const QString &cartella, const QString &maschera, QStringList &elenco, bool ricorsivo);
// Every entry that is not hidden, "." and ".." included.
void ElencaContenutoCartella(const QString &cartella, QStringList &elenco);
// Deletes the files directly inside the folder; sub-folders stay.
void SvuotaCartella(const QString &cartella);
int ContaFile(const QString &cartella, const QString &maschera, bool ricorsivo);
bool EsisteCartellaSilenziosa(const QString &cartella);
// Creates the folder and its missing parents; an existing folder is a success. Throws
// std::invalid_argument on an empty path.
bool CreaCartellaSilenziosa(const QString &cartella);
bool EsisteFileSilenzioso(const QString &file);
// True when the file exists and cannot be opened for reading and writing, or another process
// holds a lock on it (POSIX record lock or flock); false when it does not exist.
bool FileInUso(const QString &file);
// The file read as Windows-1252 text, its lines joined with CR LF (none after the last line).
// Throws ErroreFile.
QString LeggiFileTesto(const QString &file);
// Percentage of equal bytes of two files of the same size; 0 when the sizes differ, 100 for
// two empty files. Throws ErroreFile when one cannot be read.
double PercentualeFileUguali(const QString &file1, const QString &file2);
// A Windows file time (100 ns units since 1601-01-01 UTC) as local date-time.
QDateTime DataDaFileTime(qint64 fileTime);
// The date a file was given (a receipt's date) of the first entry matching the path (the last
// component may be a mask): its modification time, which ImpostaDataCreazioneFile sets and
// copies keep; for a file dated by an earlier version, the date it kept in the extended
// attribute "user.qualtavo.creazione". Now when nothing matches.
QDateTime DataCreazioneFile(const QString &percorsoOMaschera);
// Linux cannot set a birth time: the date becomes the file's modification time (the attribute
// of earlier versions is removed). Throws ErroreFile when the file does not allow it.
void ImpostaDataCreazioneFile(const QString &file, const QDateTime &data);
// Copies a file to a name no file has yet, whole or not at all (written under a hidden name
// beside it first), keeping the original's modification time; the copy gets mode 0600. Throws
// ErroreFile naming the file when the name is taken or the copy cannot be made.
void CopiaFileNuovo(const QString &origine, const QString &destinazione);
// Writes the bytes to a name no file has yet in the same way (mode 0600, modified now). Throws
// ErroreFile naming the file when the name is taken or the file cannot be written.
void ScriviFileNuovo(const QString &destinazione, const QByteArray &contenuto);

// The name to write a document to: the plain name percorso + "." + estensione, or a numbered
// one percorso + " (n)." + estensione, or kOperazioneAnnullata when the user cancels.
QString NomeDocumentoUnivoco(const QString &percorso, const QString &estensione, bool sovrascrivi,
                             bool chiedi);
QString DescrizioneProgrammaMancante(const QString &estensione);
// Opens a document, a folder, an http(s) address or a mail (mailto: one address, a subject and
// a body) with the desktop's program for it. Programs, scripts, .desktop entries, other address
// schemes and mails with other fields are refused with a message.
void ApriFileAssociato(const QString &percorso);

} // namespace qv
