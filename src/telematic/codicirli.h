#pragma once
// The codes of the RLI model derived from a fulfilment and its pratica: the kind of a later
// fulfilment, the lessors' flat-rate option, and the two predicates of the flat-rate regime
// that the RLI window and the writer share.
#include <QString>

#include <initializer_list>

namespace qv
{

class Pratica;

// The code is one of those listed.
bool TraCodici(const QString &codice, std::initializer_list<const char *> codici);

// "1" to "8" for the kinds of later fulfilment; empty for the two first registrations and for a
// text that is no fulfilment kind.
QString CodiceTipologiaAdempimento(const QString &tipoAdempimento);
// From the lessors' choices of IDLOCATORICS: "2" when some opt for the flat-rate tax and some
// do not, "3" when none opts, "1" when all opt or there is no choice.
QString CodiceOpzioneCedolare(const QString &idLocatoriCS);

// The flat-rate tax of a shop let in 2019: a property of category C/1 and kind "1", contract
// code "S1", stipula in 2019.
bool CedolareNegozio2019(Pratica &p);
// The flat-rate regime of a prorogation: "2" when every lessor opts for the tax over the whole
// cadastral income, else "3" when some lessor opts, else "1".
QString TipoRegistrazioneTelematica(Pratica &p);

} // namespace qv
