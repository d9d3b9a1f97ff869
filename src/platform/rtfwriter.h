#pragma once
// QTextDocument to RTF in the form the program's editors write. Letters of Windows-1252 are
// written as \'hh (later upgrade steps search clause sources for such sequences); other
// characters as \uN with "?" as the fallback.
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace qv
{

QByteArray writeRtf(const QTextDocument &doc);

// Plain text as RTF body text: "\", "{" and "}" escaped, tabs and line breaks as control words,
// non-ASCII as above. For values composed into RTF sources.
QByteArray rtfEscape(const QString &text);

} // namespace qv
