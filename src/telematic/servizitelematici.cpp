#include "telematic/servizitelematici.h"

#include "telematic/tabelladelegati.h"

namespace qv
{

void ServiziTelematiciProgramma::ApriTabellaDelegati(Pratica *pratica, bool editorTabella,
                                                     bool sceltaDelegato)
{
    qv::ApriTabellaDelegati(pratica, editorTabella, sceltaDelegato);
}

void InstallaServiziTelematici()
{
    static ServiziTelematiciProgramma servizi;
    qv::servizi().telematici = &servizi;
}

} // namespace qv
