#include "shell/comandipratica.h"

#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "shell/importazionivisure.h"
#include "shell/servizi.h"
#include "shell/studiotecnico.h"
#include "store/aggiornamentopratica.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/messaggi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "store/tipiadempimento.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/stampacalcoloimposte.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace qv
{

namespace
{

using C = CodiceComandoPratica;
using K = CalcoloComando;
using O = OpzioniComando;

// The rows, by number. Columns: code, action, caption, shortcut, main, needs a
// fulfilment, freeze, computation, formal check, options dialog, form kind, routine, mode,
// refresh, routine only on a print choice.
const std::array<ComandoPratica, kNumeroComandiPratica> kComandi = {{
    {C::Taglia, "ActionTaglia", "Taglia", "", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "TagliaCopiaIncolla", 1, false, false},
    {C::Copia, "ActionCopia", "Copia", "Ctrl+C", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "TagliaCopiaIncolla", 2, false, false},
    {C::Incolla, "ActionIncolla", "Incolla", "Ctrl+V", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "TagliaCopiaIncolla", 3, false, false},
    {C::Duplica, "ActionDuplica", "Duplica", "F7", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "Duplica", 0, false, false},
    {C::Appendi, "ActionAppendi", "Appendi", "Ctrl+Ins", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "Appendi", 0, false, false},
    {C::Inserisci, "ActionInserisci", "Inserisci", "Shift+Ins", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "Inserisci", 0, false, false},
    {C::Elimina, "ActionElimina", "Elimina", "Ctrl+Del", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "Elimina", 0, false, false},
    {C::SpostaSu, "ActionSpostaSu", "Sposta in Alto", "", true, false, false, K::Nessuno, false, O::Nessuna,
     0, "SpostaRiga", -1, false, false},
    {C::SpostaGiu, "ActionSpostaGiu", "Sposta in Basso", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "SpostaRiga", 1, false, false},
    {C::UNDO, "ActionUNDO", "Annulla", "", true, false, false, K::Nessuno, false, O::Nessuna, 0,
     "AnnullaImmobili", 0, false, false},
    {C::StampaBrogliaccioImmobili, "ActionStampaBrogliaccioImmobili", "Stampa brogliaccio immobili ...", "",
     true, false, true, K::Nessuno, false, O::Nessuna, 0, "StampaBrogliaccio", 1, false, false},
    {C::StampaCalcoli, "ActionStampaCalcoli", "Stampa calcolo imposte ...", "", true, true, true, K::Corrente,
     false, O::Nessuna, 0, "StampaCalcoloImposte", 0, false, false},
    {C::StampaModelloF23, "ActionStampaModelloF23", "Stampa Modello F23", "", true, true, true, K::Corrente,
     true, O::SelezionaOpzioniStampa, 2, "CompilaModelloF23", 0, true, true},
    {C::StampaModello69, "ActionStampaModello69", "Stampa Modello 69", "", true, false, true, K::Corrente,
     true, O::SelezionaOpzioniStampa, 1, "CompilaModello69", 0, true, true},
    {C::StampaCDC, "ActionStampaCDC", "Stampa Comunicazione dati catastali", "", true, false, true,
     K::Nessuno, true, O::ChiediDatiAggiuntiviStampa, 0, "CompilaModelloCDC", 0, true, true},
    {C::StampaCCF, "ActionStampaCCF", "Stampa Comunicazione di cessione del fabbricato", "", true, false,
     true, K::Nessuno, true, O::ChiediDatiAggiuntiviStampa, 1, "CompilaModelloCF", 0, true, true},
    {C::StampaDCVL, "ActionStampaDCVL", "Stampa Denuncia di contratto verbale di locazione", "", true, false,
     true, K::Nessuno, true, O::ChiediDatiAggiuntiviStampa, 2, "CompilaModelloDVL", 0, true, true},
    {C::ImportaVisuraPDF, "ActionImportaVisuraPDF", "Importa da visura catastale ...", "", true, false, false,
     K::Nessuno, false, O::Nessuna, 0, "ImportaVisuraPDF", 0, false, false},
    {C::ComponiContrattoRTF, "ActionComponiContrattoRTF", "Componi contratto di locazione", "", true, false,
     false, K::Nessuno, false, O::Nessuna, 0, "StampaContrattoLocazione", 2, true, false},
    {C::ImportaLocatoriNUSKO, "ActionImportaLocatoriNUSKO", "Importa da NUSKO Studio Tecnico ...", "", true,
     false, false, K::Nessuno, false, O::Nessuna, 0, "ImportaSoggettiNUSKO", 1, false, false},
    {C::ImportaConduttoriNUSKO, "ActionImportaConduttoriNUSKO", "Importa da NUSKO Studio Tecnico ...", "",
     true, false, false, K::Nessuno, false, O::Nessuna, 0, "ImportaSoggettiNUSKO", 2, false, false},
    {C::StampaContratto, "ActionStampaContratto", "Stampa contratto di locazione", "", true, false, false,
     K::Nessuno, false, O::Nessuna, 0, "StampaContrattoLocazione", 1, true, false},
    {C::ImportaWURP, "ActionImportaWURP", "Importa da WU.R.P. ...", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "ImportaWURP", 0, false, false},
    {C::RegistrazioneTelematica, "ActionRegistrazioneTelematica", "Registrazione telematica del contratto",
     "", true, false, false, K::Tutti, false, O::Nessuna, 0, "RegistraTelematicoContratto", 0, false, false},
    {C::ComponiTestiBase, "ActionComponiTestiBase", "Composizione testi base", "", true, false, true,
     K::Nessuno, false, O::Nessuna, 0, "ApriComposizioneTestoBase", 0, true, false},
    {C::RiassegnaQuote, "ActionRiassegnaQuote", "Riassegna quote di proprietà", "", false, false, false,
     K::Nessuno, false, O::Nessuna, 0, "RiassegnaQuote", 0, false, false},
    {C::CambiaModelloContratto, "ActionCambiaModelloContratto", "Carica un diverso modello di contratto ...",
     "", true, false, false, K::Nessuno, false, O::Nessuna, 0, "SelezionaModelloContratto", 0, false, false},
    {C::ComponiContrattoWordA3, "ActionComponiContrattoWordA3", "", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "StampaContrattoLocazione", 3, true, false},
    {C::StampaModelloRR, "ActionStampaModelloRR", "", "", true, false, true, K::Nessuno, true, O::Nessuna, 0,
     "MostraStampaModelloRR", 0, false, false},
    {C::ComponiContrattoOO, "ActionComponiContrattoOO", "", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "StampaContrattoLocazione", 4, true, false},
    {C::StampaCCF2001, "ActionStampaCCF2001", "", "", true, false, true, K::Nessuno, true,
     O::ChiediDatiAggiuntiviStampa, 1, "CompilaModelloCF2001", 0, true, true},
    {C::ImportaDaAltraPraticaQ7V, "ActionImportaDaAltraPraticaQ7V", "", "", true, false, false, K::Nessuno,
     false, O::Nessuna, 0, "CopiaDatiDaAltraPratica", 0, false, false},
    {C::SettaImmobiliCedolare, "ActionSettaImmobiliCedolare",
     "Applica \"cedolare secca\" a tutti gli immobili", "", false, false, false, K::Nessuno, false,
     O::Nessuna, 0, "SettaImmobiliCedolare", 0, false, false},
    {C::ConvenienzaCedolareSecca, "ActionConvenienzaCedolareSecca", "Calcolo convenienza cedolare secca ...",
     "", true, false, false, K::Nessuno, false, O::Nessuna, 0, "CalcolaConvenienzaCedolareSecca", 0, false,
     false},
    {C::ComponiContrattoWordA4, "ActionComponiContrattoWordA4", "", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "StampaContrattoLocazione", 5, true, false},
    {C::StampaModelloCOS, "ActionStampaModelloCOS", "", "", true, false, true, K::Nessuno, true,
     O::ChiediDatiAggiuntiviStampa, 3, "CompilaModelloCOS", 0, true, true},
    {C::ParagrafoDaStampare, "ActionParagrafoDaStampare", "Paragrafo da stampare (SI/NO)", "", false, false,
     false, K::Nessuno, false, O::Nessuna, 0, "", 0, false, false},
    {C::InserisciScadenzeNusko, "ActionInserisciScadenzeNusko", "", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "InserisciScadenzeNusko", 0, false, false},
    {C::EsportaCalcoliWord, "ActionEsportaCalcoliWord", "", "", true, true, true, K::Corrente, false,
     O::Nessuna, 0, "StampaCalcoloImposte", 1, false, false},
    {C::EsportaCalcoliExcel, "ActionEsportaCalcoliExcel", "", "", true, true, true, K::Corrente, false,
     O::Nessuna, 0, "StampaCalcoloImposte", 2, false, false},
    {C::StampaModelloRLI, "ActionStampaModelloRLI", "", "", true, true, true, K::Corrente, false, O::Nessuna,
     0, "ApriModelloRLI", 0, false, false},
    {C::RegistrazioneTelematicaRLI, "ActionRegistrazioneTelematicaRLI",
     "Registrazione telematica del contratto (RLI)", "", true, true, true, K::Tutti, false, O::Nessuna, 0,
     "ApriModelloRLI", 1, false, false},
    {C::StampaModelloF24Elide, "ActionStampaModelloF24Elide", "Stampa Modello F24 ELIDE", "", true, true,
     true, K::Corrente, true, O::ChiediDatiAggiuntiviStampa, 4, "CompilaModelloF24Elide", 0, true, true},
    {C::QUOTEMULTIPLE, "ActionQUOTEMULTIPLE", "Assegnazione multipla quote ...", "", false, false, false,
     K::Nessuno, false, O::Nessuna, 0, "QuoteMultiple", 0, false, false},
    {C::ExportBrogliaccioImmobili, "ActionExportBrogliaccioImmobili", "", "", true, false, true, K::Nessuno,
     false, O::Nessuna, 0, "StampaBrogliaccio", 2, false, false},
    {C::AppendiDaArchivio, "ActionAppendiDaArchivio", "Appendi da archivio ...", "", false, false, false,
     K::Nessuno, false, O::Nessuna, 0, "AppendiDaArchivio", 0, false, false},
    {C::DocumentazioneLocatore, "ActionDocumentazioneLocatore", "", "", true, false, false, K::Nessuno, false,
     O::Nessuna, 0, "Documentazione", 1, false, false},
    {C::DocumentazioneConduttore, "ActionDocumentazioneConduttore", "", "", true, false, false, K::Nessuno,
     false, O::Nessuna, 0, "Documentazione", 2, false, false},
    {C::PrelevaRicevute, "ActionPrelevaRicevute", "Preleva da console telematica ...", "", false, false,
     false, K::Nessuno, false, O::Nessuna, 0, "ApriConsoleRicevute", 0, false, false},
    {C::PrelevaTestoVariabileDaArchivio, "ActionPrelevaTestoVariabileDaArchivio",
     "Preleva testo variabile da Archivio", "", false, false, false, K::Nessuno, false, O::Nessuna, 0,
     "PrelevaTestoVariabileDaArchivio", 0, false, false},
    {C::StampaModelloF24, "ActionStampaModelloF24", "", "", true, true, true, K::Corrente, true,
     O::ChiediDatiAggiuntiviStampa, 5, "CompilaModelloF24", 0, true, true},
    {C::ImportaDaRLI, "ActionImportaDaRLI", "", "", false, false, false, K::Nessuno, false, O::Nessuna, 0,
     "ImportaDaRLI", 0, false, false},
}};

bool tabellaInOrdine()
{
    for (size_t i = 0; i < kComandi.size(); ++i)
        if (int(kComandi[i].codice) != int(i) + 1)
            return false;
    return true;
}

} // namespace

const std::array<ComandoPratica, kNumeroComandiPratica> &TabellaComandiPratica()
{
    static const bool ordinata = tabellaInOrdine();
    Q_ASSERT(ordinata);
    (void)ordinata;
    return kComandi;
}

const ComandoPratica *ComandoPraticaDaNumero(int n)
{
    if (n < 1 || n > kNumeroComandiPratica)
        return nullptr;
    return &TabellaComandiPratica()[size_t(n - 1)];
}

void EditorPratica::MostraPaginaSoggetti(int tipo)
{
    pratica().MostraSoggetti(tipo);
}

const ServiziComandiPratica::Routine *ServiziComandiPratica::routine(const QString &destinazione) const
{
    auto it = routine_.find(destinazione);
    return it == routine_.end() || !it->second ? nullptr : &it->second;
}

void RegistraServiziPredefiniti(ServiziComandiPratica &s)
{
    // The formal check answers "stop"; the recipe asks "may go on". A pratica whose user chose
    // to skip the check (AUTOVERIFICA) is not checked at all.
    s.VerificaFormalePratica = [](Pratica &p, qint64 idAdempimento) {
        if (VerificaFormaleEsclusa(p))
            return true;
        return !servizi().telematici->VerificaFormalePratica(p, idAdempimento, false, false);
    };
    s.ChiediDatiAggiuntiviStampa = [](Pratica &p, int tipo) {
        return servizi().modulistica->ChiediDatiAggiuntiviStampa(p, tipo);
    };
    s.ApriImportazioneFileRLI = [](Pratica &p, const QString &file) {
        return servizi().telematici->ApriImportazioneFileRLI(p, file);
    };
    const std::vector<std::pair<const char *, const char *>> moduli = {
        {"CompilaModelloF23", "F23"},       {"CompilaModello69", "69"},
        {"CompilaModelloCDC", "CDC"},       {"CompilaModelloCF", "CF"},
        {"CompilaModelloCF2001", "CF2001"}, {"CompilaModelloDVL", "DVL"},
        {"CompilaModelloCOS", "COS"},       {"CompilaModelloF24Elide", "F24ELIDE"},
        {"CompilaModelloF24", "F24"}};
    for (const auto &[destinazione, modulo] : moduli)
        s.registra(QString::fromLatin1(destinazione), [m = QString::fromLatin1(modulo)](
                                                          const RichiestaComando &r) {
            servizi().modulistica->CompilaModello(r.editor.pratica(), m, r.modificabile, r.quadroC ? 1 : 0);
        });
    s.registra(QStringLiteral("MostraStampaModelloRR"), [](const RichiestaComando &r) {
        servizi().modulistica->MostraStampaModelloRR(r.editor.pratica());
    });
    s.registra(QStringLiteral("StampaContrattoLocazione"), [](const RichiestaComando &r) {
        servizi().documenti->StampaContrattoLocazione(r.editor.pratica(), r.comando.modo);
    });
    s.registra(QStringLiteral("ApriComposizioneTestoBase"), [](const RichiestaComando &r) {
        servizi().documenti->ApriComposizioneTestoBase(r.editor.pratica(), r.file);
    });
    s.registra(QStringLiteral("SelezionaModelloContratto"), [](const RichiestaComando &r) {
        const QString modello =
            servizi().documenti->SelezionaModelloContratto(&r.editor.pratica(), -1, false);
        if (!modello.isEmpty())
            CaricaModelloContratto(r.editor.pratica(), modello);
    });
    s.registra(destinazione::ApriModelloRLI, [](const RichiestaComando &r) {
        servizi().telematici->ApriModelloRLI(r.editor.pratica(), r.telematico);
    });
    s.registra(QStringLiteral("CopiaDatiDaAltraPratica"), [](const RichiestaComando &r) {
        servizi().importazione->CopiaDatiDaAltraPratica(r.editor.pratica());
    });
    s.registra(QStringLiteral("ApriConsoleRicevute"), [](const RichiestaComando &r) {
        servizi().telematici->ApriConsoleRicevute(&r.editor.pratica());
    });
    // The flat-rate comparison may print a document into the working folder.
    s.registra(QStringLiteral("CalcolaConvenienzaCedolareSecca"), [](const RichiestaComando &r) {
        if (!CalcolaConvenienzaCedolareSecca(r.editor.pratica()))
            MostraInformazione(MessaggioNonDisponibile());
        r.editor.AggiornaElencoAllegati();
    });
    s.registra(QStringLiteral("StampaCalcoloImposte"),
               [](const RichiestaComando &r) { StampaCalcoloImposte(r.editor.pratica(), r.comando.modo); });
    // The exchange with the technical-office suite and the imports of extracts and documents.
    RegistraComandiStudioTecnico(s);
    RegistraComandiImportazione(s);
}

ServiziComandiPratica &serviziComandiPratica()
{
    static ServiziComandiPratica servizi = [] {
        ServiziComandiPratica s;
        RegistraServiziPredefiniti(s);
        return s;
    }();
    return servizi;
}

bool VerificaFormaleEsclusa(Pratica &p)
{
    ClientDataSet &d = p.ClientDataSetDATI;
    return d.active() && !d.isEmpty() && d.hasField(QStringLiteral("AUTOVERIFICA")) &&
           d.value("AUTOVERIFICA").toBool();
}

namespace
{

QByteArray leggiTutto(const QString &file, QString *errore)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *errore = f.errorString();
        return {};
    }
    QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        *errore = f.errorString();
    return dati;
}

