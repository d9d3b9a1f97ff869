/*
 * Runs the commands of the pratica editor from their number. Trafficator looks the number up in
 * the command table; two commands have a procedure of their own, and the others follow
 * eseguiRicetta, which reads from the table entry what to calculate, check and ask before the
 * final routine. That routine is found by name in a ServiziComandiPratica table, which
 * RegistraServiziPredefiniti fills with small adapters to the program's services. A name without a
 * routine gives the "not available" message rather than an error. The rest are helpers of those
 * routines, the replacement of the contract by a model, and the visibility of the operations menu.
 */
#include "shell/comandipratica.h"

#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/userinteraction.h"
#include "shell/brogliaccio.h"
#include "shell/comandipagine.h"
#include "shell/importazionivisure.h"
#include "shell/quoteimmobili.h"
#include "shell/rinegoziazione.h"
#include "shell/servizi.h"
#include "shell/studiotecnico.h"
#include "store/aggiornamentopratica.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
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

} // namespace

// Null both for a name never registered and for one registered with an empty function, so the
// caller can call whatever it gets without a second test. The pointer refers to the entry inside
// the table, not to a copy.
const ServiziComandiPratica::Routine *ServiziComandiPratica::routine(const QString &destinazione) const
{
    auto it = routine_.find(destinazione);
    return it == routine_.end() || !it->second ? nullptr : &it->second;
}

void EditorPratica::MostraPaginaSoggetti(int tipo)
{
    pratica().MostraSoggetti(tipo);
}

// Gives the IDUNICO of the current row alone, so the list has one element at most. A closed or
// empty dataset gives an empty list, tested before the value is read.
QList<qint64> EditorPratica::ImmobiliSelezionati()
{
    ClientDataSet &i = pratica().ClientDataSetIMMOBILI;
    if (!i.active() || i.isEmpty())
        return {};
    return {i.value(QStringLiteral("IDUNICO")).toInt()};
}

// Binds destination names and hooks to the code that does the work. The adapters call servizi() in
// their body, so the service is looked up when the command runs and not when it is registered.
// What they need of the pratica comes from the request, which makes the same table usable for any
// editor.
void RegistraServiziPredefiniti(ServiziComandiPratica &s)
{
    RegistraServiziImmobili(s);
    // The formal check answers "stop"; the recipe asks "may go on". A pratica whose user chose
    // to skip the check (AUTOVERIFICA) is not checked at all.
    s.VerificaFormalePratica = [](Pratica &p, qint64 idAdempimento) {
        if (VerificaFormaleEsclusa(p))
            return true;
        // The negation turns "stop" into "may go on": a check that answers true makes this hook
        // return false, and eseguiRicetta then ends before the options and the print.
        return !servizi().telematici->VerificaFormalePratica(p, idAdempimento, false, false);
    };
    s.ChiediDatiAggiuntiviStampa = [](Pratica &p, int tipo) {
        return servizi().modulistica->ChiediDatiAggiuntiviStampa(p, tipo);
    };
    s.ApriImportazioneFileRLI = [](Pratica &p, const QString &file) {
        return servizi().telematici->ApriImportazioneFileRLI(p, file);
    };
    // Destination name on the left, form code on the right. One loop registers them all with the
    // same adapter, so a further form that needs nothing more than these arguments takes one more
    // pair.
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
        // An empty name means no model was chosen, and the contract stays as it is. The result of
        // the load is not needed here, since CaricaModelloContratto shows its own errors.
        if (!modello.isEmpty())
            CaricaModelloContratto(r.editor.pratica(), modello);
    });
    // The window moves the fulfilments without the editor's layout following: the page is laid
    // out again for where it left them.
    s.registra(destinazione::ApriModelloRLI, [](const RichiestaComando &r) {
        servizi().telematici->ApriModelloRLI(r.editor.pratica(), r.telematico);
        r.editor.AggiornaLayoutAdempimento();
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
        // The attachments are listed again whatever the comparison returned.
        r.editor.AggiornaElencoAllegati();
    });
    s.registra(QStringLiteral("StampaCalcoloImposte"),
               [](const RichiestaComando &r) { StampaCalcoloImposte(r.editor.pratica(), r.comando.modo); });
    s.registra(QStringLiteral("PrelevaTestoVariabileDaArchivio"),
               [](const RichiestaComando &r) { PrelevaTestoVariabileDaArchivio(r.editor.pratica()); });
    s.registra(QStringLiteral("StampaBrogliaccio"),
               [](const RichiestaComando &r) { StampaBrogliaccio(r.editor.pratica(), r.comando.modo); });
    RegistraRinegoziazione(s);
    // The exchange with the technical-office suite and the imports of extracts and documents.
    RegistraComandiStudioTecnico(s);
    RegistraComandiImportazione(s);
}

