/*
 * Passes the shell's telematic calls on to the free functions that do the work, adding the office
 * and municipality tables where they are needed. A single static object serves them all, reachable
 * once InstallaServiziTelematici has stored its address in servizi(). The tables and the text
 * window are supplied by two further install functions; until then the table pointers are null and
 * the viewer reports that it is not available.
 */
#include "telematic/servizitelematici.h"

#include "platform/messaggi.h"
#include "store/referencetables.h"
#include "telematic/consolericevute.h"
#include "telematic/diagnosticotelematico.h"
#include "telematic/importarli.h"
#include "telematic/modellorli.h"
#include "telematic/ricevutetelematiche.h"
#include "telematic/tabelladelegati.h"
#include "telematic/verificaformale.h"

namespace qv
{

namespace
{

// Created at first use and kept until the program ends, so the plain pointer stored in servizi()
// stays valid.
ServiziTelematiciProgramma &programma()
{
    static ServiziTelematiciProgramma servizi;
    return servizi;
}

FinestraVisualizzaTesto &finestraTesto()
{
    static FinestraVisualizzaTesto f;
    return f;
}

} // namespace

void ServiziTelematiciProgramma::ApriModelloRLI(Pratica &pratica, bool telematico)
{
    qv::ApriModelloRLI(pratica, telematico, comuni);
}

void ServiziTelematiciProgramma::ApriTabellaDelegati(Pratica *pratica, bool editorTabella,
                                                     bool sceltaDelegato)
{
    // The qv:: is needed: without it the name would find this member, which takes the same
    // arguments, and it would call itself endlessly.
    qv::ApriTabellaDelegati(pratica, editorTabella, sceltaDelegato);
}

void ServiziTelematiciProgramma::ApriConsoleRicevute(Pratica *pratica)
{
    qv::ApriConsoleRicevute(pratica);
}

bool ServiziTelematiciProgramma::VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento,
                                                        bool telematico, bool allegatiObbligatori)
{
    return qv::VerificaFormalePratica(pratica, idAdempimento, telematico, allegatiObbligatori);
}

QString TestoDaVisualizzare(const QStringList &righe, const QString &testo)
{
    // Lines take precedence: the text is used only when there are none.
    if (!righe.isEmpty())
        return righe.join(QLatin1Char('\n'));
    QString t = testo;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

QString ServiziTelematiciProgramma::VisualizzaTesto(const QStringList &righe, const QString &testo,
                                                    const QString &titolo, bool passoFisso, const QString &,
                                                    bool)
{
    // Read-only: what it holds when it closes is what it was given, lines joined by CR LF.
    const QString tenuto = righe.isEmpty() ? testo : righe.join(QStringLiteral("\r\n"));
    // Calling an empty std::function would throw. The text is returned all the same, so the caller
    // gets the same result with or without a window.
    if (!finestraTesto()) {
        MostraInformazione(kFunzioneNonDisponibile);
        return tenuto;
    }
    finestraTesto()(TestoDaVisualizzare(righe, testo), titolo, passoFisso);
    return tenuto;
}

int ServiziTelematiciProgramma::AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca,
                                                           DatiRicevuta &dati, QString *errore)
{
    return qv::AnalizzaRicevutaTelematica(file, testoRicerca, dati, errore);
}

bool ServiziTelematiciProgramma::ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli)
{
    return qv::ApriImportazioneFileRLI(pratica, fileRli, uffici, comuni);
}

void InstallaTabelleServiziTelematici(ReferenceTables *tabelle)
{
    // The pointers lead into tabelle, which must outlive their use; passing null withdraws both.
    programma().uffici = tabelle ? &tabelle->ClientDataSetUFFICI() : nullptr;
    programma().comuni = tabelle ? &tabelle->ClientDataSetCOMUNI() : nullptr;
}

void ServiziTelematiciProgramma::DiagnosticoImpostazioniTelematiche()
{
    QString testo, errore;
    if (!qv::DiagnosticoImpostazioniTelematiche(testo, &errore)) {
        MostraErrore(errore);
        return;
    }
    // Goes through the installed service, which must therefore be set before this is called.
    qv::servizi().telematici->VisualizzaTesto({}, testo, kTitoloDiagnosticoTelematico, true, {}, false);
}

void InstallaServiziTelematici()
{
    qv::servizi().telematici = &programma();
}

void InstallaFinestraVisualizzaTesto(FinestraVisualizzaTesto finestra)
{
    finestraTesto() = std::move(finestra);
}

} // namespace qv