bool scriviTutto(const QString &file, const QByteArray &dati, QString *errore)
{
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(dati) == dati.size() && out.commit())
        return true;
    *errore = out.errorString();
    return false;
}

} // namespace

bool CaricaModelloContratto(Pratica &p, const QString &modello)
{
    const QString nome = QDir::toNativeSeparators(modello);
    QString errore;
    const QByteArray nuovo = leggiTutto(modello, &errore);
    if (!errore.isEmpty()) {
        MostraErrore(QStringLiteral("Impossibile leggere il modello di contratto %1: %2").arg(nome, errore));
        return false;
    }
    // The model must be a clause tree the editor can show before it takes the contract's place.
    try {
        ClientDataSet prova;
        prova.loadPacket(readPacket(nuovo, modello));
        for (const char *campo : {"IDUNICO", "PADRE", "ORDINE", "DESCRIZIONE", "TESTO"})
            if (!prova.hasField(QString::fromLatin1(campo)))
                throw DataSetError(
                    QStringLiteral("Il file %1 non è un modello di contratto: manca il campo %2")
                        .arg(nome, QString::fromLatin1(campo)));
    } catch (const DataSetError &e) {
        MostraErrore(QStringLiteral("Impossibile usare il modello di contratto scelto.\r\n") + e.message());
        return false;
    }
    const QString contratto = PercorsoInCartella(p.cArchivioPath, QStringLiteral("CONTRATTO.XML"));
    const QByteArray vecchio = leggiTutto(contratto, &errore);
    if (!errore.isEmpty() || !scriviTutto(contratto, nuovo, &errore)) {
        MostraErrore(QStringLiteral("Impossibile sostituire il contratto della pratica: %1").arg(errore));
        return false;
    }
    try {
        AggiornaContrattoDaStampare(p.cArchivioPath);
        p.RicaricaPacchetto(p.ClientDataSetCONTRATTO);
    } catch (const DataSetError &e) {
        // The old contract comes back, on disk and on screen.
        QString ignora;
        scriviTutto(contratto, vecchio, &ignora);
        try {
            if (!p.ClientDataSetCONTRATTO.active())
                p.RicaricaPacchetto(p.ClientDataSetCONTRATTO);
        } catch (const DataSetError &) {
        }
        MostraErrore(
            QStringLiteral("Impossibile caricare il modello di contratto %1: %2").arg(nome, e.message()));
        return false;
    }
    // The new contract lives only in the working folder until the pratica is saved.
    p.setPraticaModificata(true);
    return true;
}

