#pragma once
// Windows-1252, the code page of the texts the original program wrote (RTF escapes, ANSI files).
#include <QChar>

namespace qv
{

// The character of a Windows-1252 byte (the five unassigned bytes give U+FFFD).
QChar fromWindows1252(unsigned char byte);
// The Windows-1252 byte of a character, or -1 when the code page has none.
int toWindows1252(QChar c);

} // namespace qv
