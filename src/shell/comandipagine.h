#pragma once
// Small commands of the editor's pages that belong to no dialog: the text of a pratica variable
// taken again from the program's variables archive (command 50), and the deed code of the
// general data, typed in a question of its own.
namespace qv
{

class Pratica;

// The current variable of the pratica takes the TESTO of the archive's variable with exactly
// its NOME, and is posted; "Operazione completata" follows. A name the archive lacks, a missing
// or damaged archive and an empty list are told to the user and change nothing. True when the
// text was replaced.
bool PrelevaTestoVariabileDaArchivio(Pratica &pratica);

// Asks the deed code ("Codice negozio Mod. 69") starting from the current one, no longer than
// the field; on OK the general data are put in edit and take it. True when the user confirmed.
bool ModificaCodiceNegozio(Pratica &pratica);

} // namespace qv