QString MessaggioNessunAdempimento()
{
    return QStringLiteral("Prima di procedere alla stampa è necessario inserire un adempimento nella sezione "
                          "Cronologia");
}

QString MessaggioNonDisponibile()
{
    return kFunzioneNonDisponibile;
}

bool ComandiPratica::Trafficator(int nAction, const QString &cFileName)
{
    const ComandoPratica *c = ComandoPraticaDaNumero(nAction);
    if (!c)
        return false;
    // Only the base-text composition reads a file name; every other command ignores it.
    const QString file = c->codice == C::ComponiTestiBase ? cFileName : QString();
    switch (c->codice) {
    case C::RegistrazioneTelematica:
        registrazioneTelematica(*c);
        break;
    case C::ImportaDaRLI:
        importaDaRLI(*c);
        break;
    default:
        eseguiRicetta(*c, file);
        break;
    }
    return true;
}

bool ComandiPratica::chiama(const RichiestaComando &r, const QString &destinazione)
{
    if (const auto *routine = servizi_.routine(destinazione)) {
        (*routine)(r);
        return true;
    }
    MostraInformazione(MessaggioNonDisponibile());
    return false;
}

// Computes every fulfilment in order with the page layout detached, so that the page is laid
// out once, for the fulfilment that was current before.
void ComandiPratica::calcolaTutti()
{
    Pratica &p = editor_.pratica();
    ClientDataSet &ds = p.ClientDataSetCRONOLOGIA;
    {
        DetachGuard layout(ds.afterScroll);
        const Bookmark corrente = ds.bookmark();
        std::vector<Bookmark> righe;
        for (int i = 0; i < ds.recordCount(); ++i)
            righe.push_back(ds.bookmarkAt(i));
        for (Bookmark b : righe) {
            ds.gotoBookmark(b);
            p.RicalcolaAdempimento();
        }
        if (corrente != NoBookmark && ds.bookmarkValid(corrente))
            ds.gotoBookmark(corrente);
    }
    editor_.AggiornaLayoutAdempimento();
}

