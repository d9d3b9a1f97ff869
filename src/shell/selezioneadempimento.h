#pragma once
// Choosing the kind of a new fulfilment, or changing the kind of the current one: the logic
// of the kind dialog. The dialog shows DidascalieTipiAdempimento under
// TitoloSelezioneAdempimento and calls ConfermaTipoAdempimento on "Conferma" (or a double
// click), closing only when it returns true; "Chiudi" closes with false.
#include <QString>
#include <QStringList>

#include <functional>

namespace qv
{

class Pratica;

// The thirteen list captions, in IndiceTipoAdempimento order.
QStringList DidascalieTipiAdempimento();
// "Selezione tipologia di adempimento", or "Modifica tipologia di adempimento" for a default
// index below 0 (changing the kind of the current fulfilment, nothing preselected).
QString TitoloSelezioneAdempimento(int indicePredefinito);
// The list row preselected: the default index, -1 when retyping.
int RigaPreselezionata(int indicePredefinito);

// "Conferma" with list row `riga` (-1: none selected). With a default index 0..12 appends a
// fulfilment of the chosen kind with its defaults; below 0 retypes the current one. A choice
// the contract refuses is told to the user and changes nothing. True when the dialog closes.
bool ConfermaTipoAdempimento(Pratica &p, int indicePredefinito, int riga);

// The whole dialog: the window installed below, or without one the user-interaction service's
// list choice, asking again after a refused choice. False when the user closes it.
bool SelezionaTipoAdempimento(Pratica &p, int indicePredefinito);

// The kind window the program installs at start (tests keep the list choice); an empty
// function uninstalls it.
using FinestraTipoAdempimento = std::function<bool(Pratica &, int indicePredefinito)>;
void InstallaFinestraTipoAdempimento(FinestraTipoAdempimento finestra);

} // namespace qv
