#pragma once
// Italian date conversions: month names, dates in words, fixed-format date strings and the
// months between two dates. A missing date is an invalid QDate; dates on or before 30/12/1899
// (the day number 0 of stored dates) count as no date where a routine says so.
#include <QDate>
#include <QString>

namespace qv
{

// Reads a date written as the program writes them, day first: "05/03/2021", "5/3/2021",
// "5/3/21" (two-digit years fall within 50 years of today) or "5/3" (this year). Blanks around
// it are ignored; anything else, or a day that does not exist, gives an invalid date.
QDate ConvertiData(const QString &testo);
bool IsData(const QString &testo);

// "gennaio" .. "dicembre" for 1..12; any other number gives `altrimenti` back unchanged.
QString NomeMese(int mese, const QString &altrimenti = QString());

// "1° marzo 2021", "12 gennaio 2021"; empty for no date.
QString DataEstesa(const QDate &data);
// "05032021" and "2021.03.05"; empty for no date.
QString DataGiornoMeseAnno(const QDate &data);
QString DataAnnoMeseGiorno(const QDate &data);

// Whole months between two dates in either order, both end days counted, a remainder of more
// than 15 days counting as one more month. A missing date counts as 30/12/1899.
int MesiTraDate(const QDate &da, const QDate &a);
int AnniTraDate(const QDate &da, const QDate &a);

// A date a computation counts with is given: valid and after 30/12/1899, which stored files
// write for "no date" and which the counts above would take as a date.
bool DataPresente(const QDate &d);
// What the user is told when a computation stops for a missing date: "Impossibile <calcolo>:
// manca <data>." (calcolo: "calcolare le imposte"; data: "la data di inizio del contratto
// ("Dal giorno")").
QString MessaggioDataMancante(const QString &calcolo, const QString &data);
// The contract's dates as those messages name them.
QString TestoDataInizioContratto();
QString TestoDataFineContratto();

} // namespace qv
