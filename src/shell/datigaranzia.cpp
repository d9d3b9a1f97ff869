#include "shell/datigaranzia.h"

#include "platform/clientdataset.h"
#include "platform/errore.h"
#include "platform/packetfile.h"
#include "shell/comandipratica.h"
#include "platform/messaggi.h"
#include "store/pratica.h"

namespace qv
{

namespace
{

FinestraPacchetto &finestraGaranzia()
{
    static FinestraPacchetto finestra;
    return finestra;
}

FinestraPacchetto &finestraAllegati()
{
    static FinestraPacchetto finestra;
    return finestra;
}

void mostra(const FinestraPacchetto &finestra, Pratica &p)
{
    if (!finestra) {
        MostraInformazione(MessaggioNonDisponibile());
        return;
    }
    finestra(p);
}

} // namespace

void InserisciDatiGaranzia(Pratica &p)
{
    mostra(finestraGaranzia(), p);
}

void InserisciNumeroAllegati(Pratica &p)
{
    if (p.ClientDataSetCRONOLOGIA.isEmpty())
        return; // no fulfilment to count the attachments of
    mostra(finestraAllegati(), p);
}

bool RegolaPAC(Pratica &p)
{
    ClientDataSet &d = p.ClientDataSetDATI;
    if (d.isEmpty())
        return false;
    const QString tipo = d.value(QStringLiteral("TIPOGARANZIA")).toString().trimmed();
    if (tipo != QLatin1String("3") && tipo != QLatin1String("4"))
        return false;
    if (d.state() != DataSetState::Edit)
        d.edit();
    d.setValue(QStringLiteral("ESENTEBOLLO"), false);
    MostraInformazione(QStringLiteral("Attenzione! In presenza di PAC è necessario includere nel numero di "
                                      "pagine del contratto le pagine del PAC stesso"));
    return true;
}

bool ConfermaPacchetto(Pratica &p, ClientDataSet &ds)
{
    try {
        p.SalvaPacchetto(ds);
    } catch (const std::exception &e) {
        MostraErrore(MessaggioErrore(e));
        return false;
    }
    return true;
}

void InstallaFinestraDatiGaranzia(FinestraPacchetto finestra)
{
    finestraGaranzia() = std::move(finestra);
}

void InstallaFinestraNumeroAllegati(FinestraPacchetto finestra)
{
    finestraAllegati() = std::move(finestra);
}

} // namespace qv
