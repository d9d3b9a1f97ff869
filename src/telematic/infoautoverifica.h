#pragma once
// The question after a formal check that found something: go on ("Prosegui") or stop
// ("Interrompi") and print the findings. Its check box exempts the pratica from every later check
// (DATI AUTOVERIFICA); the choice is posted at once, so that it is saved with the pratica.
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// The logic of the dialog; the window shows it and calls it.
class InfoAutoVerifica
{
public:
    explicit InfoAutoVerifica(Pratica &pratica) : fPraticaForm(pratica) {}

    static QString Titolo();     // "Attenzione"
    static QString Avviso();     // what the check found, in general words
    static QString Istruzioni(); // what the two buttons do
    static QString DidascaliaEsenzione();

    // The exemption as the pratica holds it now.
    bool AutoVerifica() const;
    // The check box clicked: writes and posts DATI AUTOVERIFICA. False when the record refused it
    // (the user was told); the pratica keeps what it held.
    bool ImpostaAutoVerifica(bool esente);

    void Prosegui() { lResult = false; }
    void Interrompi() { lResult = true; }

    Pratica &fPraticaForm;
    bool lResult = false; // true: the user stopped; false also when the window is just closed
};

// Shows the question for the pratica: true on "Interrompi". Without an installed window the
// user-interaction service asks it as a message with the same two buttons.
bool ChiediProseguiVerifica(Pratica &pratica);

// The window the program installs at start; an empty function uninstalls it.
using FinestraInfoAutoVerifica = std::function<bool(Pratica &)>;
void InstallaFinestraInfoAutoVerifica(FinestraInfoAutoVerifica finestra);

} // namespace qv
