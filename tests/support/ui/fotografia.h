#pragma once
// Window pictures for looking at a test's windows: with QV_SCREENSHOT_DIR set (run the test
// program under Xvfb with QT_QPA_PLATFORM=xcb), each call saves the widget as nome.png there.
#include <QCoreApplication>
#include <QWidget>

inline void Fotografa(QWidget &w, const QString &nome)
{
    if (const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QCoreApplication::processEvents();
        w.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + nome + QStringLiteral(".png"));
    }
}
