#pragma once
// The telematic services the shell reaches through servizi().telematici, as far as this
// subsystem has built them; the rest keep the shell's placeholder answers.
#include "shell/servizi.h"

namespace qv
{

class ReferenceTables;

class ServiziTelematiciProgramma : public ServiziTelematici
{
public:
    // editorTabella: maintenance of the table; sceltaDelegato: the choice fills the fulfilment's
    // intermediary fields (else its delegate fields).
    void ApriTabellaDelegati(Pratica *pratica, bool editorTabella, bool sceltaDelegato) override;
    // The formal check of the pratica for one fulfilment, with the go-on-or-stop dialog and, on
    // stop, the missing-data report.
    bool VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento, bool telematico,
                                bool allegatiObbligatori) override;
    int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca, DatiRicevuta &dati,
                                   QString *errore) override;
    // The RLI file read into the new pratica, with the offices and municipalities of the
    // reference tables installed.
    bool ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli) override;
};

// Puts these services in force for the whole program.
void InstallaServiziTelematici();
// The main window's reference tables, where the services look up offices and municipalities
// (none until given; not owned).
void InstallaTabelleServiziTelematici(ReferenceTables *tabelle);

} // namespace qv
