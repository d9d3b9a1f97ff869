#include "store/tipicontratto.h"

namespace qv
{

int IndiceTipoContratto(const QString &tipoContratto)
{
    const auto &tipi = TipiContratto();
    for (size_t i = 0; i < tipi.size(); ++i)
        if (tipoContratto == QString::fromUtf16(tipi[i].tipo))
            return int(i);
    return -1;
}

Contratto ContrattoDi(const QString &tipoContratto)
{
    return Contratto(IndiceTipoContratto(tipoContratto));
}

int IndiceCodiceNuovaPratica(int codice)
{
    if (codice >= 1 && codice <= 10)
        return codice - 1;
    if (codice == 14 || codice == 15)
        return codice - 4;
    return -1;
}

const TipoContratto *TipoCodiceNuovaPratica(int codice)
{
    return VoceTipoContratto(Contratto(IndiceCodiceNuovaPratica(codice)));
}

} // namespace qv
