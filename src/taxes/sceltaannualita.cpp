#include "taxes/sceltaannualita.h"

#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

namespace qv
{

namespace
{

// The record holding the yearly rents: DATI for a registration (read through the editor's own
// cursor, so that rents being typed count), the nearest first yearly prorogation at or before
// the fulfilment for a prorogation. Null when there is none.
struct Fonte {
    std::unique_ptr<ClientDataSet> clone;
    ClientDataSet *ds = nullptr;
};

Fonte fonteCanoni(Pratica &p, int64_t id, bool stipula)
{
    Fonte f;
    if (stipula) {
        if (!p.ClientDataSetDATI.isEmpty())
            f.ds = &p.ClientDataSetDATI;
        return f;
    }
    f.clone = p.ClientDataSetCRONOLOGIA.clone();
    f.clone->setIndexFieldNames(QStringLiteral("DATAADEMPIMENTO;IDUNICO"));
    if (f.clone->locate(QStringLiteral("IDUNICO"), {Value(id)}))
        for (; !f.clone->bof(); f.clone->prior())
            if (f.clone->value(QStringLiteral("TIPOADEMPIMENTO")).toString() ==
                TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita)) {
                f.ds = f.clone.get();
                break;
            }
    return f;
}

FinestraSceltaAnnualita &finestraInstallata()
{
    static FinestraSceltaAnnualita f;
    return f;
}

Fixed canone(ClientDataSet &fonte, int n)
{
    return fonte.value(QStringLiteral("CANONEANNUALITA%1").arg(n)).toFixed(2);
}

} // namespace

bool CanoneAnnualitaVariabile(Pratica &p, int64_t id, bool stipula, int n, Fixed &annuo, Fixed &totale)
{
    const Fonte fonte = fonteCanoni(p, id, stipula);
    if (!fonte.ds || n < 1 || n > 9)
        return false;
    for (int i = 2; i <= 9; ++i)
        totale.units += std::max<int64_t>(0, canone(*fonte.ds, i).units);
    annuo = canone(*fonte.ds, n);
    return true;
}

int ScegliAnnualitaCanoneVariabile(Pratica &p, int64_t id, bool stipula, Fixed &annuo, Fixed &totale)
{
    const Fonte fonte = fonteCanoni(p, id, stipula);
    QStringList righe;
    std::vector<int> annualita;
    for (int n = 2; fonte.ds && n <= 9; ++n) {
        const Fixed c = canone(*fonte.ds, n);
        if (c.units <= 0)
            continue;
        totale.units += c.units;
        righe << QStringLiteral("%1° annualità - canone annuale € %2").arg(n).arg(FormattaImporto(c));
        annualita.push_back(n);
    }
    if (righe.isEmpty()) {
        MostraInformazione(
            stipula
                ? QStringLiteral("Per gestire canoni variabili è necessario inserire i canoni attraverso il "
                                 "comando \"Canoni variabili\" nella pagina \"Dati generali\"")
                : QStringLiteral(
                      "Per gestire canoni variabili in caso di proroga è necessario inserire un "
                      "adempimento di tipo PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ) ed "
                      "inserire i canoni variabili attraverso il comando \"Imposta canoni variabili\""));
        annuo = fonte.ds ? canone(*fonte.ds, 1) : Fixed{};
        return 1;
    }
    // Closing the choice in any way keeps the selected row, the first one unless another is chosen.
    const int scelta = finestraInstallata()
                           ? finestraInstallata()(righe)
                           : ui().chooseItem(QStringLiteral("Scegli annualità canoni variabili"),
                                             QStringLiteral("Seleziona annualità:"), righe, 0);
    const int n = annualita[size_t(scelta >= 0 && scelta < int(annualita.size()) ? scelta : 0)];
    annuo = canone(*fonte.ds, n);
    return n;
}

void InstallaFinestraSceltaAnnualita(FinestraSceltaAnnualita finestra)
{
    finestraInstallata() = std::move(finestra);
}

} // namespace qv
