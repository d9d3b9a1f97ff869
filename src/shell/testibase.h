#pragma once
// Base texts: the user's letter and document templates, rich-text files "<name>.RTF" in the
// base-text folder cTestiPath, the name being the file name without its extension. A new base
// text is a copy of an existing one; the shipped ones cannot be deleted. The selection dialog
// and the editor (shell/ui) show what these routines decide.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv
{

// The base texts that cannot be deleted: the four the program ships and the name the ISTAT
// letter has had since the start-up step that renames it (compared exactly).
bool IsTestoProtetto(const QString &nome);

// The built-in names a letter may hold as "$NAME$", in the order the letter composer replaces
// them; any other token of a letter is one of the pratica's own variables.
const QStringList &NomiVariabiliLettere();

// The names of the base texts of cTestiPath (no sub-folders), by name without regard to case.
QStringList ElencoTestiBase();
// The file of the base text of that name, its extension in any case; empty when there is none.
QString FileTestoBase(const QString &nome);

// Why a typed name cannot name a base text; empty when it can. The name stays a plain file
// name inside cTestiPath: empty names, "." and "..", separators, control characters and names
// too long for the file system are refused.
QString ControllaNomeTestoBase(const QString &nome);

// "Conferma" of the selection dialog with the base text `origine` selected: asks "Nome del
// testo base:" ("Nuovo testo base") and copies the selected file to cTestiPath + "/" + name +
// ".RTF", never over an existing file; the menus are rebuilt through aggiornaMenu. Returns the
// new file, or empty (cancelled, refused or failed, the user told why) when the dialog stays.
QString CreaTestoBase(const QString &origine, const std::function<void()> &aggiornaMenu);

// "Elimina": refused for a protected name; otherwise asked (OK/Annulla, Annulla by default),
// the file deleted and the menus rebuilt. True when the base text is gone.
bool EliminaTestoBase(const QString &nome, const std::function<void()> &aggiornaMenu);

// The editor's file: read whole and checked to be RTF the editor can show. False, with the
// user told why, when it cannot be opened.
bool LeggiTestoBase(const QString &file, QByteArray *rtf);
// Writes the text whole to a temporary file moved into place: the old text stays when the
// disk refuses. False, with the user told, on failure.
bool SalvaTestoBase(const QString &file, const QByteArray &rtf);

} // namespace qv
