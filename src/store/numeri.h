#pragma once
// Italian number and amount conversions shared by contract texts, forms, telematic files and
// computations. Formatting is Italian (comma decimal, dot thousands) whatever the system locale.
#include "platform/value.h"

#include <QString>
#include <cstdint>

namespace qv
{

// True when the text is a real number in Italian notation ("1234,5", "-0,25", "1,5E3");
// with rimuoviMigliaia every "." is dropped first, so that "1.234,5" passes too.
bool IsNumero(const QString &testo, bool rimuoviMigliaia);

// The value rounded to `decimali` decimals, halves away from zero, after removing the binary
// noise below the fourth extra decimal (so 2.675 gives 2.68).
double Arrotonda(double valore, int decimali);

// 1..999 in Italian words joined without blanks ("centoottanta"); empty outside that range.
QString CentinaiaInLettere(int numero);

// An amount in words as written on contracts and payment forms: "milleduecentotrentaquattro/50".
// barraZeri writes "/00" when there are no cents; spaziato separates the groups
// ("mille duecentotrentaquattro/50"). Empty for zero, negative amounts and amounts of 10^12 or more.
QString ImportoInLettere(double importo, bool barraZeri, bool spaziato);
QString ImportoInLettere(Fixed importo, bool barraZeri, bool spaziato);

// "primo" .. "decimo", then "Undicesimo", "Ventunesimo", ...; empty below 1.
QString NumeroOrdinale(int numero);

// "1.234,50" with the given decimals, "€ 1.234,50" with conSimbolo; empty for zero.
QString ImportoInEuro(double importo, int decimali, bool conSimbolo);
QString ImportoInEuro(Fixed importo, int decimali, bool conSimbolo);

// "1.234,50": the amount with its own decimals and thousands separators; "0,00" for zero.
QString FormattaImporto(Fixed importo);

// Amount times a whole number, and divided by one with halves away from zero (cents kept).
Fixed MoltiplicaImporto(const Fixed &importo, qint64 fattore);
Fixed DividiImporto(const Fixed &importo, qint64 divisore);
// a x b / c in whole units, halves away from zero, without overflow in between; c > 0.
int64_t Proporzione(int64_t a, int64_t b, int64_t c);

// Empty for zero, else up to 15 significant digits with a decimal comma, no trailing zeros and
// no thousands separators ("1234,5").
QString NumeroOVuoto(double numero);

// The decimal text of the number with "0" put in front until it is `lunghezza` long.
QString RiempiZeri(int64_t numero, int lunghezza);

// The program-wide currency text contract texts put in front of amounts: "€" or "Euro".
QString SimboloEuro();
// Sets it from "OPZIONI.CDS" of the program-data folder: "Euro" when its field STAMPAEUROESTESO
// is true, else "€". Throws the packet reader's or the dataset's error when the table or the
// field is missing (the options upgrade adds the field first).
void ImpostaSimboloEuro();
// "Euro" when esteso, else "€".
void ImpostaSimboloEuro(bool esteso);

} // namespace qv
