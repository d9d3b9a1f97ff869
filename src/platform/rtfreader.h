#pragma once
// RTF into QTextDocument, for what rich-text editors write: fonts, colours, character styles and
// sizes, paragraph alignment, indents and tabs, simple tables. Input comes from outside (clause
// files, base texts, pasted letters): pictures, embedded objects and field codes are dropped,
// nesting depth and binary runs are bounded, and damaged input gives a message, never a crash.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qv
{

// True when the bytes start like an RTF document ("{\rtf", blanks allowed before).
bool looksLikeRtf(const QByteArray &data);

// Replaces the content of doc with the RTF text. Plain text that is not RTF is loaded as plain
// Windows-1252 text. False, with an Italian message in *error, when the RTF is damaged beyond
// reading (doc is then left empty).
bool readRtf(const QByteArray &rtf, QTextDocument &doc, QString *error = nullptr);

} // namespace qv
