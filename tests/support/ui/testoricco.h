#pragma once
// The rich-text editor as its tests look at it: a word selected, the format of a word's
// characters, a menu's entries as text ("--Parti" for a section).
#include "platform/ui/richtexteditor.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace qvtest
{

inline void select(QTextEdit *edit, const QString &word)
{
    QTextCursor c = edit->document()->find(word);
    ASSERT_FALSE(c.isNull()) << word.toStdString();
    edit->setTextCursor(c);
}

inline void select(qv::RichTextEditor &e, const QString &word)
{
    select(e.edit(), word);
}

inline QTextCharFormat formatOf(const QTextDocument &doc, const QString &word)
{
    QTextCursor c = doc.find(word);
    EXPECT_FALSE(c.isNull()) << word.toStdString();
    c.setPosition(c.selectionStart() + 1);
    return c.charFormat();
}

inline QTextCharFormat formatOf(qv::RichTextEditor &e, const QString &word)
{
    return formatOf(*e.edit()->document(), word);
}

inline QStringList captions(QMenu *m)
{
    QStringList out;
    for (QAction *a : m->actions())
        out << (a->isSeparator() ? QStringLiteral("--") + a->text() : a->text());
    return out;
}

} // namespace qvtest
