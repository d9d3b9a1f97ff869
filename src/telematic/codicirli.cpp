#include "telematic/codicirli.h"

#include "platform/clientdataset.h"
#include "store/interrogazionipratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

namespace qv
{

bool TraCodici(const QString &codice, std::initializer_list<const char *> codici)
{
    for (const char *c : codici)
        if (codice == QLatin1String(c))
            return true;
    return false;
}

QString CodiceTipologiaAdempimento(const QString &tipoAdempimento)
{
    // By the position in the fixed list of kinds.
    static const char *const codici[] = {"", "", "1", "2", "2", "1", "3", "3", "4", "5", "6", "7", "8"};
    static_assert(std::size(codici) == std::tuple_size_v<std::decay_t<decltype(TipiAdempimento())>>);
    const int i = IndiceTipoAdempimento(tipoAdempimento);
    return i < 0 ? QString() : QString::fromLatin1(codici[i]);
}

QString CodiceOpzioneCedolare(const QString &idLocatoriCS)
{
    bool optano = false;
    bool nonOptano = false;
    for (const SceltaCedolareLocatore &s : ScomponiListaLocatoriCS(idLocatoriCS))
        (s.scelta == u'S' ? optano : nonOptano) = true;
    if (optano && nonOptano)
        return QStringLiteral("2");
    return nonOptano ? QStringLiteral("3") : QStringLiteral("1");
}

bool CedolareNegozio2019(Pratica &p)
{
    if (CodiceTipologiaRLI(p) != QLatin1String("S1") ||
        p.ClientDataSetDATI.value(QStringLiteral("DATASTIPULA")).toDate().year() != 2019)
        return false;
    p.ClientDataSetIMMOBILI.checkBrowseMode();
    auto immobili = p.ClientDataSetIMMOBILI.clone(false);
    for (immobili->first(); !immobili->eof(); immobili->next())
        if (immobili->value(QStringLiteral("CATEGORIA")).toString().trimmed() == QLatin1String("C/1") &&
            immobili->value(QStringLiteral("TIPOLOGIAIMMOBILE")).toString().trimmed() == QLatin1String("1"))
            return true;
    return false;
}

QString TipoRegistrazioneTelematica(Pratica &p)
{
    if (CedolareSeccaTotale(p))
        return QStringLiteral("2");
    return EsisteLocatoreConCedolare(p) ? QStringLiteral("3") : QStringLiteral("1");
}

} // namespace qv
