#pragma once
// What the tests of the flat-rate comparison window do with it: type into its edits, read its
// figures, act on its dialogs once they are open, and read back what it saved.
#include "taxes/ui/calcolocedolareseccaform.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace qvtest::cedolare
{

inline QByteArray leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `passi` on the modal dialog of type W once it is open. When another window is in front the
// test fails and that window is closed, so that the test ends rather than waiting.
template <typename W> void quandoAperto(std::function<void(W &)> passi)
{
    QTimer::singleShot(0, [passi] {
        QWidget *m = QApplication::activeModalWidget();
        auto *w = qobject_cast<W *>(m);
        if (!w) {
            ADD_FAILURE() << "dialog not open";
            if (m)
                m->close();
            return;
        }
        passi(*w);
    });
}

inline void digita(QLineEdit *e, const QString &testo)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, testo);
    QTest::keyClick(e, Qt::Key_Return);
}

inline QString valore(qv::TCalcoloCedolareSeccaForm &f, const char *riga, int colonna)
{
    QLabel *l = f.valore(QString::fromLatin1(riga), colonna);
    return l ? l->text() : QStringLiteral("<none>");
}

} // namespace qvtest::cedolare
