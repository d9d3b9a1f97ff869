#pragma once
// The commands of the pratica editor: their fixed numbers, the table of what each one is and
// does, and the dispatcher the main window and the editor's own menus call. The routines that
// carry a command out belong to other windows and computations; they are reached through a
// registry of handlers, and a command whose routine is not registered says so to the user.
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace qv
{

class Pratica;

// The number of an editor command. The main window and other windows address commands by
// these numbers: they never change.
enum class CodiceComandoPratica : int {
    Taglia = 1,
    Copia,
    Incolla,
    Duplica,
    Appendi,
    Inserisci,
    Elimina,
    SpostaSu,
    SpostaGiu,
    UNDO,
    StampaBrogliaccioImmobili,
    StampaCalcoli,
    StampaModelloF23,
    StampaModello69,
    StampaCDC,
    StampaCCF,
    StampaDCVL,
    ImportaVisuraPDF,
    ComponiContrattoRTF,
    ImportaLocatoriNUSKO,
    ImportaConduttoriNUSKO,
    StampaContratto,
    ImportaWURP,
    RegistrazioneTelematica,
    ComponiTestiBase,
    RiassegnaQuote,
    CambiaModelloContratto,
    ComponiContrattoWordA3,
    StampaModelloRR,
    ComponiContrattoOO,
    StampaCCF2001,
    ImportaDaAltraPraticaQ7V,
    SettaImmobiliCedolare,
    ConvenienzaCedolareSecca,
    ComponiContrattoWordA4,
    StampaModelloCOS,
    ParagrafoDaStampare,
    InserisciScadenzeNusko,
    EsportaCalcoliWord,
    EsportaCalcoliExcel,
    StampaModelloRLI,
    RegistrazioneTelematicaRLI,
    StampaModelloF24Elide,
    QUOTEMULTIPLE,
    ExportBrogliaccioImmobili,
    AppendiDaArchivio,
    DocumentazioneLocatore,
    DocumentazioneConduttore,
    PrelevaRicevute,
    PrelevaTestoVariabileDaArchivio,
    StampaModelloF24,
    ImportaDaRLI,
};
constexpr int kNumeroComandiPratica = 52;
static_assert(int(CodiceComandoPratica::ImportaDaRLI) == kNumeroComandiPratica);

// Which fulfilments the tax computation runs on before a command's routine.
enum class CalcoloComando { Nessuno, Corrente, Tutti };
// The dialog that asks how a form is to be printed before it is filled.
enum class OpzioniComando { Nessuna, SelezionaOpzioniStampa, ChiediDatiAggiuntiviStampa };

// What a command is and the steps before and after its routine, in the order they run:
// freeze, computation, formal check, options, routine, refresh of the attachments, thaw.
struct ComandoPratica {
    CodiceComandoPratica codice;
    const char *azione;      // name of the action ("ActionStampaModelloF23")
    const char *didascalia;  // menu caption, UTF-8; empty where the main window gives it
    const char *scorciatoia; // key sequence in portable form ("Ctrl+C"); empty for none
    bool daMain;             // the main window sends this number
    bool richiedeAdempimento;
    bool congela;
    CalcoloComando calcolo;
    bool verificaFormale;
    OpzioniComando opzioni;
    int tipoModulo;             // form kind handed to the options dialog
    const char *destinazione;   // key of the routine in the handler registry; empty: no effect
    int modo;                   // mode or output format handed to the routine
    bool aggiornaAllegati;      // refresh the attachments page after the routine
    bool routineSePersonalizza; // the routine runs only when the options dialog returns 1 or 2
};

const std::array<ComandoPratica, kNumeroComandiPratica> &TabellaComandiPratica();
// The entry of a number; nullptr outside 1..52.
const ComandoPratica *ComandoPraticaDaNumero(int n);

// What the command routines need from the editor window that shows the pratica.
class EditorPratica
{
public:
    virtual ~EditorPratica() = default;
    virtual Pratica &pratica() = 0;
    // Shows the working folder's files again on the attachments page.
    virtual void AggiornaElencoAllegati() = 0;
    // Lays out the fulfilment page for the current fulfilment.
    virtual void AggiornaLayoutAdempimento() = 0;
    // Shows the items that depend on the contract type.
    virtual void ApplicaRegoleTipoContratto() = 0;
    // Closes the editor window (after a failed RLI import).
    virtual void ChiudiEditor() = 0;
    // Shows the parties of a kind (0 landlords, 1 tenants, 2 subtenants) as the navigation does.
    virtual void MostraPaginaSoggetti(int tipo);
};

// What a routine receives.
struct RichiestaComando {
    EditorPratica &editor;
    const ComandoPratica &comando;
    QString file;              // the base text of command 25; the RLI file of command 52
    bool modificabile = false; // the options dialog returned 2 (editable document)
    bool quadroC = false;      // the Modello 69 dialog's Quadro C choice
    bool telematico = false;   // ApriModelloRLI: telematic registration
    int tipoRegistrazione = 0; // command 24: the kind GiveMeTipoRegistrazioneTelematica chose
};

struct EsitoOpzioniStampa {
    int scelta = 0; // 0 cancelled, 1 print, 2 editable document
    bool quadroC = false;
};

struct TipoRegistrazioneTelematica {
    int tipo = 0; // 0 no landlords, 1 and 2 may register, 3..6 refused (see the messages)
    QString messaggio;
};

// The routines of the commands and of the steps before them, installed at start-up by the
// windows and computations that provide them. A missing one is reported as not available.
class ServiziComandiPratica
{
public:
    using Routine = std::function<void(const RichiestaComando &)>;

    void registra(const QString &destinazione, Routine r) { routine_[destinazione] = std::move(r); }
    void rimuovi(const QString &destinazione) { routine_.erase(destinazione); }
    const Routine *routine(const QString &destinazione) const;

    // The formal check of a pratica for a fulfilment's IDUNICO, both flags false: true when
    // no error was found (the check shows its errors itself).
    std::function<bool(Pratica &, qint64 idAdempimento)> VerificaFormalePratica;
    std::function<EsitoOpzioniStampa(Pratica &, int tipoModulo)> SelezionaOpzioniStampa;
    std::function<int(Pratica &, int tipoModulo)> ChiediDatiAggiuntiviStampa;
    std::function<TipoRegistrazioneTelematica(Pratica &)> GiveMeTipoRegistrazioneTelematica;
    // Fills the pratica from an RLI file: false when nothing was imported.
    std::function<bool(Pratica &, const QString &file)> ApriImportazioneFileRLI;

private:
    std::map<QString, Routine> routine_;
};

// The registry the program installs its routines into. It starts with the routines the
// subsystem services offer (official forms, contract documents, imports, receipts), which
// answer "not available" themselves until their subsystem is installed.
ServiziComandiPratica &serviziComandiPratica();
void RegistraServiziPredefiniti(ServiziComandiPratica &s);

// Keys of the routines in the registry.
namespace destinazione
{
inline const QString RegistrazioneTelematica = QStringLiteral("RegistraTelematicoContratto");
inline const QString ApriModelloRLI = QStringLiteral("ApriModelloRLI");
inline const QString Rinegoziazione = QStringLiteral("RinegoziazioneCanone");
} // namespace destinazione

// The user chose to go on without the formal check for this pratica (DATI AUTOVERIFICA).
bool VerificaFormaleEsclusa(Pratica &p);
// Command 27 once a model was chosen: the model file replaces the pratica's "CONTRATTO.XML",
// is brought up to date and shown in place of the old contract. A file that is not a contract
// model, or one that cannot be read or written, changes nothing and is reported; false then.
bool CaricaModelloContratto(Pratica &p, const QString &modello);

// The message of the print commands on a pratica without fulfilments.
QString MessaggioNessunAdempimento();
// The message when a command's routine is not installed.
QString MessaggioNonDisponibile();

// Runs editor commands on one editor window.
class ComandiPratica
{
public:
    explicit ComandiPratica(EditorPratica &editor, ServiziComandiPratica &servizi = serviziComandiPratica())
        : editor_(editor), servizi_(servizi)
    {
    }

    // Runs command nAction (1..52). The file name is read only by command 25 (the base text
    // to compose). False, doing nothing, for a number outside the list.
    bool Trafficator(int nAction, const QString &cFileName = {});

private:
    void eseguiRicetta(const ComandoPratica &c, const QString &file);
    void registrazioneTelematica(const ComandoPratica &c);
    void importaDaRLI(const ComandoPratica &c);
    void calcolaTutti();
    bool chiama(const RichiestaComando &r, const QString &destinazione);

    EditorPratica &editor_;
    ServiziComandiPratica &servizi_;
};

// Context menu of the editor's lists: the page showing, as the navigation selects it.
enum class PaginaMenu { Soggetti, Immobili, Cronologia, Contratto, Variabili, Altra };
// The entries the context menu shows or hides on a page, by command number; entries not in
// the map keep their state. tagSoggetti is the party kind shown (0 lessors, 1 tenants,
// 2 subtenants); focusSuAdempimenti tells whether the fulfilments grid has the focus.
std::map<int, bool> VisibilitaMenuOperazioni(PaginaMenu pagina, int tagSoggetti, bool focusSuAdempimenti);

} // namespace qv
