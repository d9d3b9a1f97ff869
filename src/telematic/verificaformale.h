#pragma once
// The formal check of a pratica before an official form is printed or an RLI file goes on: the
// data of one fulfilment that are missing or malformed, as the two parallel lists of the
// missing-data report. When it finds something the user chooses to go on or to stop, and a stop
// prints the findings. A pratica whose DATI AUTOVERIFICA is set is never checked.
#include "telematic/datimancanti.h"

#include <optional>

namespace qv
{

class Pratica;

// The id the print commands pass for a pratica without fulfilments.
inline constexpr qint64 kNessunAdempimento = 0;

// The findings for the fulfilment with that IDUNICO, in the order parties, properties, contract,
// payment, later fulfilment, telematic data; telematico adds the checks of a telematic filing
// and obbligoAllegati the line of the missing signed contract. Read on private cursors: the
// editor's current rows, indexes, ranges and modified flag stay as they are, and no file is
// written. For kNessunAdempimento only the lines that need no fulfilment are checked; nullopt
// when the pratica holds no fulfilment with the id.
std::optional<DatiMancanti> EseguiVerificaFormale(Pratica &pratica, qint64 idAdempimento, bool telematico,
                                                  bool obbligoAllegati);

// The check with its dialog: true when the caller must stop. False at once for an exempt
// pratica, false when nothing was found or the user chose "Prosegui"; on "Interrompi" the
// findings are printed and opened, and the result is true. A fulfilment that the pratica does
// not hold is told to the user and stops the caller.
bool VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento, bool telematico, bool obbligoAllegati);

QString MessaggioAdempimentoNonPresente();

} // namespace qv
