/*
 * Turns the outcome of a rent dialog or revaluation into field values of the pratica. The routines
 * share one path: obtain a rent, leave with false and nothing written unless it is above zero,
 * otherwise pass the fields to ScriviERicalcola. They differ in the dataset written, DATI for the
 * contract and CRONOLOGIA for a fulfilment.
 */
#include "shell/aggiornamentocanone.h"

#include "platform/clientdataset.h"
#include "shell/adempimentocorrente.h"
#include "shell/canonivariabili.h"
#include "shell/comandipratica.h"
#include "shell/rinegoziazione.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"
#include "taxes/aggiornamentoistat.h"

namespace qv
{

namespace
{

QString codiceCanoniVariabili(Pratica &p)
{
    return p.ClientDataSetDATI.value(QStringLiteral("RLICASIPARTICOLARI")).toString();
}

bool canoniVariabili(const QString &codice)
{
    // The codes are compared as exact text, so an empty field counts as no variable rents.
    return codice == QLatin1String("1") || codice == QLatin1String("3");
}

} // namespace

bool ApplicaCanoniVariabiliContratto(Pratica &p)
{
    Fixed imponibile;
    // The call also fills `imponibile`, which is not used here: the contract takes only the rent.
    const Fixed canone = InserisciCanoniVariabili(p, codiceCanoniVariabili(p), true, imponibile);
    if (canone.units <= 0)
        return false;
    ScriviERicalcola(p, p.ClientDataSetDATI, {{QStringLiteral("CANONE"), Value(canone)}});
    return true;
}

bool ApplicaAggiornamentoCanone(Pratica &p)
{
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    if (c.isEmpty())
        return false;
    const QString codice = codiceCanoniVariabili(p);
    const Adempimento k = AdempimentoDi(c.value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    if (!canoniVariabili(codice) ||
        (k != Adempimento::ProrogaUnicaSoluzione && k != Adempimento::ProrogaPrimaAnnualita))
        return ApplicaRinegoziazione(p);
    Fixed imponibile;
    const Fixed canone = InserisciCanoniVariabili(p, codice, false, imponibile);
    if (canone.units <= 0)
        return false;
    ScriviERicalcola(p, c,
                     {{QStringLiteral("CANONEADEMPIMENTO"), Value(canone)},
                      {QStringLiteral("IMPONIBILE"), Value(imponibile)}});
    return true;
}

bool ApplicaAggiornamentoIstat(Pratica &p)
{
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    if (c.isEmpty())
        return false;
    const std::optional<Fixed> canone = CalcolaAggiornamentoIstat(p);
    // No value and a value of zero are different outcomes: only the first tells the user
    // something, the second ends silently.
    if (!canone) {
        MostraInformazione(MessaggioNonDisponibile());
        return false;
    }
    if (canone->units <= 0)
        return false;
    // The amount is rescaled to 2 before it is stored, after the test above zero was made on the
    // unrescaled value.
    ScriviERicalcola(p, c, {{QStringLiteral("IMPONIBILE"), Value(canone->rescaled(2))}});
    return true;
}

} // namespace qv
