#pragma once
// The telematic services the shell reaches through servizi().telematici, as far as this
// subsystem has built them; the rest keep the shell's placeholder answers.
#include "shell/servizi.h"

#include <functional>

namespace qv
{

class ReferenceTables;

class ServiziTelematiciProgramma : public ServiziTelematici
{
public:
    // The RLI window (print or telematic mode) on the pratica.
    void ApriModelloRLI(Pratica &pratica, bool telematico) override;
    // editorTabella: maintenance of the table; sceltaDelegato: the choice fills the fulfilment's
    // intermediary fields (else its delegate fields).
    void ApriTabellaDelegati(Pratica *pratica, bool editorTabella, bool sceltaDelegato) override;
    // The formal check of the pratica for one fulfilment, with the go-on-or-stop dialog and, on
    // stop, the missing-data report.
    bool VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento, bool telematico,
                                bool allegatiObbligatori) override;
    // The receipts console, then the intermediaries table when the user asked for it.
    void ApriConsoleRicevute(Pratica *pratica) override;
    int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca, DatiRicevuta &dati,
                                   QString *errore) override;
    // The RLI file read into the new pratica, with the offices and municipalities of the
    // reference tables installed.
    bool ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli) override;
    // The set-up report, shown read-only through VisualizzaTesto in the fixed-pitch font.
    void DiagnosticoImpostazioniTelematiche() override;
    // The lines, or else the text (lines joined by CR LF), shown read-only under the caption; the
    // folder and the edit flag are not used. Returns the text it held (lines joined by CR LF).
    QString VisualizzaTesto(const QStringList &righe, const QString &testo, const QString &titolo,
                            bool passoFisso, const QString &cartellaPratica, bool modificabile) override;

    // The municipalities the RLI file takes its cadastral codes from, and the offices its
    // registration office codes (the main window's tables; not owned).
    ClientDataSet *comuni = nullptr;
    ClientDataSet *uffici = nullptr;
};

// Puts these services in force for the whole program.
void InstallaServiziTelematici();
// The main window's reference tables, where the services look up offices and municipalities
// (none until given; not owned).
void InstallaTabelleServiziTelematici(ReferenceTables *tabelle);

// The text viewer's window (text with LF line ends, caption, fixed pitch); installed by the
// program.
using FinestraVisualizzaTesto =
    std::function<void(const QString &testo, const QString &titolo, bool passoFisso)>;
void InstallaFinestraVisualizzaTesto(FinestraVisualizzaTesto finestra);
// The text a viewer shows for these lines or, without lines, for this text.
QString TestoDaVisualizzare(const QStringList &righe, const QString &testo);

} // namespace qv
