#pragma once
// Text conversions that respect Italian accented vowels, the street-type word of an address and
// the recognition of the built-in contract models.
#include <QString>

namespace qv
{

// Upper case of the letters a-z only; accented and other characters stay as they are.
QString MaiuscoleAscii(const QString &testo);

// "SANT'ANGELO" -> "Sant'Angelo", "CITTÀ DI CASTELLO" -> "Città Di Castello".
QString InizialiMaiuscole(const QString &testo);
// Upper case with the Italian accented vowels: "città" -> "CITTÀ".
QString MaiuscoloAccentato(const QString &testo);
// The street-type word an address begins with ("VIALE", "P.ZZA"), or empty.
QString DugIndirizzo(const QString &indirizzo);
// True for the names of the twelve contract models shipped with the program ("01 - ...").
bool IsModelloContrattoSistema(const QString &nomeModello);

} // namespace qv
