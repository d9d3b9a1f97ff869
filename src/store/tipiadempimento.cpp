#include "store/tipiadempimento.h"

namespace qv
{

const std::array<TipoAdempimento, 13> &TipiAdempimento()
{
    using F = FamigliaAdempimento;
    static const std::array<TipoAdempimento, 13> tipi = {{
        {u"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", u"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         F::UnicaSoluzione, u"1500"},
        {u"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
         u"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", F::PrimaAnnualita, u"1500"},
        {u"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", u"ANNUALITA' SUCCESSIVA (STIPULA)",
         F::AnnualitaSuccessiva, u"1501"},
        {u"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", u"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
         F::UnicaSoluzione, u"1504"},
        {u"PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
         u"PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", F::PrimaAnnualita, u"1504"},
        {u"PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", u"ANNUALITA' SUCCESSIVA (PROROGA)",
         F::AnnualitaSuccessiva, u"1501"},
        {u"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", u"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO",
         F::Cessione, u"1502"},
        {u"CESSIONE DEL CONTRATTO CON CORRISPETTIVO", u"CESSIONE DEL CONTRATTO CON CORRISPETTIVO",
         F::Cessione, u"1502"},
        {u"RISOLUZIONE DEL CONTRATTO", u"RISOLUZIONE DEL CONTRATTO", F::Risoluzione, u"1503"},
        {u"CONGUAGLIO DI IMPOSTA", u"CONGUAGLIO DI IMPOSTA", F::Conguaglio, u""},
        {u"SUBENTRO", u"SUBENTRO", F::Subentro, u""},
        {u"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO", u"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO",
         F::Risoluzione, u"1503"},
        {u"RINEGOZIAZIONE DEL CANONE", u"RINEGOZIAZIONE DEL CANONE", F::Rinegoziazione, u""},
    }};
    return tipi;
}

int IndiceTipoAdempimento(const QString &tipoAdempimento)
{
    const auto &tipi = TipiAdempimento();
    for (size_t i = 0; i < tipi.size(); ++i)
        if (tipoAdempimento == QString::fromUtf16(tipi[i].testo))
            return int(i);
    return -1;
}

QString TestoTipoAdempimento(int indice)
{
    if (indice < 0 || indice >= int(TipiAdempimento().size()))
        return {};
    return QString::fromUtf16(TipiAdempimento()[size_t(indice)].testo);
}

FamigliaAdempimento FamigliaTipoAdempimento(int indice)
{
    if (indice < 0 || indice >= int(TipiAdempimento().size()))
        return FamigliaAdempimento::Nessuna;
    return TipiAdempimento()[size_t(indice)].famiglia;
}

QString CodiceTributoAdempimento(int indice, const QString &tipoContratto)
{
    if (indice < 0 || indice >= int(TipiAdempimento().size()))
        return {};
    if ((indice == 0 || indice == 1) && tipoContratto == QStringLiteral("COMODATO D'USO GRATUITO"))
        return QStringLiteral("109T");
    return QString::fromUtf16(TipiAdempimento()[size_t(indice)].codiceTributo);
}

bool IsStipula(const QString &tipoAdempimento)
{
    return tipoAdempimento.contains(QStringLiteral("STIPULA"));
}

bool IsProroga(const QString &tipoAdempimento)
{
    return tipoAdempimento.contains(QStringLiteral("PROROGA"));
}

bool IsAnnuale(const QString &tipoAdempimento)
{
    return tipoAdempimento.contains(QStringLiteral("ANNUALE"));
}

bool IsCanoneVigente(const QString &tipoAdempimento)
{
    return IsStipula(tipoAdempimento) || IsProroga(tipoAdempimento) ||
           tipoAdempimento == TestoTipoAdempimento(12);
}

} // namespace qv
