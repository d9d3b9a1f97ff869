#pragma once
// What the shell asks of the subsystems that sit beside it: telematic filings, official
// forms, contract documents and data imports. Each subsystem installs its implementation;
// until it does, the placeholder below answers every call with "Funzione non ancora
// disponibile in questa versione." and changes nothing.
#include "store/tipiricevuta.h"

#include <QString>
#include <QStringList>

namespace qv
{

class ClientDataSet;
class Pratica;

inline const QString kFunzioneNonDisponibile =
    QStringLiteral("Funzione non ancora disponibile in questa versione.");

class ServiziTelematici
{
public:
    virtual ~ServiziTelematici() = default;
    // The RLI window on the pratica: the RLI model printed as PDF, or (telematico) the RLI file
    // built, checked, authenticated and sent.
    virtual void ApriModelloRLI(Pratica &pratica, bool telematico);
    // The formal check of the pratica's data for one fulfilment (its IDUNICO) before a print or a
    // filing; the prints pass false and false. True when the caller must stop.
    virtual bool VerificaFormalePratica(Pratica &pratica, qint64 idAdempimento, bool telematico,
                                        bool allegatiObbligatori);
    // The receipts console; with no pratica it works for every intermediary.
    virtual void ApriConsoleRicevute(Pratica *pratica);
    // True when data of the RLI file were copied into the freshly created pratica.
    virtual bool ApriImportazioneFileRLI(Pratica &pratica, const QString &fileRli);
    virtual void ApriTabellaDelegati(Pratica *pratica, bool editorTabella, bool sceltaDelegato);
    // An agency receipt PDF read for its kind and data; only what is still empty in dati is
    // filled. 1: a receipt holding the search text; -2: a receipt without it (always so for an
    // empty text); -1: no receipt, with the reason in *errore when the file could not be read.
    virtual int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca,
                                           DatiRicevuta &dati, QString *errore);
    // "Diagnostico impostazioni telematiche ...": the report on how each intermediary is set up
    // for the agency's channel, shown in the text viewer.
    virtual void DiagnosticoImpostazioniTelematiche();
    // The text viewer; returns what it holds when it closes.
    virtual QString VisualizzaTesto(const QStringList &righe, const QString &testo, const QString &titolo,
                                    bool passoFisso, const QString &cartellaPratica, bool modificabile);
};

class ServiziModulistica
{
public:
    virtual ~ServiziModulistica() = default;
    // 0 cancelled, 1 plain PDF, 2 editable PDF.
    virtual int ChiediDatiAggiuntiviStampa(Pratica &pratica, int tipoModulo);
    // Fills one official form (by its name, "F23", "69", "CDC", "CF", "CF2001", "DVL", "COS",
    // "F24ELIDE", "F24") into the pratica's working folder.
    virtual void CompilaModello(Pratica &pratica, const QString &modulo, bool modificabile, int quadroC = 0);
    // The printable RLI model filled from a written RLI file into the pratica's working folder.
    virtual void CompilaModelloRLI(Pratica &pratica, const QString &fileRli, bool modificabile);
    virtual void MostraStampaModelloRR(Pratica &pratica);
};

class ServiziDocumentiContratto
{
public:
    virtual ~ServiziDocumentiContratto() = default;
    // Output formats: 1 PDF, 2 RTF, 3 Word A3, 4 Open Office, 5 Word A4. Returns the PDF pages.
    virtual int StampaContrattoLocazione(Pratica &pratica, int formato);
    virtual void ApriComposizioneTestoBase(Pratica &pratica, const QString &testoBase);
    // The chosen or created model file; empty when cancelled.
    virtual QString SelezionaModelloContratto(Pratica *pratica, int preselezionato, bool nuovoContratto);
    virtual void ModificaModelloContratto(const QString &modello);
    virtual void ApriTabellaVariabili(Pratica *pratica);
    // The enlarged rich-text editor on the current clause of the pratica's contract.
    virtual void ApriEditorEsteso(Pratica &pratica);
    // The text of a clause with its variable markers replaced: the built-in variables first,
    // then the pratica's own; articolo is the article counter the composition carries along;
    // rtf tells that the text is a clause's rich-text source. Until the composition is
    // installed the text comes back as it is.
    virtual QString SostituisciVariabiliContratto(Pratica &pratica, const QString &testo, int &articolo,
                                                  bool rtf);
};

class ServiziImportazione
{
public:
    virtual ~ServiziImportazione() = default;
    virtual bool ImportaImmobiliDaVisura(const QString &visuraPdf, Pratica *pratica, bool silenzioso);
    // The persons of a cadastral extract into the rural-land declaration: with parte 1 the
    // chosen person becomes the requester (datiGenerali), with parte 2 the ticked persons become
    // subjects of the contract that is current in contratti.
    virtual void ImportaSoggettiDaVisura(const QString &visuraPdf, ClientDataSet &datiGenerali,
                                         ClientDataSet &contratti, int parte);
    virtual void ImportaDocumentoWurp(Pratica &pratica, const QString &documento);
    virtual void CopiaDatiDaAltraPratica(Pratica &pratica);
};

// The services in force: the placeholders until a subsystem installs its own (not owned).
struct Servizi {
    ServiziTelematici *telematici;
    ServiziModulistica *modulistica;
    ServiziDocumentiContratto *documenti;
    ServiziImportazione *importazione;
};
Servizi &servizi();

} // namespace qv
