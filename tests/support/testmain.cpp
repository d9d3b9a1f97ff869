// Test entry point: one application object for the whole test program, offscreen unless told
// otherwise. The windows tests get a QApplication; the core tests a QGuiApplication, which
// paints PDF pages and holds the clipboard but knows no widget.
#ifdef QV_TEST_WIDGETS
#include <QApplication>
using Applicazione = QApplication;
#else
#include <QGuiApplication>
using Applicazione = QGuiApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Applicazione app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
