#pragma once
// The thirteen fulfilment kinds of CRONOLOGIA, in their fixed order, with the families the
// computations, layouts and filings derive from them.
#include <QString>

#include <array>

namespace qv
{

enum class FamigliaAdempimento {
    Nessuna,             // a text outside the list
    UnicaSoluzione,      // one-off payment
    PrimaAnnualita,      // first yearly payment
    AnnualitaSuccessiva, // later yearly payment
    Cessione,
    Risoluzione,
    Conguaglio, // no computation of its own
    Subentro,
    Rinegoziazione,
};

struct TipoAdempimento {
    const char16_t *testo;      // the stored TIPOADEMPIMENTO
    const char16_t *didascalia; // what the kind list shows at this position
    FamigliaAdempimento famiglia;
    const char16_t *codiceTributo; // registration-tax code written into CODICETRIBUTO1; empty: none
};

// The kinds in their fixed order: the position is IndiceTipoAdempimento.
const std::array<TipoAdempimento, 13> &TipiAdempimento();

// Position of a stored text in the list; -1 for a text that is none of them.
int IndiceTipoAdempimento(const QString &tipoAdempimento);
// The stored text of a position; empty outside 0..12.
QString TestoTipoAdempimento(int indice);
FamigliaAdempimento FamigliaTipoAdempimento(int indice);

// The registration-tax code of a kind for a contract type: a loan for use registers under
// "109T"; empty for the kinds that write none and for an index outside the list.
QString CodiceTributoAdempimento(int indice, const QString &tipoContratto);

// Families by substring, as the rest of the program tests them on the stored text.
bool IsStipula(const QString &tipoAdempimento); // 0..2
bool IsProroga(const QString &tipoAdempimento); // 3..5
bool IsAnnuale(const QString &tipoAdempimento); // 1, 2, 4, 5
// Registrations, prorogations and renegotiations: their CANONEADEMPIMENTO is the rent in force.
bool IsCanoneVigente(const QString &tipoAdempimento);

} // namespace qv
