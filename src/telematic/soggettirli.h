#pragma once
// The parties of the RLI file (loc:Soggetti): the lessors and tenants of the contract, four of
// each a module, or the successor alone. What the properties and relations need later stays in
// the context: the lessors written with their numbers, the transferors and transferees.
#include "telematic/contestorli.h"
#include "telematic/xmlrli.h"

namespace qv
{

void SezioneSoggetti(ContestoRLI &c, NodoXml &documento);

// A municipality as the file names it: the text before its first "(" without the blanks around
// it; in the province "BZ", a name the Bolzano table lists becomes "ITALIANO .TEDESCO." with
// the German name's stops removed and Ö, Ü, ß written O, U, SS. Not yet cleaned.
QString NomeComuneRLI(ContestoRLI &c, const QString &luogo, const QString &provincia);

// A progressive number: three digits, "001".
QString NumeroProgressivoRLI(int numero);

} // namespace qv
