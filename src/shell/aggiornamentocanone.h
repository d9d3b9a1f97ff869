#pragma once
// The rent buttons of the pratica editor: each opens its dialog on the pratica, writes what it
// returned and computes the current fulfilment again. True when something was written (the
// editor then lays the fulfilment page out again).
namespace qv
{

class Pratica;

// "Canoni variabili" of the general data: the rent returned above 0 becomes DATI CANONE.
bool ApplicaCanoniVariabiliContratto(Pratica &p);
// "Applica aggiornamento canone" / "Imposta canoni variabili": under variable rents (DATI
// RLICASIPARTICOLARI "1" or "3") a prorogation one-off or first-year takes the rents of its
// record (CANONEADEMPIMENTO and IMPONIBILE); any other fulfilment opens the renegotiation.
bool ApplicaAggiornamentoCanone(Pratica &p);
// "Applica aggiornamento ISTAT": a revalued rent above 0 becomes the fulfilment's IMPONIBILE.
bool ApplicaAggiornamentoIstat(Pratica &p);

} // namespace qv
