#pragma once
// The thirteen fulfilment kinds of CRONOLOGIA, in their fixed order, with the families the
// computations, layouts and filings derive from them.
#include <QString>

#include <array>
#include <initializer_list>

namespace qv
{

// A kind by its stored number: its position in the list (IndiceTipoAdempimento).
enum class Adempimento : int {
    Nessuno = -1, // a text outside the list
    StipulaUnicaSoluzione,
    StipulaPrimaAnnualita,
    StipulaAnnualitaSuccessive,
    ProrogaUnicaSoluzione,
    ProrogaPrimaAnnualita,
    ProrogaAnnualitaSuccessive,
    CessioneSenzaCorrispettivo,
    CessioneConCorrispettivo,
    Risoluzione,
    Conguaglio,
    Subentro,
    RisoluzioneConCorrispettivo,
    Rinegoziazione,
};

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
inline constexpr std::array<TipoAdempimento, 13> kTipiAdempimento = {{
    {u"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", u"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
     FamigliaAdempimento::UnicaSoluzione, u"1500"},
    {u"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", u"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
     FamigliaAdempimento::PrimaAnnualita, u"1500"},
    {u"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", u"ANNUALITA' SUCCESSIVA (STIPULA)",
     FamigliaAdempimento::AnnualitaSuccessiva, u"1501"},
    {u"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", u"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
     FamigliaAdempimento::UnicaSoluzione, u"1504"},
    {u"PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", u"PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
     FamigliaAdempimento::PrimaAnnualita, u"1504"},
    {u"PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", u"ANNUALITA' SUCCESSIVA (PROROGA)",
     FamigliaAdempimento::AnnualitaSuccessiva, u"1501"},
    {u"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", u"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO",
     FamigliaAdempimento::Cessione, u"1502"},
    {u"CESSIONE DEL CONTRATTO CON CORRISPETTIVO", u"CESSIONE DEL CONTRATTO CON CORRISPETTIVO",
     FamigliaAdempimento::Cessione, u"1502"},
    {u"RISOLUZIONE DEL CONTRATTO", u"RISOLUZIONE DEL CONTRATTO", FamigliaAdempimento::Risoluzione, u"1503"},
    {u"CONGUAGLIO DI IMPOSTA", u"CONGUAGLIO DI IMPOSTA", FamigliaAdempimento::Conguaglio, u""},
    {u"SUBENTRO", u"SUBENTRO", FamigliaAdempimento::Subentro, u""},
    {u"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO", u"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO",
     FamigliaAdempimento::Risoluzione, u"1503"},
    {u"RINEGOZIAZIONE DEL CANONE", u"RINEGOZIAZIONE DEL CANONE", FamigliaAdempimento::Rinegoziazione, u""},
}};
static_assert(int(Adempimento::Rinegoziazione) + 1 == int(kTipiAdempimento.size()));

inline const std::array<TipoAdempimento, 13> &TipiAdempimento()
{
    return kTipiAdempimento;
}

// Position of a stored text in the list; -1 for a text that is none of them.
int IndiceTipoAdempimento(const QString &tipoAdempimento);
// The kind of a stored text; Nessuno for a text that is none of them.
Adempimento AdempimentoDi(const QString &tipoAdempimento);
// The stored text of a kind; empty for Nessuno (or a number outside the list).
QString TestoTipoAdempimento(Adempimento a);

constexpr FamigliaAdempimento FamigliaTipoAdempimento(Adempimento a)
{
    const int i = int(a);
    return i < 0 || i >= int(kTipiAdempimento.size()) ? FamigliaAdempimento::Nessuna
                                                      : kTipiAdempimento[size_t(i)].famiglia;
}
// Whether a kind belongs to one of the families.
constexpr bool InFamiglie(Adempimento a, std::initializer_list<FamigliaAdempimento> famiglie)
{
    for (FamigliaAdempimento f : famiglie)
        if (FamigliaTipoAdempimento(a) == f)
            return true;
    return false;
}
// The families paid on the rent: registrations and prorogations, one-off or yearly.
constexpr bool SulCanone(Adempimento a)
{
    using F = FamigliaAdempimento;
    return InFamiglie(a, {F::UnicaSoluzione, F::PrimaAnnualita, F::AnnualitaSuccessiva});
}

// The registration-tax code of a kind for a contract type: a loan for use registers under
// "109T"; empty for the kinds that write none and for Nessuno.
QString CodiceTributoAdempimento(Adempimento a, const QString &tipoContratto);

// Families by substring, as the rest of the program tests them on the stored text.
bool IsStipula(const QString &tipoAdempimento); // 0..2
bool IsProroga(const QString &tipoAdempimento); // 3..5
bool IsAnnuale(const QString &tipoAdempimento); // 1, 2, 4, 5
// Registrations, prorogations and renegotiations: their CANONEADEMPIMENTO is the rent in force.
bool IsCanoneVigente(const QString &tipoAdempimento);

// The same on a kind of the list (a text outside it is none of them).
constexpr bool IsCanoneVigente(Adempimento a)
{
    return SulCanone(a) || a == Adempimento::Rinegoziazione;
}

} // namespace qv
