#pragma once
// The text-variables popup of a rich-text editor, filled from the program's variables tables.
#include <QString>

namespace qv
{

class RichTextEditor;

// Rebuilds the popup for an editor kind ("01" contract clauses) from the tables of
// cartellaTabelle and, for clauses, the pratica's own variables of cartellaPratica. A damaged
// table is reported through the user-interaction service and leaves the entries read so far.
void PopolaMenuVariabili(RichTextEditor &editor, const QString &tipo, const QString &cartellaTabelle,
                         const QString &cartellaPratica);

} // namespace qv
