#pragma once
// The yearly rents of a lease whose rent changes from year to year (DATI RLICASIPARTICOLARI "1"
// or "3"), in CANONEANNUALITA1 to CANONEANNUALITA9: of DATI for the contract, of the current
// fulfilment for a prorogation. The dialog binds its nine edits to those fields, so that the user
// types into the pratica's own record; its "OK" is ConfermaCanoniVariabili.
#include "platform/value.h"

#include <QString>

#include <functional>

namespace qv
{

class ClientDataSet;
class Pratica;

// The record the rents are typed into: DATI (registration) or the current fulfilment.
ClientDataSet &DatiCanoniVariabili(Pratica &p, bool registrazione);

struct EsitoCanoniVariabili {
    Fixed canone;     // what the editor stores as the rent
    Fixed imponibile; // the taxable amount
};

// "OK": as many annuities with a rent above 0 as the contract (registration) or the
// prorogation lasts years. With code "1" the rent is that of the first annuity, a twelfth of it
// for a monthly rent, and the taxable amount the first annuity's; with any other code both are
// the sum of the nine. False with the message for the user, and the dialog stays open, on a
// different count, a negative rent or a missing date.
bool ConfermaCanoniVariabili(Pratica &p, const QString &codice, bool registrazione,
                             EsitoCanoniVariabili &esito, QString *messaggio);

// The dialog the program installs at start: true after "OK" with its outcome, false after
// "Annulla" or closing it.
using FinestraCanoniVariabili =
    std::function<bool(Pratica &, const QString &codice, bool registrazione, EsitoCanoniVariabili &esito)>;
void InstallaFinestraCanoniVariabili(FinestraCanoniVariabili finestra);

// The dialog on the pratica: the rent to store, 0 when the user cancels (the rents typed stay in
// the record, posted). The taxable amount goes in and comes back, changed only by "OK".
Fixed InserisciCanoniVariabili(Pratica &p, const QString &codice, bool registrazione, Fixed &imponibile);

} // namespace qv
