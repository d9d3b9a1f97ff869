#pragma once
// The logic of the RLI model window: the fulfilment to file, its requester and identifier, what
// the window enables and shows for it, the lessors' flat-rate choices, the property kinds, the
// attachments and OK, which writes the RLI file and prints it or has it checked and filed. The
// window (telematic/ui/modellorliform.h) binds its controls to the pratica's own records and
// shows a ModelloRLI; everything a test must reach is here.
//
// While the window stands the editor's fulfilments are positioned on the one being filed; the
// editor's after-scroll handler is detached only while the window moves them. The pratica may
// be frozen by the command that opens the window: the fulfilments' views are woken for the
// window's lifetime, so that its controls follow and stay editable.
#include "platform/valueitem.h"
#include "store/pratica.h"
#include "telematic/allegatirli.h"
#include "telematic/filerli.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qv
{

class ClientDataSet;

// A row of the grid "Gestione Cedolare Secca": a lessor and one of three boxes.
enum class SceltaCedolare { Si, No, Na };
struct RigaCedolare {
    QString nominativo;
    bool si = false, no = false, na = false;
    QString id; // the lessor's IDUNICO as text (hidden column)
    bool operator==(const RigaCedolare &) const = default;
};

// What the window enables and shows for the fulfilment being filed and the mode.
struct StatoModelloRLI {
    QString titolo;
    bool sezioneAdempimentoSuccessivo = false; // group "Sezione II - Adempimento successivo"
    bool soggettoSubentrato = false;           // item "Soggetto subentrato a:"
    bool comboSubentrato = false;              // its combo (SUBENTRO set)
    bool stampaSoggetti = false;               // " Stampa dati dei soggetti" (its item stays hidden)
    bool cedolare = false;                     // tab "Cedolare secca" (OPZIONICEDOLARE set)
    bool allegatiVisibile = false;             // tab "Allegati": a first registration filed online
    // With I = INTERMEDIARIO and N = INTERMEDIARIONORICH.
    bool richiedenteDiverso = false;         // I
    bool codiceFiscaleIntermediario = false; // I
    bool addebitoIntermediario = false;      // I
    bool nomeIntermediario = false;          // I and not N: surname and name
    bool richiedente = false;                // not I, or N
    // The mode.
    bool addebitoIntermediarioVisibile = false; // telematic
    bool idTelematicoVisibile = false;          // telematic
    bool impegnoVisibile = false;               // print: the commitment check box
    bool pdfEditabileVisibile = false;          // print: " Genera modello PDF editabile"
    // Telematic: the commitment date in the lower item labelled "Data impegno trasmissione:";
    // print: in the item beside the commitment, without label.
    bool dataImpegnoEtichettata = false;
    bool dataImpegno = false; // enabled: always online, with TRASMISSIONETELEMATICA in print
    bool ok = false;          // the pratica has a party to request the registration
};

class ModelloRLI
{
public:
    // pipeline: the steps after the writing (by default the control module and what follows);
    // comuni: the municipalities the writer takes the cadastral codes from.
    ModelloRLI(Pratica &pratica, bool telematico, FilingPipeline *pipeline = nullptr,
               ClientDataSet *comuni = nullptr);
    ~ModelloRLI();
    ModelloRLI(const ModelloRLI &) = delete;
    ModelloRLI &operator=(const ModelloRLI &) = delete;

    Pratica &pratica() const { return p_; }
    bool lRegTelematica() const { return telematico_; }
    ClientDataSet &adempimento() const { return p_.ClientDataSetCRONOLOGIA; }
    // The day the file is written (tests fix it).
    OrologioRLI oggi = OggiDiSistema;

    // Told after a change handler or a new fulfilment changed what the window shows, and after
    // the grid was built again.
    std::function<void()> statoCambiato;
    std::function<void()> grigliaCambiata;

    // The fulfilments to choose from (IDUNICO, kind and date) and the parties that may request
    // the registration or be succeeded (IDUNICO, surname and name), in the editor's orders.
    QList<ValueItem> adempimenti() const;
    const QList<ValueItem> &soggetti() const { return soggetti_; }

    // The data side of showing the window, once its controls are bound: the fulfilment to file
    // becomes current with its requester and identifier, the six change handlers are attached,
    // the layout is made and the flat-rate grid is built and stored.
    void Mostra();
    // Closing, by OK or "Annulla": the change handlers go; what was changed stays.
    void Chiudi();

    // The routines, each on the current fulfilment.
    // DATI TIPOADEMPIMENTOREGTELEMATICA names the fulfilment to file when it is one of them, else
    // the last one becomes it and is stored there; it becomes current.
    void ScegliAdempimentoDaRegistrare();
    // A requester (CODFISRICHREGTELEMATICA, an IDUNICO) that names no party is replaced by the
    // first party marked RICHIEDENTE, else the first party; a company brings its legal
    // representative.
    void ImpostaRichiedentePredefinito();
    // An empty contract identifier becomes "00001".
    void ImpostaIdTelematicoPredefinito();
    StatoModelloRLI Stato() const;
    // Moves to the fulfilment of DATI TIPOADEMPIMENTOREGTELEMATICA and sets its OPZIONICEDOLARE.
    void AggiornaLayoutAdempimento();
    void AggiornaOpzioneCedolare();
    // A take-over (code "6") whose first transferor is a tenant.
    bool CedenteSubentro(const QString &codiceAdempimento) const;

    void CaricaGrigliaCedolare();
    const QList<RigaCedolare> &grigliaCedolare() const { return griglia_; }
    // A box clicked: checking one clears the other two; a row left with none gets NA.
    void ImpostaSceltaCedolare(int riga, SceltaCedolare colonna, bool selezionata);
    // The grid into IDLOCATORICS of the fulfilment it was built for, posted.
    void SalvaGrigliaCedolare();
    // Properties of kind "0" or none get "1" (main), "2" (appurtenance after a main one) or "3";
    // under codes T1 and T2 by their register.
    void AssegnaTipologiaImmobili();

    // The attachments and their commands (errors told to the user).
    QList<AllegatoRLI> ElencaAllegati() const;
    void AppendiAllegato();
    void TrascinaAllegati(const QString &testo);
    bool EliminaAllegato(const AllegatoRLI &allegato);
    void ApriAllegato(const AllegatoRLI &allegato) const;

    // OK: the file written and printed (print mode) or checked and filed. True when the
    // window is to close.
    bool Conferma(bool pdfEditabile);
    const RisultatoFileRLI &ultimoRisultato() const { return risultato_; }

private:
    qint64 idCorrente() const;
    void cambiaAdempimento();
    void vaiA(qint64 id);
    void notifica(const std::function<void()> &f) const
    {
        if (f)
            f();
    }

    Pratica &p_;
    const bool telematico_;
    std::unique_ptr<FilingPipeline> pipelinePropria_;
    FilingPipeline *pipeline_;
    ClientDataSet *comuni_;
    QList<ValueItem> soggetti_;
    QList<RigaCedolare> griglia_;
    qint64 idGriglia_ = -1; // the fulfilment the grid was built for
    std::vector<std::unique_ptr<Pratica::RegolaTemporanea>> regole_;
    int viste_ = 0; // levels of DisableControls lifted from the fulfilments
    QString cartellaAllegati_;
    RisultatoFileRLI risultato_;
};

// Whether the window closes after OK: always in print mode; online when the file was written
// and its filing did not fail (an outcome nobody can tell closes too: another try might file
// it twice).
bool ChiudeModelloRLI(bool telematico, const RisultatoFileRLI &risultato);

// Shows the window for a ModelloRLI; installed by the program.
using FinestraModelloRLI = std::function<void(ModelloRLI &)>;
void InstallaFinestraModelloRLI(FinestraModelloRLI finestra);

// The RLI window on the pratica: print mode (false) or telematic mode.
void ApriModelloRLI(Pratica &pratica, bool telematico, ClientDataSet *comuni = nullptr);

} // namespace qv
