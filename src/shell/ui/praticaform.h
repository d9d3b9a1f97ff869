#pragma once
// The editor window of one open pratica: the content of its MDI child window. Seven pages,
// chosen from a navigation list, show the packets of the Pratica it owns through data-aware
// controls; its commands run through ComandiPratica. Saving is the main window's job: the
// editor asks for it with salvataggioRichiesto and judges the outcome by the modified flag.
// When the window goes, the pratica's working folder goes with it.
#include "shell/comandipratica.h"
#include "store/pratica.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractItemView;
class QAction;
class QLabel;
class QMenu;
class QListWidget;
class QStackedWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QGroupBox;
class QPushButton;
class QTableView;
class QTreeView;

namespace qv
{

class ComandiLista;
class DataBindingGroup;
struct DataSetColumn;
struct LayoutAdempimento;
enum class PaginaLista;
class DataSetTableModel;
class DataSetTreeModel;
class FieldBinding;
class ListaAllegati;
class ReferenceTables;
class RichTextEditor;

class TPraticaForm : public QWidget, public EditorPratica
{
    Q_OBJECT
public:
    // The entries of the navigation list, in their order.
    enum Voce {
        VoceDatiGenerali,
        VoceLocatori,
        VoceConduttori,
        VoceSubconduttori,
        VoceDatiCatastali,
        VoceCronologia,
        VoceVariabili,
        VoceContratto,
        VoceAllegati,
    };
    // The pages.
    enum Pagina {
        PaginaDatiGenerali,
        PaginaSoggetti,
        PaginaImmobili,
        PaginaCronologia,
        PaginaContratto,
        PaginaAllegati,
        PaginaVariabili,
    };
    // Groups shown only while their dataset holds a record.
    enum Gruppo {
        GruppoSoggetto,
        GruppoImmobile,
        GruppoAdempimento,
        GruppoIntermediario,
        GruppoVersamento,
        GruppoRicevute
    };

    // Takes the pratica, loaded (InizializzaDocumento done). The lookups read the shared
    // reference tables; without them the lookup controls take any text.
    explicit TPraticaForm(std::unique_ptr<Pratica> pratica, ReferenceTables *tabelle = nullptr,
                          QWidget *parent = nullptr, ServiziComandiPratica *servizi = nullptr);
    // An editor of a pratica the main window's controller owns: closing asks `chiudi`, which
    // runs the controller's own closing (question, save, folder removal); the window must go
    // before the pratica does.
    TPraticaForm(Pratica &pratica, std::function<bool()> chiudi, ReferenceTables *tabelle = nullptr,
                 QWidget *parent = nullptr, ServiziComandiPratica *servizi = nullptr);
    ~TPraticaForm() override;

    Pratica &pratica() override { return *pratica_; }
    // The document's name as the questions show it: the file name without its extension.
    QString nomeDocumento() const;

    // Selects an entry of the navigation list, as a click on it does.
    void dxNavBar1LinkClick(Voce voce);
    int paginaCorrente() const;
    QString didascaliaVoce(Voce voce) const;
    bool voceVisibile(Voce voce) const;
    bool gruppoVisibile(Gruppo g) const;

    // Runs an editor command (1..52); errors of the routines are shown, never thrown.
    bool Trafficator(int nAction, const QString &cFileName = {});

    // The control bound to a field, and its caption; for the layout rules of the pages.
    QWidget *controllo(const ClientDataSet &ds, const QString &campo) const;
    QLabel *etichetta(const ClientDataSet &ds, const QString &campo) const;
    // Shows or hides a field's controls with their captions.
    void mostraVoce(const ClientDataSet &ds, const QString &campo, bool visibile);
    QWidget *pagina(int n) const;
    // The action of a command (its caption and shortcut) and the lists' context menu.
    QAction *azione(int n) const { return azioni_.value(n); }
    QMenu *menuOperazioni() const { return menuOperazioni_; }
    // The main window's menus carry the keys of the list commands: the lists leave the keys to
    // them (a key with two owners would do nothing). The context menu still shows them.
    void lasciaScorciatoie();

    // Writes what is being typed into the records and posts every pending edit; false (the
    // user was told) when a value was refused.
    bool scriviModifiche();
    // The owner closed the pratica itself: the window goes without asking again.
    void chiusaDalProprietario() { chiusuraDecisa_ = true; }

    // EditorPratica
    void AggiornaElencoAllegati() override;
    void AggiornaLayoutAdempimento() override;
    void ApplicaRegoleTipoContratto() override;
    void ChiudiEditor() override;
    void MostraPaginaSoggetti(int tipo) override;
    QList<qint64> ImmobiliSelezionati() override;

    // The dialogs of the properties page ("..." of the merged parcels and of the shares), of the
    // general data (guarantee) and of the current fulfilment (attachments, assignment parties).
    void cxDBButtonEditGRAFFATIPropertiesButtonClick();
    void cxDBButtonEditPERCPOSSESSOPropertiesButtonClick();
    void cxButtonGARANZIAClick();
    void cxButtonALLEGATIClick();
    void cxButtonGESTIONECESSIONEClick();

Q_SIGNALS:
    // The main window saves the document (the Save command, or Save as with salvaConNome).
    // The editor reads the outcome from the pratica's modified flag.
    void salvataggioRichiesto(bool salvaConNome);
    // A navigation entry was selected: the main window refreshes its menus.
    void voceSelezionata(int voce);
    // The fulfilment page is to be laid out for the current fulfilment.
    void layoutAdempimentoRichiesto();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class Osservatore;
    struct Campo;

