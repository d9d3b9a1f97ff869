#pragma once
// The values of an RLI file: the cleaning of texts, the forms of amounts and dates, and the
// names of the file and of the attachment's work files.
#include "platform/value.h"

#include <QDate>
#include <QString>

namespace qv
{

// A text as the agency's control accepts it: typographic quotes, backquote and guillemets become
// "'", "€" becomes "E", the characters ! £ $ % = ? ç § * @ # ] [ _ : ; < > go, and so do the
// characters XML cannot carry; then at most `limite` bytes of UTF-8 are kept (0: no limit; a
// character that would be cut is dropped whole) and the text is upper-cased with the Italian
// accented vowels.
QString TestoXmlRLI(const QString &valore, int limite = 0);
// The longest start of the text whose UTF-8 form fits in `byte` bytes, whole characters only.
QString TroncaUtf8(const QString &testo, int byte);

// Amounts: two decimals, halves away from zero, comma, no thousands separator ("1234,56").
QString ImportoRLI(const Fixed &importo);
QString ImportoRLI(double importo);
// Dates: DDMMYYYY, empty for no date.
QString DataRLI(const QDate &data);

// The base name of the RLI file of a pratica document: the file name without its last four
// characters (".Q7V"), without blanks, at most 23 characters. Empty when nothing is left.
QString NomeBaseFileRLI(const QString &documento);
inline constexpr int kLunghezzaNomeBaseRLI = 23;
// The name of the attachment's work files (<name>.TXT, <name>.PDF in the working folder) made
// from the contract identifier: its letters A-Z, a-z and digits only, so that an imported
// identifier never leads out of the folder. Empty when none is left (no work file).
QString NomeFileLavoroRLI(const QString &idTelematico);

} // namespace qv
