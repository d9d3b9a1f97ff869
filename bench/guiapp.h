#pragma once
// The offscreen QGuiApplication that benchmarks laying out text need, made once.
#include <QGuiApplication>

inline void needGuiApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}