void ComandiPratica::eseguiRicetta(const ComandoPratica &c, const QString &file)
{
    Pratica &p = editor_.pratica();
    const QString destinazione = QString::fromLatin1(c.destinazione);
    if (destinazione.isEmpty())
        return;
    if (c.richiedeAdempimento && p.ClientDataSetCRONOLOGIA.isEmpty()) {
        MostraInformazione(MessaggioNessunAdempimento());
        return;
    }
    RichiestaComando r{editor_, c, file};
    r.telematico = c.codice == C::RegistrazioneTelematicaRLI;

    if (destinazione == QLatin1String("Documentazione")) {
        const QString nome = c.modo == 1 ? QStringLiteral("Documentazione da richiedere locatore.pdf")
                                         : QStringLiteral("Documentazione da richiedere conduttore.pdf");
        ApriFileAssociato(QDir(cSystemPath).filePath(QStringLiteral("DOCUMENTAZIONE/") + nome));
        return;
    }

    std::optional<Congelamento> congelamento;
    if (c.congela)
        congelamento.emplace(p);

    if (c.calcolo == CalcoloComando::Corrente)
        p.RicalcolaAdempimento();
    else if (c.calcolo == CalcoloComando::Tutti)
        calcolaTutti();

    if (c.verificaFormale) {
        if (!servizi_.VerificaFormalePratica) {
            MostraInformazione(MessaggioNonDisponibile());
            return;
        }
        const qint64 id =
            p.ClientDataSetCRONOLOGIA.isEmpty() ? 0 : p.ClientDataSetCRONOLOGIA.value("IDUNICO").toInt();
        if (!servizi_.VerificaFormalePratica(p, id))
            return;
    }

    if (c.opzioni != OpzioniComando::Nessuna) {
        EsitoOpzioniStampa esito;
        if (c.opzioni == OpzioniComando::SelezionaOpzioniStampa && servizi_.SelezionaOpzioniStampa)
            esito = servizi_.SelezionaOpzioniStampa(p, c.tipoModulo);
        else if (c.opzioni == OpzioniComando::ChiediDatiAggiuntiviStampa &&
                 servizi_.ChiediDatiAggiuntiviStampa)
            esito.scelta = servizi_.ChiediDatiAggiuntiviStampa(p, c.tipoModulo);
        else {
            MostraInformazione(MessaggioNonDisponibile());
            return;
        }
        // Cancelling the dialog stops the print without a word.
        if (c.routineSePersonalizza && esito.scelta != 1 && esito.scelta != 2)
            return;
        r.modificabile = esito.scelta == 2;
        r.quadroC = esito.quadroC;
    }

    if (!chiama(r, destinazione))
        return;
    if (c.aggiornaAllegati)
        editor_.AggiornaElencoAllegati();
}

