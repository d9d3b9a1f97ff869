#pragma once
// The twelve contract types of a pratica and the codes of the new-pratica commands.
#include <QString>

#include <array>

namespace qv
{

struct TipoContratto {
    int codice;              // CodiceNuovaPratica of its new-pratica command
    const char16_t *tipo;    // the TIPOCONTRATTO text of DATI
    const char16_t *modello; // contract model file in the CONTRATTI folder of the program data
    const char16_t *comando; // caption of the new-pratica command
};

// The types in their fixed order: the position is IndiceTipoContratto.
const std::array<TipoContratto, 12> &TipiContratto();

// Position of a TIPOCONTRATTO text in the list; -1 for a text that is none of them.
int IndiceTipoContratto(const QString &tipoContratto);

// Index chosen by a CodiceNuovaPratica (1-10 give code - 1, 14 and 15 give code - 4); -1 for a
// code that stands for no command.
int IndiceCodiceNuovaPratica(int codice);

// The type of a CodiceNuovaPratica, nullptr for an unknown code.
const TipoContratto *TipoCodiceNuovaPratica(int codice);

} // namespace qv
