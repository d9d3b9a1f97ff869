#include "store/tipiadempimento.h"

#include "store/tipicontratto.h"

namespace qv
{

int IndiceTipoAdempimento(const QString &tipoAdempimento)
{
    const auto &tipi = TipiAdempimento();
    for (size_t i = 0; i < tipi.size(); ++i)
        if (tipoAdempimento == QString::fromUtf16(tipi[i].testo))
            return int(i);
    return -1;
}

Adempimento AdempimentoDi(const QString &tipoAdempimento)
{
    return Adempimento(IndiceTipoAdempimento(tipoAdempimento));
}

QString TestoTipoAdempimento(Adempimento a)
{
    const int indice = int(a);
    if (indice < 0 || indice >= int(TipiAdempimento().size()))
        return {};
    return QString::fromUtf16(TipiAdempimento()[size_t(indice)].testo);
}

QString CodiceTributoAdempimento(Adempimento a, const QString &tipoContratto)
{
    const int indice = int(a);
    if (indice < 0 || indice >= int(TipiAdempimento().size()))
        return {};
    if ((a == Adempimento::StipulaUnicaSoluzione || a == Adempimento::StipulaPrimaAnnualita) &&
        ContrattoDi(tipoContratto) == Contratto::Comodato)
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
           tipoAdempimento == TestoTipoAdempimento(Adempimento::Rinegoziazione);
}

} // namespace qv
