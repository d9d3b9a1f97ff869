#pragma once
// Whether the properties of a pratica fit the flat-rate option ("cedolare secca"), and the
// kind of the older telematic registration that follows from the parties' choices.
#include <QString>

namespace qv
{

class Pratica;
struct TipoRegistrazioneTelematica;

// A cadastral category of a dwelling: group A other than A/10 (offices). The slash and blanks
// do not count, so "A/2", "A2" and "a / 2" are the same category.
bool CategoriaAbitativa(const QString &categoria);
// A category of the appurtenances that may follow a dwelling under the option: C/2, C/6, C/7.
bool CategoriaPertinenza(const QString &categoria);

// True when the properties do not fit the flat-rate option: more than four units (alone
// reported), a category that is neither a dwelling nor an appurtenance, a property without
// cadastral income, or more than one dwelling. The reasons are appended to cMessaggio.
bool IncongruenzaImmobiliCedolareSecca(Pratica &p, QString &cMessaggio);

// 0 no lessors; 2 no lessor opts for the flat rate; 3 some do and some do not; with every lessor
// opting: 4 more than three lessors, 5 more than three tenants, 6 properties that do not fit
// (reasons in the message), 1 otherwise.
TipoRegistrazioneTelematica GiveMeTipoRegistrazioneTelematica(Pratica &p);

} // namespace qv
