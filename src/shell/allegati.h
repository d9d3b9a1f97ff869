#pragma once
// The attachments page of a pratica: what its working folder holds besides the data packets
// (the documents the program produced, the receipts folder, anything the user brought in), and
// the files and folders dropped on it, which are copied in and never moved.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv
{

struct VoceAllegato {
    QString nome;
    QString percorso;
    bool cartella = false;
    qint64 dimensione = -1; // bytes; -1 for a folder
    QString tipo;           // "Cartella di file", "Documento PDF", "File XYZ"
    QDateTime modificato;
};

// Listed on the page: every sub-folder, and every file whose name does not end in ".XML" in
// any case (the data packets stay hidden). Hidden names never: they do not travel with the
// document.
bool AllegatoVisibile(const QString &nome, bool cartella);

// The entries of the working folder that AllegatoVisibile lets through, links left out:
// folders first, then files, each group by name without regard to case.
QList<VoceAllegato> ElencoAllegati(const QString &cartella);

// The size column: "" for a folder, otherwise kilobytes rounded up ("0 KB" only when empty).
QString TestoDimensione(qint64 byte, bool cartella);
// The type column for a name.
QString TipoAllegato(const QString &nome, bool cartella);

// Copies the dropped files and folders into the working folder, each whole or not at all.
// A name already there, in any case ("RICEVUTE" too), gets the first free name " (n)" before
// its extension. Refused with a message, the original left alone: names ending in ".XML" (a
// packet's name would replace the pratica's data, any other would be hidden), hidden names,
// links (never followed), what is neither file nor folder, a folder holding the working folder.
// Inside a dropped folder, links and hidden entries are left out and the user is told. Failed
// copies are reported and leave nothing behind. Returns the names given to the copies made.
QStringList AllegaFile(const QString &cartella, const QStringList &percorsi);

} // namespace qv
