#include "telematic/servizitelematici.h"

#include "store/messaggi.h"
#include "telematic/diagnosticotelematico.h"
#include "telematic/ricevutetelematiche.h"
#include "telematic/tabelladelegati.h"
#include "telematic/verificaformale.h"

namespace qv
{

void ServiziTelematiciProgramma::ApriTabellaDelegati(Pratica *pratica, bool editorTabella,
                                                     bool sceltaDelegato)
{
    qv::ApriTabellaDelegati(pratica, editorTabella, sceltaDelegato);
}

bool ServiziTelematiciProgramma::VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento,
                                                        bool telematico, bool allegatiObbligatori)
{
    return qv::VerificaFormalePratica(pratica, idAdempimento, telematico, allegatiObbligatori);
}

int ServiziTelematiciProgramma::AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca,
                                                           DatiRicevuta &dati, QString *errore)
{
    return qv::AnalizzaRicevutaTelematica(file, testoRicerca, dati, errore);
}

void ServiziTelematiciProgramma::DiagnosticoImpostazioniTelematiche()
{
    QString testo, errore;
    if (!qv::DiagnosticoImpostazioniTelematiche(testo, &errore)) {
        MostraErrore(errore);
        return;
    }
    qv::servizi().telematici->VisualizzaTesto({}, testo, kTitoloDiagnosticoTelematico, true, {}, false);
}

void InstallaServiziTelematici()
{
    static ServiziTelematiciProgramma servizi;
    qv::servizi().telematici = &servizi;
}

} // namespace qv
