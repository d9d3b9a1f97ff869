#pragma once
// The twelve contract types of a pratica and the codes of the new-pratica commands.
#include <QString>

#include <array>

namespace qv
{

// A contract type by its stored number: its position in the list (IndiceTipoContratto).
enum class Contratto : int {
    Nessuno = -1, // a text outside the list
    Abitativo,
    AbitativoAgevolato,
    AbitativoTransitorio,
    AbitativoStudenti,
    Autorimessa,
    Turistico,
    NonAbitativo,
    Strumentale,
    FondoRustico,
    Comodato,
    Terreni, // building land, quarries and peat bogs
    TerreniParcheggio,
};

struct TipoContratto {
    int codice;              // CodiceNuovaPratica of its new-pratica command
    const char16_t *tipo;    // the TIPOCONTRATTO text of DATI
    const char16_t *modello; // contract model file in the CONTRATTI folder of the program data
    const char16_t *comando; // caption of the new-pratica command
};

// The types in their fixed order: the position is IndiceTipoContratto.
inline constexpr std::array<TipoContratto, 12> kTipiContratto = {{
    {1, u"LOCAZIONE AD USO ABITATIVO", u"01 - ABITATIVO.XML", u"Locazione ad uso abitativo"},
    {2, u"LOCAZIONE AD USO ABITATIVO AGEVOLATA", u"02 - ABITATIVO AGEVOLATO.XML",
     u"Locazione ad uso abitativo (agevolata)"},
    {3, u"LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA", u"03 - ABITATIVO TRANSITORIO.XML",
     u"Locazione ad uso abitativo (di natura transitoria)"},
    {4, u"LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA PER STUDENTI", u"04 - ABITATIVO STUDENTI.XML",
     u"Locazione ad uso abitativo (di natura transitoria per studenti)"},
    {5, u"LOCAZIONE DI POSTO AUTO O BOX", u"05 - AUTORIMESSA.XML", u"Locazione di posto auto o autorimessa"},
    {6, u"LOCAZIONE PER FINALITA' TURISTICHE", u"06 - TURISTICO.XML", u"Locazione per finalità turistiche"},
    {7, u"LOCAZIONE AD USO DIVERSO DALL'ABITATIVO", u"07 - NON ABITATIVO.XML",
     u"Locazione di immobile non abitativo"},
    {8, u"LOCAZIONE DI IMMOBILE STRUMENTALE", u"08 - STRUMENTALE.XML", u"Locazione di immobile strumentale"},
    {9, u"AFFITTO DI FONDO RUSTICO", u"09 - FONDO RUSTICO.XML", u"Affitto di fondo rustico"},
    {10, u"COMODATO D'USO GRATUITO", u"10 - COMODATO GRATUITO.XML", u"Comodato d'uso gratuito"},
    {14, u"AFFITTO DI TERRENI ED AREE EDIFICABILI, CAVE E TORBIERE", u"14 - TERRENO NON EDIFICABILE.XML",
     u"Affitto di terreni ed aree edificabili, cave e torbiere"},
    {15, u"AFFITTO DI TERRENI DESTINATI A PARCHEGGIO", u"15 - TERRENO PARCHEGGIO.XML",
     u"Affitto di terreni edificabili e non edificabili destinati a parcheggio"},
}};
static_assert(int(Contratto::TerreniParcheggio) + 1 == int(kTipiContratto.size()));

inline const std::array<TipoContratto, 12> &TipiContratto()
{
    return kTipiContratto;
}

// Position of a TIPOCONTRATTO text in the list; -1 for a text that is none of them.
int IndiceTipoContratto(const QString &tipoContratto);
// The type of a TIPOCONTRATTO text; Nessuno for a text that is none of them.
Contratto ContrattoDi(const QString &tipoContratto);
// The entry of a type; nullptr for Nessuno.
constexpr const TipoContratto *VoceTipoContratto(Contratto c)
{
    const int i = int(c);
    return i < 0 || i >= int(kTipiContratto.size()) ? nullptr : &kTipiContratto[size_t(i)];
}

// The years a contract renews itself for when it is prorogued by law; 0 for the types that
// take the length of the contract period.
constexpr int AnniRinnovo(Contratto c)
{
    switch (c) {
    case Contratto::Abitativo:
        return 4;
    case Contratto::AbitativoAgevolato:
        return 2;
    case Contratto::NonAbitativo:
    case Contratto::Strumentale:
        return 6;
    default:
        return 0;
    }
}

// Index chosen by a CodiceNuovaPratica (1-10 give code - 1, 14 and 15 give code - 4); -1 for a
// code that stands for no command.
int IndiceCodiceNuovaPratica(int codice);

// The type of a CodiceNuovaPratica, nullptr for an unknown code.
const TipoContratto *TipoCodiceNuovaPratica(int codice);

} // namespace qv
