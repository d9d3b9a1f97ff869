#pragma once
// The editor's list commands on the list of the current page: cut, copy, paste, duplicate,
// append, insert, delete, move up and down, undo. The window passes the page, the selected rows
// of its grid (bookmarks of the page's dataset, in selection order) and where the focus is; text
// controls handle cut, copy and paste of their own text before calling these. After a command
// the window selects the focused row and, on the fulfilments page, rebuilds the page layout.
#include "platform/clientdataset.h"
#include "shell/appendiadempimento.h"
#include "store/cartellalavoro.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace qv
{

class AppuntiSoggetti;
class Pratica;

enum class PaginaLista { Soggetti, Immobili, Cronologia, Contratto, Variabili, Altra };

// The variables grid: "Descrizione" and "Nome" of a system variable (SISTEMA true) cannot be
// edited and are painted in this colour; "Testo" stays editable for every variable.
bool VariabileDiSistema(const ClientDataSet &variabili);
bool ColonnaVariabileModificabile(const ClientDataSet &variabili, const QString &campo);
struct ColoreRgb {
    int r, g, b;
};
constexpr ColoreRgb kColoreVariabileDiSistema{240, 202, 166};

class ComandiLista
{
public:
    ComandiLista(Pratica &p, AppuntiSoggetti &appunti);

    // Files a receipt chosen with the append command on the receipts grid (the receipts
    // register's drop entry, given the file path). While it is empty the command says the
    // function is not available, before any file is asked for.
    std::function<void(const QString &)> archiviaRicevuta;
    // Options of the fulfilment append (kind dialog, late-payment dialog).
    OpzioniAppendiAdempimento opzioniAdempimento;

    // Copy: the selected parties into the shared buffer. False when nothing was copied.
    bool Copia(PaginaLista pagina, const QList<Bookmark> &selezionati);
    // Paste: the buffer's parties, as parties of the page shown. Their new IDUNICO values.
    QList<qint64> Incolla(PaginaLista pagina);
    // Cut does nothing on any page (text controls cut their own text).
    bool Taglia(PaginaLista) { return false; }

    bool Duplica(PaginaLista pagina);
    bool Appendi(PaginaLista pagina, bool fuocoSuRicevute = false);
    // On the fulfilments page insert appends, as append does (the receipts grid included).
    bool Inserisci(PaginaLista pagina, bool fuocoSuRicevute = false);
    bool Elimina(PaginaLista pagina, const QList<Bookmark> &selezionati, bool fuocoSuRicevute = false);
    // Move up or down. The rows to select afterwards (the moved ones), empty when nothing moved.
    QList<Bookmark> Sposta(PaginaLista pagina, bool su, const QList<Bookmark> &selezionati);
    // Append from the archive (variables page only): the custom-variables archive, from which
    // the user adds variables to the pratica.
    bool AppendiDaArchivio(PaginaLista pagina);
    // Undoes the last change of the properties, whatever page is shown; a move, an insert or a
    // deletion is undone whole. False when there is nothing to undo.
    bool Annulla();

private:
    ClientDataSet *dataset(PaginaLista pagina) const;
    bool paginaLocatoriConImmobili() const;
    void inizioGruppoImmobili();
    void fineGruppoImmobili();
    bool appendiSoggetto();
    void appendiRiga(PaginaLista pagina);
    void eliminaFileRicevute(const QList<qint64> &idRicevute);

    Pratica &p_;
    AppuntiSoggetti &appunti_;
    // Property changes made by one command: the change count after it and how many it made.
    struct Gruppo {
        int dopo;
        int quante;
    };
    std::vector<Gruppo> gruppi_;
    int inizioGruppo_ = 0;
};

} // namespace qv
