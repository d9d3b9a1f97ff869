#pragma once
// The guarantee given by third parties (DATI) and the number of documents attached to the
// current fulfilment (CRONOLOGIA): two small dialogs whose controls edit the editor's records in
// place. "OK" posts the record and writes its packet into the working folder at once;
// "Annulla" only closes, what was typed staying in the record.
#include <functional>

namespace qv
{

class ClientDataSet;
class Pratica;

// "Dati garanzia prestata da terzi" on the pratica's general data.
void InserisciDatiGaranzia(Pratica &p);
// "Numero allegati" on the current fulfilment; nothing without one.
void InserisciNumeroAllegati(Pratica &p);

// After the guarantee dialog: a PAC ("3", "4") makes the contract liable to stamp duty, and the
// user is reminded to count its pages. True when the rule applied.
bool RegolaPAC(Pratica &p);

// "OK" of either dialog: posts the dataset and saves its packet; a failure to write is told to
// the user (the record keeps the values, saved with the pratica). False then.
bool ConfermaPacchetto(Pratica &p, ClientDataSet &ds);

// The windows the program installs at start; without them the dialogs are reported as not
// available.
using FinestraPacchetto = std::function<void(Pratica &)>;
void InstallaFinestraDatiGaranzia(FinestraPacchetto finestra);
void InstallaFinestraNumeroAllegati(FinestraPacchetto finestra);

} // namespace qv