// The table is built at the first call and shared by every later one. The registering functions
// must work on the table they are given: calling this function from one of them would enter the
// initialization of the static again while it is running, which C++ leaves undefined.
ServiziComandiPratica &serviziComandiPratica()
{
    static ServiziComandiPratica servizi = [] {
        ServiziComandiPratica s;
        RegistraServiziPredefiniti(s);
        return s;
    }();
    return servizi;
}

// True only when the field exists and is set. With the general data closed, empty or without an
// AUTOVERIFICA field the answer is false, so in doubt the formal check is done.
bool VerificaFormaleEsclusa(Pratica &p)
{
    ClientDataSet &d = p.ClientDataSetDATI;
    return d.active() && !d.isEmpty() && d.hasField(QStringLiteral("AUTOVERIFICA")) &&
           d.value("AUTOVERIFICA").toBool();
}

namespace
{

// Writes to errore only on failure and never clears it, so the caller must pass an empty string
// and test that string, not the bytes: an empty file is a valid result with no error, and a read
// that fails midway returns what was read so far with errore set.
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

// QSaveFile writes to a temporary file and puts it in place of the target at commit. A failed
// open, a short write or a failed commit therefore leaves the previous file as it was.
bool scriviTutto(const QString &file, const QByteArray &dati, QString *errore)
{
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly) && out.write(dati) == dati.size() && out.commit())
        return true;
    *errore = out.errorString();
    return false;
}

} // namespace

// Replaces the contract in three stages: read and try the model without touching the pratica,
// write it over CONTRATTO.XML, then reload the dataset from disk. A failure in the first two
// leaves the old contract in place, and one in the third is rolled back from the bytes kept in
// memory. Each failure is shown to the user here, so the caller need not report a false.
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
        // The trial dataset is local and dropped at the end of the block. A packet that loads but
        // lacks one of the five fields throws the same error type as one that does not load, so
        // both end in the handler below.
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
    // The old contract is read before anything is written because it is the only copy for the
    // rollback. If it cannot be read, the short circuit in the next test skips the write. errore
    // is still empty at this point, as the model's read left it so.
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
            // If the failure came before the reload, the dataset is still open on the old contract
            // and needs nothing. It is loaded again only when the failed reload left it closed,
            // and a second failure must not hide the first one's message.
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

// False only for a number the command table does not know. True means the number was recognised,
// not that the work was done: a cancelled dialog, a failed check or a missing routine also give
// true.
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

// The result tells whether a routine was run, not whether it succeeded, since routines return
// nothing. On false the user has already been told.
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
        // The bookmarks are gathered before the first calculation, so the loop follows a fixed
        // list of rows while RicalcolaAdempimento works on the current one. With three rows and
        // the second current, it calculates 1, 2 and 3, then goes back to 2.
        std::vector<Bookmark> righe;
        for (int i = 0; i < ds.recordCount(); ++i)
            righe.push_back(ds.bookmarkAt(i));
        for (Bookmark b : righe) {
            ds.gotoBookmark(b);
            p.RicalcolaAdempimento();
        }
        // An empty list has no current row, and a bookmark may no longer be valid after the
        // calculations; in either case the cursor stays where the loop left it.
        if (corrente != NoBookmark && ds.bookmarkValid(corrente))
            ds.gotoBookmark(corrente);
    }
    // Outside the block, so the guard has already put the scroll handler back. The explicit call
    // is needed because the moves made while it was detached laid nothing out.
    editor_.AggiornaLayoutAdempimento();
}