void ComandiPratica::registrazioneTelematica(const ComandoPratica &c)
{
    Pratica &p = editor_.pratica();
    calcolaTutti();
    if (!servizi_.GiveMeTipoRegistrazioneTelematica) {
        MostraInformazione(MessaggioNonDisponibile());
        return;
    }
    const TipoRegistrazioneTelematica tipo = servizi_.GiveMeTipoRegistrazioneTelematica(p);
    if (p.ClientDataSetCRONOLOGIA.isEmpty()) {
        MostraInformazione(
            QStringLiteral("Impossibile avviare la procedura, non è presente nessun adempimento "
                           "in \"Cronologia adempimenti\""));
        return;
    }
    switch (tipo.tipo) {
    case 0:
        MostraInformazione(
            QStringLiteral("Impossibile avviare la procedura, non sono presenti locatori nella "
                           "pratica"));
        return;
    case 1:
    case 2: {
        RichiestaComando r{editor_, c, {}};
        r.tipoRegistrazione = tipo.tipo;
        chiama(r, destinazione::RegistrazioneTelematica);
        return;
    }
    case 3:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "presenza di locatori con diversa scelta in merito all'opzione "
                           "\"cedolare secca\""));
        return;
    case 4:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "opzione \"cedolare secca\" e presenza di più di tre locatori"));
        return;
    case 5:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "opzione \"cedolare secca\" e presenza di più di tre conduttori"));
        return;
    case 6:
        MostraInformazione(
            QStringLiteral("Riscontrate possibili anomalie nei dati degli immobili in presenza di "
                           "opzione \"cedolare secca\"") +
            QLatin1Char('\n') + tipo.messaggio);
        return;
    default:
        return;
    }
}

