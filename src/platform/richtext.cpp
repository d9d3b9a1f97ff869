#include "platform/richtext.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace qv
{

int replaceText(QTextDocument &doc, const QString &find, const QString &replacement, Qt::CaseSensitivity cs)
{
    if (find.isEmpty())
        return 0;
    const QTextDocument::FindFlags flags =
        cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    int count = 0;
    QTextCursor from(&doc);
    QTextCursor edit(&doc);
    edit.beginEditBlock();
    for (;;) {
        QTextCursor hit = doc.find(find, from, flags);
        if (hit.isNull())
            break;
        QTextCursor first(&doc);
        first.setPosition(hit.selectionStart() + 1);
        const QTextCharFormat fmt = first.charFormat();
        hit.insertText(replacement, fmt);
        from = hit;
        ++count;
    }
    edit.endEditBlock();
    return count;
}

void insertRichText(QTextCursor &target, const QTextDocument &source)
{
    target.insertFragment(QTextDocumentFragment(&source));
}

} // namespace qv