// The order of the steps matters: the tests that cost nothing come first, then the calculation,
// the formal check on the calculated figures, the questions to the user and finally the routine.
// Any step may end the command, and the later ones are then not run. An entry without a
// destination does nothing, silently.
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
    // The request starts with the editor, the table entry and the file; the flags are filled in as
    // the steps decide them. It holds for this one call, so nothing chosen in a dialog carries
    // over to the next command.
    RichiestaComando r{editor_, c, file};
    r.telematico = c.codice == C::RegistrazioneTelematicaRLI;

    // This destination is handled here and needs no registered routine: it opens a PDF from the
    // DOCUMENTAZIONE folder under the system path, with mode 1 for the locatore's and any other
    // mode for the conduttore's. It returns before the calculation and the checks, even if the
    // entry asks for them.
    if (destinazione == QLatin1String("Documentazione")) {
        const QString nome = c.modo == 1 ? QStringLiteral("Documentazione da richiedere locatore.pdf")
                                         : QStringLiteral("Documentazione da richiedere conduttore.pdf");
        ApriFileAssociato(QDir(cSystemPath).filePath(QStringLiteral("DOCUMENTAZIONE/") + nome));
        return;
    }

    // Declared at function level and not inside the if, so that it lasts through the calculation,
    // the dialogs, the routine and the attachments refresh. Its destructor runs on every return
    // below.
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
        // Without fulfilments there is no row to read, and the check gets 0 as the identifier.
        const qint64 id =
            p.ClientDataSetCRONOLOGIA.isEmpty() ? 0 : p.ClientDataSetCRONOLOGIA.value("IDUNICO").toInt();
        if (!servizi_.VerificaFormalePratica(p, id))
            return;
    }

    if (c.opzioni != OpzioniComando::Nessuna) {
        // The two dialogs answer differently: the first fills the whole result, the second only
        // the choice, so quadroC keeps its default there. An entry that asks for a dialog whose
        // hook is not set stops with the message instead of printing with default options.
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
        // Choice 2 asks for an editable form: 1 gives modificabile false, 2 gives true. When
        // routineSePersonalizza is off, other choices also get here and count as not editable.
        r.modificabile = esito.scelta == 2;
        r.quadroC = esito.quadroC;
    }

    // The attachments are listed again only after a routine has run, because without one nothing
    // can have been added to the folder.
    if (!chiama(r, destinazione))
        return;
    if (c.aggiornaAllegati)
        editor_.AggiornaElencoAllegati();
}

// Does not go through eseguiRicetta: the outcome of GiveMeTipoRegistrazioneTelematica decides
// whether the routine runs at all. All fulfilments are calculated first, so the classification
// works on current figures. Each refusal ends with its own message and leaves the routine
// uncalled.
void ComandiPratica::registrazioneTelematica(const ComandoPratica &c)
{
    Pratica &p = editor_.pratica();
    calcolaTutti();
    if (!servizi_.GiveMeTipoRegistrazioneTelematica) {
        MostraInformazione(MessaggioNonDisponibile());
        return;
    }
    const TipoRegistrazioneTelematica tipo = servizi_.GiveMeTipoRegistrazioneTelematica(p);
    // Tested before the outcome is looked at, so a pratica with neither fulfilments nor locatori
    // is told about the missing fulfilment first.
    if (p.ClientDataSetCRONOLOGIA.isEmpty()) {
        MostraInformazione(
            QStringLiteral("Impossibile avviare la procedura, non è presente nessun adempimento "
                           "in \"Cronologia adempimenti\""));
        return;
    }
    using E = EsitoTipoRegistrazione;
    switch (tipo.tipo) {
    case E::SenzaLocatori:
        MostraInformazione(
            QStringLiteral("Impossibile avviare la procedura, non sono presenti locatori nella "
                           "pratica"));
        return;
    // The only two outcomes that go on. The routine is the same for both and tells them apart by
    // tipoRegistrazione in the request.
    case E::Cedolare:
    case E::SenzaCedolare: {
        RichiestaComando r{editor_, c, {}};
        r.tipoRegistrazione = tipo.tipo;
        chiama(r, destinazione::RegistrazioneTelematica);
        return;
    }
    case E::CedolareParziale:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "presenza di locatori con diversa scelta in merito all'opzione "
                           "\"cedolare secca\""));
        return;
    case E::TroppiLocatori:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "opzione \"cedolare secca\" e presenza di più di tre locatori"));
        return;
    case E::TroppiConduttori:
        MostraInformazione(
            QStringLiteral("Non è possibile procedere alla registrazione telematica in caso di "
                           "opzione \"cedolare secca\" e presenza di più di tre conduttori"));
        return;
    case E::AnomalieImmobili:
        MostraInformazione(
            QStringLiteral("Riscontrate possibili anomalie nei dati degli immobili in presenza di "
                           "opzione \"cedolare secca\"") +
            QLatin1Char('\n') + tipo.messaggio);
        return;
    default:
        return;
    }
}

