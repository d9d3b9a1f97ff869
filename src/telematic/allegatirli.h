#pragma once
// The attachment files of the RLI file in the pratica's working folder, named "$RLI$-" + a
// three-digit number + "-" + the source file's name, every one a PDF. The RLI window's grid
// "File allegati" shows ElencaAllegatiRLI and its commands call the routines below.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv
{

inline const QString kPrefissoAllegatoRLI = QStringLiteral("$RLI$");

// One row of the grid: the name shown (without prefix and number) and the hidden full path.
struct AllegatoRLI {
    QString nome;
    QString percorso;
};

// The files directly in the folder whose name begins with "$RLI$", in name order (the order of
// their numbers), links left out.
QList<AllegatoRLI> ElencaAllegatiRLI(const QString &cartella);

// Copies the file into the folder as the attachment with the lowest free number; a file whose
// extension is not PDF is turned into a one-page PDF of the same name (ConvertiImmagineInPdf).
// Only the source's own name counts, without its folders; a name that is no file name, a file
// that is not there, a picture that cannot be read, a copy that fails: the user is told and no
// copy stays. The attachment's path, or empty.
QString NomeAllegatoRLI(const QString &cartella, const QString &sorgente);
// The same, for a file dropped on the grid.
inline QString NomeAllegatoRLITrascinato(const QString &cartella, const QString &sorgente)
{
    return NomeAllegatoRLI(cartella, sorgente);
}

// The paths of a drop (text split at line breaks; file: addresses read as paths) whose extension,
// without regard to case, is PDF, JPG, JPEG, BMP or PNG; others are ignored.
QStringList AllegatiTrascinabiliRLI(const QString &testo);

// "Elimina allegato": asks "Proseguire con l'eliminazione dell'allegato selezionato?" (Cancel
// by default) and on OK deletes the file. True when it was deleted; a row that is no
// attachment of the folder deletes nothing.
bool EliminaAllegatoRLI(const QString &cartella, const AllegatoRLI &allegato);

} // namespace qv
