/*
 * Two page commands that share no state: each takes the pratica, works on the current row of one
 * of its datasets and returns true only when a new value was set there. The first looks up a text
 * by name in an archive opened just for the call and posts it. The second asks the user for a code
 * and leaves the row in edit.
 */
#include "shell/comandipagine.h"

#include "platform/userinteraction.h"
#include "platform/messaggi.h"
#include "store/nuovapratica.h"
#include "store/pratica.h"

namespace qv
{

bool PrelevaTestoVariabileDaArchivio(Pratica &pratica)
{
    ClientDataSet &variabili = pratica.ClientDataSetVARIABILI;
    if (!variabili.active() || variabili.isEmpty()) {
        MostraInformazione(QStringLiteral("Nessuna variabile selezionata"));
        return false;
    }
    variabili.checkBrowseMode();
    const QString nome = variabili.value(QStringLiteral("NOME")).toString();
    ClientDataSet archivio;
    // Empty means the archive has no such name. A variable found there with a blank text still has
    // a value here, so it replaces the pratica's text instead of being reported as absent.
    std::optional<Value> testo;
    try {
        if (!ApriArchivioVariabili(archivio)) {
            MostraErrore(QStringLiteral("L'archivio delle variabili (VARIABILI.CDS) non si trova nella cartella "
                                        "dei dati del programma"));
            return false;
        }
        testo = TestoInArchivio(archivio, nome);
    } catch (const Errore &e) {
        MostraErrore(e.messaggio());
        return false;
    }
    if (!testo) {
        // The archive is searched by the exact name: "Canone" is not "CANONE".
        MostraInformazione(
            QStringLiteral("La variabile \"%1\" non è presente nell'archivio delle variabili: il testo non è "
                           "stato modificato")
                .arg(nome));
        return false;
    }
    // The row goes into edit only once the archive has answered, so the early returns above leave
    // no edit open.
    variabili.edit();
    variabili.setValue(QStringLiteral("TESTO"), *testo);
    variabili.post();
    MostraInformazione(QStringLiteral("Operazione completata"));
    return true;
}

bool ModificaCodiceNegozio(Pratica &pratica)
{
    ClientDataSet &dati = pratica.ClientDataSetDATI;
    if (!dati.active() || dati.isEmpty() || !dati.hasField(QStringLiteral("CODICENEGOZIO")))
        return false;
    TextRequest domanda{QStringLiteral("Codice negozio Mod. 69"), QStringLiteral("Codice negozio:"),
                        dati.value(QStringLiteral("CODICENEGOZIO")).toString()};
    // The field's width: what does not fit is refused while typing, never cut afterwards.
    domanda.maxLength = dati.fieldDefs()[dati.fieldIndex(QStringLiteral("CODICENEGOZIO"))].size;
    QString codice;
    if (!ui().askText(domanda, &codice))
        return false;
    dati.edit();
    dati.setValue(QStringLiteral("CODICENEGOZIO"), codice);
    // The row is not posted here, so the change is still pending when the caller gets true.
    return true;
}

} // namespace qv
