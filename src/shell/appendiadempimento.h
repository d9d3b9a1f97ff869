#pragma once
// Appending a fulfilment to the chronology: the kind proposed from the last fulfilment, the
// kind dialog, then the new record's prorogation end, carried-over taxable amount, previous
// period, late-payment reference date and the tax computation.
#include "store/tipiadempimento.h"

#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// The kind proposed after a last fulfilment of kind `ultimo` (Nessuno: none or an unknown kind);
// `descrizioneScadenza` is DATI NEXTSCADENZADESC.
Adempimento PropostaTipoAdempimento(Adempimento ultimo, const QString &descrizioneScadenza);
// The proposal for the pratica: a one-off registration on an empty chronology, else from its
// last fulfilment.
Adempimento PropostaTipoAdempimento(Pratica &p);

struct OpzioniAppendiAdempimento {
    // The kind dialog: receives the proposed kind's position, true when a fulfilment was appended.
    // SelezionaTipoAdempimento when empty.
    std::function<bool(Pratica &, int)> selezionaTipo;
    // The late-payment dialog in its due-date mode, for a new fulfilment without a next
    // deadline; the installed one (CalcolaRavvedimentoOperoso) when empty, and nothing is asked
    // while none is installed.
    std::function<void(Pratica &)> chiediScadenza;
};

// Appends a fulfilment (the editor's append and insert commands on the fulfilments grid).
// False when the user cancelled the kind dialog; the chronology is then unchanged. The caller
// rebuilds the page layout afterwards, as after every change of a fulfilment.
bool AppendiAdempimento(Pratica &p, const OpzioniAppendiAdempimento &opzioni = {});

} // namespace qv
