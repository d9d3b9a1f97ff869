#pragma once
// The dispatcher of the pratica editor's commands (the table is in tabellacomandi.h), which the
// main window and the editor's own menus call. The routines that carry a command out belong to
// other windows and computations; they are reached through a registry of handlers, and a
// command whose routine is not registered says so to the user.
#include "shell/tabellacomandi.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

namespace qv
{

class Pratica;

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
    // The IDUNICO of the properties selected in the properties grid (command 44); by default
    // the current property alone.
    virtual QList<qint64> ImmobiliSelezionati();
};

// The registration kind of a pratica for the older telematic registration: the first two may
// register, the others are refused with a message of their own.
enum class EsitoTipoRegistrazione : int {
    SenzaLocatori = 0,
    Cedolare = 1,      // every lessor opts, at most three lessors and tenants, sound properties
    SenzaCedolare = 2, // no lessor opts
    CedolareParziale = 3,
    TroppiLocatori = 4,   // under the flat-rate tax
    TroppiConduttori = 5, // under the flat-rate tax
    AnomalieImmobili = 6, // under the flat-rate tax; the reasons are in the message
};

// What a routine receives.
struct RichiestaComando {
    EditorPratica &editor;
    const ComandoPratica &comando;
    QString file;              // the base text of command 25; the RLI file of command 52
    bool modificabile = false; // the options dialog returned 2 (editable document)
    bool quadroC = false;      // the Modello 69 dialog's Quadro C choice
    bool telematico = false;   // ApriModelloRLI: telematic registration
    // Command 24: the kind GiveMeTipoRegistrazioneTelematica chose.
    EsitoTipoRegistrazione tipoRegistrazione = EsitoTipoRegistrazione::SenzaLocatori;
};

struct EsitoOpzioniStampa {
    int scelta = 0; // 0 cancelled, 1 print, 2 editable document
    bool quadroC = false;
};

struct TipoRegistrazioneTelematica {
    EsitoTipoRegistrazione tipo = EsitoTipoRegistrazione::SenzaLocatori;
    QString messaggio; // the anomalies of the properties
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