// The hook is tested before the file dialog, so the user is not asked for a file that nothing
// could import. Cancelling the dialog ends the command with no change and no message.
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
    // A false from the import closes the editor, and the function returns at once without using
    // the pratica again.
    if (!servizi_.ApriImportazioneFileRLI(p, file)) {
        editor_.ChiudiEditor();
        return;
    }
    MostraInformazione(QStringLiteral("Importazione terminata"));
    editor_.AggiornaLayoutAdempimento();
    p.RicalcolaAdempimento();
    ClientDataSet &ds = p.ClientDataSetCRONOLOGIA;
    // The emptiness test must stay first, as the type is read from the current row. The type text
    // is mapped to a fulfilment and then to its family, so each type of that family opens the
    // renegotiation, which receives the imported file's path in the request.
    if (!ds.isEmpty() && FamigliaTipoAdempimento(AdempimentoDi(ds.value("TIPOADEMPIMENTO").toString())) ==
                             FamigliaAdempimento::Rinegoziazione) {
        RichiestaComando r{editor_, c, file};
        chiama(r, destinazione::Rinegoziazione);
    }
    // Reached whether or not the renegotiation was opened, since the contract type may have come
    // from the file.
    editor_.ApplicaRegoleTipoContratto();
}

// Maps command numbers to visible or hidden for one page. Only the commands decided for that page
// are in the map: on Cronologia, for example, Copia and Incolla have no entry, so the caller must
// not read a missing number as hidden.
std::map<int, bool> VisibilitaMenuOperazioni(PaginaMenu pagina, int tagSoggetti, bool focusSuAdempimenti)
{
    std::map<int, bool> v;
    auto imposta = [&v](std::initializer_list<C> codici, bool on) {
        for (C c : codici)
            v[int(c)] = on;
    };
    // The page cases first hide these two groups whole and then show their own exceptions. The
    // later assignment wins, so the order of the calls matters: on Immobili, ImportaVisuraPDF is
    // set false and then true, while CambiaModelloContratto stays false.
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
        // The focus splits this page in two: on the fulfilments, insert and duplicate are shown
        // and PrelevaRicevute is hidden; elsewhere on the page it is the opposite.
        imposta({C::Inserisci, C::Duplica}, focusSuAdempimenti);
        v[int(C::PrelevaRicevute)] = !focusSuAdempimenti;
        break;
    case PaginaMenu::Variabili:
    case PaginaMenu::Altra:
        imposta(speciali, false);
        imposta(archivi, false);
        // The two pages share the case and differ only here: the condition is true for Variabili
        // and repeats the false already set for Altra.
        imposta({C::AppendiDaArchivio, C::PrelevaTestoVariabileDaArchivio}, pagina == PaginaMenu::Variabili);
        break;
    }
    return v;
}

} // namespace qv
