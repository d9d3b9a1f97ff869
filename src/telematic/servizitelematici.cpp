#include "telematic/servizitelematici.h"

#include "shell/referencetables.h"
#include "telematic/importarli.h"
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

namespace
{

ReferenceTables *&tabelleInstallate()
{
    static ReferenceTables *tabelle = nullptr;
    return tabelle;
}

} // namespace

bool ServiziTelematiciProgramma::ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli)
{
    ReferenceTables *t = tabelleInstallate();
    return qv::ApriImportazioneFileRLI(pratica, fileRli, t ? &t->ClientDataSetUFFICI() : nullptr,
                                       t ? &t->ClientDataSetCOMUNI() : nullptr);
}

void InstallaTabelleServiziTelematici(ReferenceTables *tabelle)
{
    tabelleInstallate() = tabelle;
}

void InstallaServiziTelematici()
{
    static ServiziTelematiciProgramma servizi;
    qv::servizi().telematici = &servizi;
}

} // namespace qv
