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

QChar fromWindows1252(unsigned char byte)
{
    const char16_t high = (byte >= 0x80 && byte < 0xA0) ? kHigh[byte - 0x80] : 0;
    return QChar(high ? high : char16_t(byte));
}

int toWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == u || (kHigh[k] == 0 && u == 0x80 + k))
            return 0x80 + k;
    return -1;
}

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = fromWindows1252(uchar(bytes[i]));
    return out;
}

QByteArray encodeWindows1252(const QString &text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = toWindows1252(text[i]);
        out[i] = b < 0 ? '?' : char(b);
    }
    return out;
}

} // namespace qv