void ComandiPratica::importaDaRLI(const ComandoPratica &c)
{
    Pratica &p = editor_.pratica();
    if (!servizi_.ApriImportazioneFileRLI) {
        MostraInformazione(MessaggioNonDisponibile());
        return;
    }
    FileDialogRequest richiesta;
    richiesta.title = QStringLiteral("Selezione file RLI da importare");
    richiesta.filter = QStringLiteral("File RLI (*.RLI *.rli);;File XML (*.XML *.xml)");
    richiesta.defaultExtension = QStringLiteral("RLI");
    const QString file = ui().openFileName(richiesta);
    if (file.isEmpty())
        return;
    if (!servizi_.ApriImportazioneFileRLI(p, file)) {
        editor_.ChiudiEditor();
        return;
    }
    MostraInformazione(QStringLiteral("Importazione terminata"));
    editor_.AggiornaLayoutAdempimento();
    p.RicalcolaAdempimento();
    ClientDataSet &ds = p.ClientDataSetCRONOLOGIA;
    if (!ds.isEmpty() &&
        FamigliaTipoAdempimento(IndiceTipoAdempimento(ds.value("TIPOADEMPIMENTO").toString())) ==
            FamigliaAdempimento::Rinegoziazione) {
        RichiestaComando r{editor_, c, file};
        chiama(r, destinazione::Rinegoziazione);
    }
    editor_.ApplicaRegoleTipoContratto();
}

