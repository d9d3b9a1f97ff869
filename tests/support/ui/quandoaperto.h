#pragma once
// Acts on a modal dialog that the code under test opens and waits on:
//
//     QuandoAperto<qv::TStampaPDFModificabileForm>([](auto *d) { QTest::keyClick(d, Qt::Key_Escape); });
//     ... code that shows the dialog with exec() ...
//
// The action runs once, as soon as a dialog of type D is the active modal window. When none
// appears within three seconds the test fails and the modal dialog in the way is rejected, so
// that a missing dialog stops the test instead of hanging it.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

template <typename D> void QuandoAperto(std::function<void(D *)> azione)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, azione, giri = 0]() mutable {
        if (auto *d = qobject_cast<D *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            azione(d);
        } else if (++giri > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not open";
            if (auto *altra = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                altra->reject();
        }
    });
    timer->start();
}
