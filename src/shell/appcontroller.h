#pragma once
// The main window's logic without its widgets: the start-up order, the recent documents, the
// menus built from folders, creating, opening, saving and closing pratiche, the routing of
// menu entries to the editor's command numbers and which entries are enabled. TMainForm shows
// it; tests drive it with the scripted user interaction.
#include "shell/comandipratica.h"
#include "store/referencetables.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qv
{

class Pratica;

// A menu entry built from a file: caption = file name less its last four characters,
// descrizione = the full path.
struct VoceMenu {
    QString caption;
    QString descrizione;
};

// A main-window entry that sends a CodiceComandoPratica to the active editor (the rows of
// TabellaComandiPratica that have one).
struct VoceComando {
    const char *voce;
    int codice;
};

// A new-pratica entry and the contract-type code it carries (from TipiContratto).
struct VoceNuovaPratica {
    int codice;
    QString caption;
};

// What the editor window tells about itself for the enabling of the entries.
struct ContestoEditor {
    bool paginaSenzaElenchi = false; // the "Dati generali" or the attachments page is shown
    bool focusSuTesto = false;       // the focused control is the text of an edit box or a memo
};

// Enabled state of the entries that follow the active pratica window.
struct StatoVoci {
    bool modifica = false, operazioni = false, stampe = false; // the three menus
    bool salva = false, salvaConNome = false, chiudi = false, annulla = false;
    bool taglia = false, copia = false, incolla = false;
    bool elenchi = false; // "Appendi", "Inserisci", "Elimina", "Duplica", "Sposta su", "Sposta giù"
    bool registrazioneTelematica = false; // "Registrazione telematica del contratto .."
};

enum class EsitoSalvataggio {
    Salvato,
    SalvatoConFileInUso, // written, but files in use were left out (the user was shown which)
    Annullato,           // the save dialog was cancelled: no document written
    Fallito,             // reported to the user; the last good document is untouched
};

class AppController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxFileRecenti = 5;
    static constexpr const char *kNuovaPratica = "Nuova pratica";

    explicit AppController(QObject *parent = nullptr);
    ~AppController() override;

    // --- start-up ------------------------------------------------------------------------
    // The part of the start-up that follows the settings (InizializzaSettaggi): recent files,
    // program-table upgrades, reference tables, currency text, menus, update schedule, and the
    // document named on the command line (kept for ApriParametro). The first failure is shown
    // and the steps after it are skipped; false then.
    bool Avvia(const QStringList &argomenti = {});
    // Opens the command-line document (run from the event loop once the window is shown).
    void ApriParametro();
    QString cFileNameParametro;
    // The update schedule of "AUTOUPDATE.CDS" (false when the table cannot be read or written).
    bool ProgrammaAggiornamenti();
    // The scheduled or manual update check (installed by the update subsystem); returns the
    // path of a downloaded setup or another result text, empty when nothing came of it.
    std::function<QString(bool programmato)> AvviaAggiornamento;
    // Hides the start-up picture before the scheduled check shows its window (set by the program).
    std::function<void()> NascondiSplash;
    // A result of the update check that names a downloaded package: the package is never run
    // from here; the folder that holds it is opened for the user to install it, and the program
    // is to end (lTerminaProgramma). False for any other result.
    bool AvviaSetupScaricato(const QString &risultato);
    bool lTerminaProgramma = false;
    // The Italian texts of the grids and editors in place of the toolkit's English ones (done
    // by Avvia, before any window is shown).
    static void ImpostaTestiComponenti();
    // At the close of the main window: writes the recent-files list back.
    void Termina();

    ReferenceTables &tabelle() { return tabelle_; }

    // --- recent files ----------------------------------------------------------------------
    const QStringList &fileRecenti() const { return recenti_; }
    void AggiungiFileRecente(const QString &percorso);
    void RimuoviFileRecente(const QString &percorso);

    // --- menus from folders ----------------------------------------------------------------
    static QList<VoceMenu> ElencaVociMenu(const QString &cartella, const QString &estensione);
    // Rebuilds the model and base-text entries from their folders (at start and whenever a
    // model or base text is created or deleted).
    void AggiornaMenu();
    const QList<VoceMenu> &vociContratti() const { return contratti_; }
    const QList<VoceMenu> &vociTestiBase() const { return testiBase_; }

    static const std::vector<VoceNuovaPratica> &VociNuovaPratica();
    static const std::vector<VoceComando> &TabellaComandi();
    // The command number of a routed entry, 0 when the entry is not routed.
    static int CodiceComando(const QString &voce);

    // --- pratiche ----------------------------------------------------------------------------
    int nMdiChilds() const { return int(pratiche_.size()); }
    Pratica *praticaAttiva() const { return attiva_; }
    void setPraticaAttiva(Pratica *p);
    std::vector<Pratica *> pratiche() const;
    // The window caption of a pratica: its file name less the last four characters.
    static QString TitoloPratica(const Pratica &p);

    QString NomeNuovaPratica() const;
    QString NomeImportazioneRLI() const;

    Pratica *NuovaPratica(int codice);
    // "&Apri pratica ...": asks for the document; nullptr when cancelled or not opened.
    Pratica *ApriConDialogo();
    // Opens a document (codiceNuova > 0: a new pratica of that contract type, never unpacked
    // from an existing file). A document already open is brought to the front instead.
    Pratica *Apri(const QString &percorso, int codiceNuova = 0, bool importazioneRli = false);
    Pratica *ImportaDaFileRLI();
    EsitoSalvataggio Salva(Pratica &p, bool conNome);
    // Writes what is still being typed, then asks to save a modified pratica; false when it
    // stays open (a value refused, cancelled, save failed or cancelled, files in use). The
    // working folder goes only with the pratica.
    bool Chiudi(Pratica &p);
    // Closes every pratica, the last opened first; false when one stays open.
    bool ChiudiTutte();
    // "&Esci": closes the active pratica; true when none is left open (the main window closes).
    bool Esci();
    // The desktop session ends: with interazione every pratica is closed through the closing
    // question, false when the user kept one open (the session should not end); without, nothing
    // is asked nor deleted.
    bool FineSessione(bool interazione);
    // Working folders left by a run that ended abruptly (their owner no longer runs): each is
    // offered back, reopened as the unsaved pratica it was, or removed on the user's word.
    void RecuperaCartelleAbbandonate();

    // --- commands ------------------------------------------------------------------------------
    // The editor's command entry (TPraticaForm.Trafficator), installed by the editor window;
    // until then every command answers "Funzione non ancora disponibile in questa versione.".
    std::function<void(Pratica &, CodiceComandoPratica codice, const QString &file)> EseguiComandoPratica;
    // Set by the main window. Before a save: the editor writes what is still being typed
    // (false stops the save). On closing: the window takes the closed pratica, so that it is
    // freed after the window that shows it.
    std::function<bool(Pratica &)> ScriviModifichePendenti;
    std::function<void(std::unique_ptr<Pratica>)> CustodisciPratica;
    // A routed entry clicked; descrizione is the dynamic entry's file (base texts).
    void InstradaComando(const QString &voce, const QString &descrizione = {});
    StatoVoci Abilitazioni(const ContestoEditor &contesto = {}) const;
    // "Scadenziario pratiche ...": false, with the message, while pratiche are open.
    bool PuoAvviareScadenziario() const;
    // A message of a sibling program (see CanaleMessaggi) and its answer. The technical-office
    // suite's one goes to the active pratica and is answered "-999" whether or not one is open.
    QString MessaggioProgrammaFratello(const QString &messaggio);
    // The import of the parties the suite has written (RispostaStudioTecnico unless replaced).
    std::function<void(Pratica &)> ImportaDatiDaNuskoStudioTecnico;
    // The locale gives the same character for decimals and thousands: the start-up warns.
    static bool SeparatoriUguali(const QString &decimale, const QString &migliaia);

    // Whether a control's hint reaches the status bar: the lookup commands some controls carry
    // in their hint ("TROVACAP;..." and the like) are not for the user's eyes.
    static bool SuggerimentoDaMostrare(const QString &hint);
    // Documents of the program folder and of the program data, opened with their program.
    void ApriDocumentoProgramma(const QString &nomeFile);

Q_SIGNALS:
    void praticaAperta(qv::Pratica *p);
    void praticaChiusa(qv::Pratica *p);
    void titoloCambiato(qv::Pratica *p, const QString &titolo);
    void attivaRichiesta(qv::Pratica *p); // bring the window of an already open document forward
    void fileRecentiCambiati();
    void menuCambiati();

private:
    Pratica *apriCartella(const QString &cartella, const QString &percorso);
    void offriCartella(const QString &cartella);
    Pratica *giaAperta(const QString &percorso) const;
    void rimuovi(Pratica &p);

    ReferenceTables tabelle_;
    QStringList recenti_;
    QList<VoceMenu> contratti_, testiBase_;
    std::vector<std::unique_ptr<Pratica>> pratiche_;
    Pratica *attiva_ = nullptr;
};

} // namespace qv
