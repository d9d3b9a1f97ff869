#pragma once
// Windows-1252 text, the code page of the files the original program read and wrote (RTF
// escapes, ANSI files). Qt's own converters cover only Latin-1, which differs from it in
// 0x80..0x9F (euro sign, quotes, dashes, ...).
#include <QByteArray>
#include <QChar>
#include <QString>

namespace qv
{

// The character of a Windows-1252 byte; the five bytes the page leaves undefined give the C1
// control of the same code, as Windows does, so that decoding and encoding round-trip.
QChar fromWindows1252(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int toWindows1252(QChar c);

QString decodeWindows1252(const QByteArray &bytes);
// Characters the code page lacks become '?'.
QByteArray encodeWindows1252(const QString &text);

} // namespace qv
