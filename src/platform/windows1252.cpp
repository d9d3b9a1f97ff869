#include "platform/windows1252.h"

namespace qv
{

namespace
{
// 0x80..0x9F; 0 marks the five codes the page leaves undefined (they map to the same C1 code).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        const char16_t high = (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : 0;
        d[i] = QChar(high ? high : char16_t(c));
    }
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        char c = '?';
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            c = char(u);
        } else {
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == u || (kHigh[k] == 0 && u == 0x80 + k)) {
                    c = char(0x80 + k);
                    break;
                }
        }
        out[i] = c;
    }
    return out;
}

} // namespace qv
