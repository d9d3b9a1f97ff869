#include "shell/servizi.h"

#include "platform/messaggi.h"

namespace qv
{

namespace
{
void nonDisponibile()
{
    MostraInformazione(kFunzioneNonDisponibile);
}
} // namespace

void ServiziTelematici::ApriModelloRLI(Pratica &, bool)
{
    nonDisponibile();
}

bool ServiziTelematici::VerificaFormalePratica(Pratica &, qint64, bool, bool)
{
    return false; // nothing to check yet: the print goes on
}

void ServiziTelematici::ApriConsoleRicevute(Pratica *)
{
    nonDisponibile();
}

bool ServiziTelematici::ApriImportazioneFileRLI(Pratica &, const QString &)
{
    nonDisponibile();
    return false;
}

void ServiziTelematici::ApriTabellaDelegati(Pratica *, bool, bool)
{
    nonDisponibile();
}

int ServiziTelematici::AnalizzaRicevutaTelematica(const QString &, const QString &, DatiRicevuta &,
                                                  QString *errore)
{
    if (errore)
        *errore = kFunzioneNonDisponibile;
    return -1;
}

void ServiziTelematici::DiagnosticoImpostazioniTelematiche()
{
    nonDisponibile();
}

QString ServiziTelematici::VisualizzaTesto(const QStringList &, const QString &testo, const QString &, bool,
                                           const QString &, bool)
{
    nonDisponibile();
    return testo;
}

int ServiziModulistica::ChiediDatiAggiuntiviStampa(Pratica &, int)
{
    nonDisponibile();
    return 0;
}

void ServiziModulistica::CompilaModello(Pratica &, const QString &, bool, int)
{
    nonDisponibile();
}

void ServiziModulistica::CompilaModelloRLI(Pratica &, const QString &, bool)
{
    nonDisponibile();
}

void ServiziModulistica::MostraStampaModelloRR(Pratica &)
{
    nonDisponibile();
}

int ServiziDocumentiContratto::StampaContrattoLocazione(Pratica &, int)
{
    nonDisponibile();
    return 0;
}

void ServiziDocumentiContratto::ApriComposizioneTestoBase(Pratica &, const QString &)
{
    nonDisponibile();
}

QString ServiziDocumentiContratto::SelezionaModelloContratto(Pratica *, int, bool)
{
    nonDisponibile();
    return {};
}

void ServiziDocumentiContratto::ModificaModelloContratto(const QString &)
{
    nonDisponibile();
}

void ServiziDocumentiContratto::ApriTabellaVariabili(Pratica *)
{
    nonDisponibile();
}

void ServiziDocumentiContratto::ApriEditorEsteso(Pratica &)
{
    nonDisponibile();
}

QString ServiziDocumentiContratto::SostituisciVariabiliContratto(Pratica &, const QString &testo, int &, bool)
{
    return testo;
}

bool ServiziImportazione::ImportaImmobiliDaVisura(const QString &, Pratica *, bool)
{
    nonDisponibile();
    return false;
}

void ServiziImportazione::ImportaSoggettiDaVisura(const QString &, ClientDataSet &, ClientDataSet &, int)
{
    nonDisponibile();
}

void ServiziImportazione::ImportaDocumentoWurp(Pratica &, const QString &)
{
    nonDisponibile();
}

void ServiziImportazione::CopiaDatiDaAltraPratica(Pratica &)
{
    nonDisponibile();
}

Servizi &servizi()
{
    static ServiziTelematici telematici;
    static ServiziModulistica modulistica;
    static ServiziDocumentiContratto documenti;
    static ServiziImportazione importazione;
    static Servizi s{&telematici, &modulistica, &documenti, &importazione};
    return s;
}

} // namespace qv
