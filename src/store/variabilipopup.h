#pragma once
// The entries of the text-variables popup of the rich-text editors: the rows of
// "VARIABILIPOPUP.CDS" for every editor (kind "11") and for the editor's kind, and, in contract
// clauses (kind "01"), the pratica's own variables written as "$NAME$".
#include <QString>
#include <vector>

namespace qv
{

struct VoceMenuVariabili {
    bool separatore = false;
    QString caption;     // the menu text, which is also the text inserted into the editor
    QString descrizione; // the screen tip
};

inline const QString kTipoEditorClausole = QStringLiteral("01");

// tableFolder holds "VARIABILIPOPUP.CDS" (the program-data folder); praticaFolder is the
// pratica's working folder or empty. A missing table gives no entries; a damaged one gives
// the entries read so far and an Italian message in *errore.
std::vector<VoceMenuVariabili> VociMenuVariabili(const QString &tipo, const QString &tableFolder,
                                                 const QString &praticaFolder, QString *errore = nullptr);

} // namespace qv
