#pragma once
// Editing operations on rich texts that keep their formatting: plain-text replacement and
// insertion of one rich text into another.
#include <QString>

class QTextCursor;
class QTextDocument;

namespace qv
{

// Replaces every occurrence of the plain text `find` by `replacement`, which takes the
// formatting of the first character it replaces; the text around keeps its own. Returns the
// number of replacements. The replacement is not searched again.
int replaceText(QTextDocument &doc, const QString &find, const QString &replacement,
                Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Inserts the whole of `source`, formats and tables included, in place of the cursor's selection.
void insertRichText(QTextCursor &target, const QTextDocument &source);

} // namespace qv
