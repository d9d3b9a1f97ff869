#include "telematic/servizitelematici.h"

#include "telematic/ricevutetelematiche.h"
#include "telematic/tabelladelegati.h"

namespace qv
{

void ServiziTelematiciProgramma::ApriTabellaDelegati(Pratica *pratica, bool editorTabella,
                                                     bool sceltaDelegato)
{
    qv::ApriTabellaDelegati(pratica, editorTabella, sceltaDelegato);
}

int ServiziTelematiciProgramma::AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca,
                                                           DatiRicevuta &dati, QString *errore)
{
    return qv::AnalizzaRicevutaTelematica(file, testoRicerca, dati, errore);
}

void InstallaServiziTelematici()
{
    static ServiziTelematiciProgramma servizi;
    qv::servizi().telematici = &servizi;
}

} // namespace qv
