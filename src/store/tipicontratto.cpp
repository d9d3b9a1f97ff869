#include "store/tipicontratto.h"

namespace qv
{

const std::array<TipoContratto, 12> &TipiContratto()
{
    static const std::array<TipoContratto, 12> tipi = {{
        {1, u"LOCAZIONE AD USO ABITATIVO", u"01 - ABITATIVO.XML", u"Locazione ad uso abitativo"},
        {2, u"LOCAZIONE AD USO ABITATIVO AGEVOLATA", u"02 - ABITATIVO AGEVOLATO.XML",
         u"Locazione ad uso abitativo (agevolata)"},
        {3, u"LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA", u"03 - ABITATIVO TRANSITORIO.XML",
         u"Locazione ad uso abitativo (di natura transitoria)"},
        {4, u"LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA PER STUDENTI", u"04 - ABITATIVO STUDENTI.XML",
         u"Locazione ad uso abitativo (di natura transitoria per studenti)"},
        {5, u"LOCAZIONE DI POSTO AUTO O BOX", u"05 - AUTORIMESSA.XML",
         u"Locazione di posto auto o autorimessa"},
        {6, u"LOCAZIONE PER FINALITA' TURISTICHE", u"06 - TURISTICO.XML",
         u"Locazione per finalità turistiche"},
        {7, u"LOCAZIONE AD USO DIVERSO DALL'ABITATIVO", u"07 - NON ABITATIVO.XML",
         u"Locazione di immobile non abitativo"},
        {8, u"LOCAZIONE DI IMMOBILE STRUMENTALE", u"08 - STRUMENTALE.XML",
         u"Locazione di immobile strumentale"},
        {9, u"AFFITTO DI FONDO RUSTICO", u"09 - FONDO RUSTICO.XML", u"Affitto di fondo rustico"},
        {10, u"COMODATO D'USO GRATUITO", u"10 - COMODATO GRATUITO.XML", u"Comodato d'uso gratuito"},
        {14, u"AFFITTO DI TERRENI ED AREE EDIFICABILI, CAVE E TORBIERE", u"14 - TERRENO NON EDIFICABILE.XML",
         u"Affitto di terreni ed aree edificabili, cave e torbiere"},
        {15, u"AFFITTO DI TERRENI DESTINATI A PARCHEGGIO", u"15 - TERRENO PARCHEGGIO.XML",
         u"Affitto di terreni edificabili e non edificabili destinati a parcheggio"},
    }};
    return tipi;
}

int IndiceTipoContratto(const QString &tipoContratto)
{
    const auto &tipi = TipiContratto();
    for (size_t i = 0; i < tipi.size(); ++i)
        if (tipoContratto == QString::fromUtf16(tipi[i].tipo))
            return int(i);
    return -1;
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
    const int i = IndiceCodiceNuovaPratica(codice);
    return i < 0 ? nullptr : &TipiContratto()[size_t(i)];
}

} // namespace qv