std::map<int, bool> VisibilitaMenuOperazioni(PaginaMenu pagina, int tagSoggetti, bool focusSuAdempimenti)
{
    std::map<int, bool> v;
    auto imposta = [&v](std::initializer_list<C> codici, bool on) {
        for (C c : codici)
            v[int(c)] = on;
    };
    const auto speciali = {C::ImportaVisuraPDF,      C::ImportaLocatoriNUSKO,   C::ImportaConduttoriNUSKO,
                           C::ImportaWURP,           C::RiassegnaQuote,         C::QUOTEMULTIPLE,
                           C::SettaImmobiliCedolare, C::CambiaModelloContratto, C::ParagrafoDaStampare};
    const auto archivi = {C::AppendiDaArchivio, C::PrelevaRicevute, C::PrelevaTestoVariabileDaArchivio};
    if (pagina != PaginaMenu::Cronologia)
        imposta({C::Inserisci, C::Duplica}, true);
    switch (pagina) {
    case PaginaMenu::Soggetti:
        imposta(speciali, false);
        imposta({C::ImportaWURP, C::Copia, C::Incolla}, true);
        // The subtenants page imports tenants' data from the suite, as the tenants page does.
        v[int(C::ImportaLocatoriNUSKO)] = tagSoggetti == 0;
        v[int(C::ImportaConduttoriNUSKO)] = tagSoggetti != 0;
        imposta(archivi, false);
        break;
    case PaginaMenu::Immobili:
        imposta(speciali, false);
        imposta({C::ImportaVisuraPDF, C::ImportaWURP, C::RiassegnaQuote, C::QUOTEMULTIPLE,
                 C::SettaImmobiliCedolare},
                true);
        imposta({C::Copia, C::Incolla}, false);
        imposta(archivi, false);
        break;
    case PaginaMenu::Contratto:
        imposta(speciali, false);
        imposta({C::CambiaModelloContratto, C::ParagrafoDaStampare}, true);
        imposta({C::Copia, C::Incolla}, false);
        imposta(archivi, false);
        break;
    case PaginaMenu::Cronologia:
        imposta(speciali, false);
        imposta(archivi, false);
        imposta({C::Inserisci, C::Duplica}, focusSuAdempimenti);
        v[int(C::PrelevaRicevute)] = !focusSuAdempimenti;
        break;
    case PaginaMenu::Variabili:
    case PaginaMenu::Altra:
        imposta(speciali, false);
        imposta(archivi, false);
        imposta({C::AppendiDaArchivio, C::PrelevaTestoVariabileDaArchivio}, pagina == PaginaMenu::Variabili);
        break;
    }
    return v;
}

} // namespace qv
