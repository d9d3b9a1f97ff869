// RTF from clause files and pasted letters: reading must never crash, hang or read out of
// bounds, and whatever it reads must write back and read again.
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char arg0[] = "fuzz_rtf";
    static char *argv[] = {arg0, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QTextDocument doc;
    const QByteArray in(reinterpret_cast<const char *>(data), qsizetype(size));
    if (qv::readRtf(in, doc)) {
        QTextDocument again;
        if (!qv::readRtf(qv::writeRtf(doc), again))
            std::abort();
    }
    return 0;
}
