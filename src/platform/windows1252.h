#pragma once
// Windows-1252 text, the code page of the files the original program read and wrote. Qt's
// own converters cover only Latin-1, which differs from it in 0x80..0x9F (euro sign, quotes,
// dashes, ...).
#include <QByteArray>
#include <QString>

namespace qv
{

QString decodeWindows1252(const QByteArray &bytes);
// Characters the code page lacks become '?'.
QByteArray encodeWindows1252(const QString &text);

} // namespace qv
