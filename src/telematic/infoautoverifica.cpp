#include "telematic/infoautoverifica.h"

#include "platform/userinteraction.h"
#include "platform/messaggi.h"
#include "store/pratica.h"

namespace qv
{

namespace
{

FinestraInfoAutoVerifica &finestraInstallata()
{
    static FinestraInfoAutoVerifica finestra;
    return finestra;
}

const QString kAutoVerifica = QStringLiteral("AUTOVERIFICA");

} // namespace

QString InfoAutoVerifica::Titolo()
{
    return QStringLiteral("Attenzione");
}

QString InfoAutoVerifica::Avviso()
{
    return QStringLiteral("La funzione di verifica formale della pratica ha riscontrato una o più anomalie o "
                          "situazioni da verificare. Questa segnalazione non comporta necessariamente la "
                          "presenza di errori.");
}

QString InfoAutoVerifica::Istruzioni()
{
    return QStringLiteral(
        "Premere INTERROMPI per stampare l'elenco delle anomalie riscontrate oppure PROSEGUI "
        "per ignorare questo avviso.");
}

QString InfoAutoVerifica::DidascaliaEsenzione()
{
    return QStringLiteral("Disabilita la verifica formale automatica per questa pratica");
}

bool InfoAutoVerifica::AutoVerifica() const
{
    const ClientDataSet &dati = fPraticaForm.ClientDataSetDATI;
    return dati.active() && !dati.isEmpty() && dati.value(kAutoVerifica).toBool();
}

bool InfoAutoVerifica::ImpostaAutoVerifica(bool esente)
{
    ClientDataSet &dati = fPraticaForm.ClientDataSetDATI;
    auto rifiutata = [](const DataSetError &e) {
        MostraErrore(QStringLiteral("Impossibile registrare la scelta sulla verifica formale: ") +
                     e.message());
        return false;
    };
    try {
        dati.checkBrowseMode(); // what was typed before stays the user's, posted as any move posts it
    } catch (const DataSetError &e) {
        return rifiutata(e);
    }
    if (dati.value(kAutoVerifica).toBool() == esente)
        return true;
    try {
        dati.edit();
        dati.setValue(kAutoVerifica, Value(esente));
        dati.post();
        return true;
    } catch (const DataSetError &e) {
        dati.cancel(); // only the flag was in the buffer
        return rifiutata(e);
    }
}

bool ChiediProseguiVerifica(Pratica &pratica)
{
    if (const FinestraInfoAutoVerifica &finestra = finestraInstallata())
        return finestra(pratica);
    MessageRequest r;
    r.kind = MessageKind::Warning;
    r.title = InfoAutoVerifica::Titolo();
    r.text = InfoAutoVerifica::Avviso() + QStringLiteral("\n\n") + InfoAutoVerifica::Istruzioni();
    r.buttons = {{MessageButton::Ok, QStringLiteral("&Prosegui")},
                 {MessageButton::Cancel, QStringLiteral("&Interrompi")}};
    r.defaultButton = MessageButton::Cancel;
    return ui().showMessage(r) == MessageButton::Cancel;
}

void InstallaFinestraInfoAutoVerifica(FinestraInfoAutoVerifica finestra)
{
    finestraInstallata() = std::move(finestra);
}

} // namespace qv
