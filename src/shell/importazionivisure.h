#pragma once
// Imports the pratica editor opens from files: cadastral-extract PDFs (dropped on the properties
// grid or chosen with command 18), which the data-imports subsystem reads and which are then
// filed in the working folder as "VISURA.PDF", "VISURA (1).PDF", ..., and documents of the
// cadastral-declaration program (command 23).
#include <QString>
#include <QStringList>

namespace qv
{

class Pratica;
class ServiziComandiPratica;

// The cadastral-declaration program's settings key, whose "DataPath" starts the document choice.
inline const QString kChiaveWurp = QStringLiteral("SOFTWARE\\Brezzamar\\Wurp");

// Each ".PDF" of the list goes to the extract import; an extract that gave properties is copied
// into the working folder under the next free "VISURA" name. Files of other kinds are passed
// over. Returns how many extracts gave properties.
int ImportaVisureCatastali(Pratica &p, const QStringList &file, bool silenzioso);
// The drop on the properties grid: the file list as the drop gives it, paths joined by CR LF.
int DMTextTargetIMMOBILIDrop(Pratica &p, const QString &file);

// The folder the choice of a cadastral-declaration document starts in: the program's "DataPath"
// when it names a folder, else the user's documents.
QString CartellaDocumentiWurp();

// Registers the routines of commands 18 and 23.
void RegistraComandiImportazione(ServiziComandiPratica &s);

} // namespace qv
