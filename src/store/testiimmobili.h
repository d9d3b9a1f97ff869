#pragma once
// The sentences of a property's packed texts, as the properties grid shows them and the
// contract texts use them: its merged parcels (GRAFFATITESTO) and its ownership shares
// (QUOTETESTO).
#include <QString>

namespace qv
{

class ClientDataSet;
class Pratica;

// "graffato al mappale foglio 12/345 sub. 6", "graffato ai mappali 345, 346 e foglio 12/347";
// empty without parcels.
QString FormattaGraffati(const QString &cGraffati);

// One line per share: the lessor's name and, when the share has a percentage, the percentage
// as written in brackets ("ROSSI MARIO (50,00%)"). A share of "0" or of a party the pratica no
// longer has leaves its line empty. The parties are read on a cursor of their own.
QString FormattaQuotePossesso(Pratica &p, const QString &cQuote);

// A party's name as lists show it: surname (or company name), a blank and the first name; a
// company has no blank after its name.
QString NominativoSoggetto(const ClientDataSet &soggetti);

} // namespace qv
