#pragma once
// The entries of the variables menu of a rich-text editor: the program's table
// "VARIABILIPOPUP.CDS" (rows of the editor's kind and of kind "11", shown in every editor) and,
// for contract clauses of a pratica, the pratica's own variables from "VARIABILI.XML".
#include <QList>
#include <QString>

namespace qv
{

// Editor kinds of the table's TIPO field.
inline const QString kTipoEditorContratto = QStringLiteral("01");
inline const QString kTipoEditorTestiBase = QStringLiteral("10");
inline const QString kTipoEditorComune = QStringLiteral("11");

struct VoceMenuVariabili {
    bool separatore = false;
    QString titolo;      // the caption; for an item also the text inserted into the editor
    QString descrizione; // the screen tip of an item
    bool operator==(const VoceMenuVariabili &) const = default;
};

// cartellaSistema holds "VARIABILIPOPUP.CDS"; cartellaPratica may be empty. A missing table
// gives no built-in entries; a damaged one raises PacketError.
QList<VoceMenuVariabili> VociMenuVariabili(const QString &tipo, const QString &cartellaSistema,
                                           const QString &cartellaPratica);

} // namespace qv