    void creaNavigazione();
    void creaPagine();
    void creaAzioni();
    void preparaMenuOperazioni();
    void collegaMenu(QAbstractItemView *vista);
    QWidget *creaPaginaDatiGenerali();
    QWidget *creaPaginaSoggetti();
    QWidget *creaPaginaImmobili();
    QWidget *creaPaginaCronologia();
    QWidget *creaPaginaContratto();
    QWidget *creaPaginaAllegati();
    QWidget *creaPaginaVariabili();
    QGroupBox *gruppo(const QString &titolo, ClientDataSet &ds, const std::vector<Campo> &campi,
                      int colonne = 2);
    // A grid over the dataset; vista, when given, is the table to set up.
    QTableView *griglia(ClientDataSet &ds, QList<DataSetColumn> colonne, DataSetTableModel **model,
                        QTableView *vista = nullptr);
    // The receipts register: its grid, and the filing of dropped or chosen receipt files.
    QTableView *creaGrigliaRicevute();
    void archiviaRicevute(const QString &percorsi);
    // A dataset of the pratica may be missing its file in an odd document; the pages then show
    // it empty rather than failing.
    static bool campoPresente(const ClientDataSet &ds, const char *campo);
    // The packets whose numeric fields show empty for zero.
    bool testiNumerici(const ClientDataSet &ds) const;
    void aggiornaGruppi();
    void aggiornaDettaglioSoggetto();
    void aggiornaTestoClausola();
    // A system variable's description and name cannot be changed.
    void aggiornaVariabile();
    // The lookup commands of the controls (province, postcode, office code, tax code).
    void collegaSuggerimenti();
    void congelamento(bool on);
    QString chiave(const ClientDataSet &ds, const QString &campo) const;
    // Layouts the core computes, applied to the controls.
    void applicaLayoutDatiGenerali();
    void applicaLayoutImmobile();
    void applicaLayoutAdempimento(const LayoutAdempimento &l);
    void solaLettura(const ClientDataSet &ds, const QString &campo, bool on);
    void didascalia(const ClientDataSet &ds, const QString &campo, const QString &testo);
    QPushButton *pulsante(const QString &nome, const QString &testo);
    QPushButton *prelevaBanca(const QString &nome, bool soloIban);
    // A row of buttons below a group's fields.
    void aggiungiPulsanti(QGroupBox *box, const QList<QPushButton *> &pulsanti);
    // A button whose dialog is not part of this version tells the user so.
    void nonDisponibile();
    // The buttons whose dialogs exist: placed and connected once the pages are built.
    void collegaDialoghi();
    // A button's dialog on the pratica, then the current fulfilment computed again.
    void dialogoEPoiCalcolo(const std::function<void(Pratica &)> &dialogo);
    // The rent buttons: variable rents, renegotiation, ISTAT update.
    void collegaPulsantiCanone();
    // An "Input manuale" / "Calcolo automatico" button beside a field, flipping a switch.
    void interruttore(QGroupBox *box, const ClientDataSet &ds, const QString &campo, const QString &nome,
                      bool (*inverti)(Pratica &));
    // The list commands (1..10 and 46) on the list of the page shown.
    bool comandoLista(int n);
    // The text control of this window that has the focus, outside any grid; nullptr otherwise.
    QWidget *testoConFuoco() const;
    // Cut, copy, paste or delete on a text control's own text.
    bool comandoTesto(QWidget *testo, CodiceComandoPratica codice);
    PaginaLista paginaLista() const;
    QTableView *grigliaPagina(bool ricevute) const;
    QList<Bookmark> selezionati(QTableView *vista) const;
    void selezionaFocalizzata(QTableView *vista);
    void ritipizzaAdempimento();
    // "Calcola ravvedimento operoso": the late-payment dialog in full mode, then the fulfilment
    // recomputed.
    void cxButtonRAVVOPEClick();
    // Runs a step of a command or button; its error is shown to the user. False on error.
    bool esegui(const std::function<void()> &f);

    std::unique_ptr<Pratica> pratica_;
    ReferenceTables *tabelle_;
    std::unique_ptr<ComandiPratica> comandi_;
    std::unique_ptr<ComandiLista> lista_;
    DataBindingGroup *legami_ = nullptr;
    std::vector<std::unique_ptr<Osservatore>> osservatori_;
    std::unique_ptr<ClientDataSet> ricevute_; // the receipts of the current fulfilment

    QHash<int, QAction *> azioni_;
    QList<QAbstractItemView *> viste_; // the lists that take the commands' keys
    QMenu *menuOperazioni_ = nullptr;
    QTreeWidget *navigazione_ = nullptr;
    QHash<int, QTreeWidgetItem *> voci_;
    QStackedWidget *pagine_ = nullptr;
    QStackedWidget *dettaglioSoggetto_ = nullptr;
    // A field may be shown on two pages (a party's person and company pages): first one first.
    QMultiHash<QString, QWidget *> controlli_;
    QMultiHash<QString, QLabel *> etichette_;
    QHash<int, QWidget *> gruppi_;
    QList<QWidget *> congelabili_;
    QTableView *grigliaSoggetti_ = nullptr;
    QTableView *grigliaAdempimenti_ = nullptr;
    QTableView *grigliaImmobili_ = nullptr;
    QTableView *grigliaRicevute_ = nullptr;
    QTableView *grigliaVariabili_ = nullptr;
    QHash<QString, QPushButton *> pulsanti_; // the page buttons by object name
    QTreeView *alberoContratto_ = nullptr;
    RichTextEditor *testoClausola_ = nullptr;
    ListaAllegati *allegati_ = nullptr;
    bool chiusuraDecisa_ = false;  // the user already answered on closing
    bool inLayout_ = false;        // laying out the fulfilment page
    bool possiede_ = true;         // owns the pratica and its closing
    std::function<bool()> chiudi_; // the owner's closing, when it is not ours
};

} // namespace qv
