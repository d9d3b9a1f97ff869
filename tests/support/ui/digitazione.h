#pragma once
// Typing as the user types: into a text edit or an editable combo, then Enter to leave it.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

// The keys go through the window, so that a combo's completion list takes them while it is
// open: Enter then closes the list, and Enter once more moves on.
inline void Digita(QWidget *w, const QString &testo)
{
    w->setFocus();
    QLineEdit *e = qobject_cast<QLineEdit *>(w);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        e = combo->lineEdit();
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QWindow *finestra = w->window()->windowHandle();
    for (const QChar c : testo)
        QTest::keyClick(finestra, c.toLatin1());
    QTest::keyClick(finestra, Qt::Key_Return);
    if (w->hasFocus())
        QTest::keyClick(finestra, Qt::Key_Return);
    EXPECT_FALSE(w->hasFocus()) << "Enter moves on";
}
