/*
 * Carries out the list commands (copy, paste, duplicate, append, insert, delete, move, undo) on
 * the dataset behind the page shown. dataset() maps a page to its dataset, and the commands then
 * branch where pages differ: adding or deleting lessors brings a warning about ownership shares,
 * clauses stay under their parent, system variables cannot be deleted. Changes to properties are
 * bracketed by inizioGruppoImmobili and fineGruppoImmobili, which note how many entries a command
 * added to the change log, so that Annulla can take back the whole command. Properties, clauses
 * and variables are ordered by ORDINE, which inserting and moving rewrite.
 */
#include "shell/comandilista.h"

#include "platform/messaggi.h"
#include "platform/userinteraction.h"
#include "shell/appuntisoggetti.h"
#include "shell/servizi.h"
#include "store/cartellalavoro.h"
#include "store/metodicontrolli.h"
#include "store/pratica.h"
#include "store/routinedataset.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>

namespace qv
{

namespace
{
const QString kId = QStringLiteral("IDUNICO");
const QString kOrdine = QStringLiteral("ORDINE");
const QString kPadre = QStringLiteral("PADRE");
const QString kAvvisoQuote =
    QStringLiteral("Attenzione, nel caso fossero già stati inseriti uno o più immobili "
                   "sarà necessario revisionare le quote di proprietà");

bool clausola(const ClientDataSet &ds)
{
    return !ds.isEmpty() && ds.value(QStringLiteral("TIPONODO")).toInt() == 1;
}

// Positions (in the dataset's order) of the selected rows that are still visible, sorted.
std::vector<int> posizioni(const ClientDataSet &ds, const QList<Bookmark> &selezionati)
{
    std::vector<int> out;
    for (Bookmark b : selezionati) {
        const int pos = ds.positionOf(b);
        if (pos >= 0)
            out.push_back(pos);
    }
    std::sort(out.begin(), out.end());
    // unique() drops only neighbouring repeats, hence the sort before it. A row selected twice
    // would otherwise be moved twice by Sposta.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}
} // namespace

// The number is padded with zeros to five digits and never cut: 42 gives RICEVUTA00042.PDF, 123456
// gives RICEVUTA123456.PDF.
QString FileRicevuta(const QString &cartellaPratica, qint64 idRicevuta)
{
    const QString cartella = PercorsoInCartella(cartellaPratica, QStringLiteral("RICEVUTE"));
    return PercorsoInCartella(cartella,
                              QStringLiteral("RICEVUTA%1.PDF").arg(idRicevuta, 5, 10, QLatin1Char('0')));
}

bool VariabileDiSistema(const ClientDataSet &variabili)
{
    return variabili.active() && !variabili.isEmpty() &&
           VarianteBooleana(variabili.value(QStringLiteral("SISTEMA")));
}

// Only DESCRIZIONE and NOME are locked, in either letter case, and only while the current row is a
// system variable; its other columns stay editable.
bool ColonnaVariabileModificabile(const ClientDataSet &variabili, const QString &campo)
{
    const bool protetta = campo.compare(QLatin1String("DESCRIZIONE"), Qt::CaseInsensitive) == 0 ||
                          campo.compare(QLatin1String("NOME"), Qt::CaseInsensitive) == 0;
    return !protetta || !VariabileDiSistema(variabili);
}

ComandiLista::ComandiLista(Pratica &p, AppuntiSoggetti &appunti) : p_(p), appunti_(appunti) {}

// Null for Altra, so a caller that accepts any page must test the result.
ClientDataSet *ComandiLista::dataset(PaginaLista pagina) const
{
    switch (pagina) {
    case PaginaLista::Soggetti:
        return &p_.ClientDataSetSOGGETTI;
    case PaginaLista::Immobili:
        return &p_.ClientDataSetIMMOBILI;
    case PaginaLista::Cronologia:
        return &p_.ClientDataSetCRONOLOGIA;
    case PaginaLista::Contratto:
        return &p_.ClientDataSetCONTRATTO;
    case PaginaLista::Variabili:
        return &p_.ClientDataSetVARIABILI;
    case PaginaLista::Altra:
        break;
    }
    return nullptr;
}

// tipoSoggettiMostrati() counts from 0, the lessors, while the TIPO stored in a party counts from
// 1; hence the + 1 where a party is written.
bool ComandiLista::paginaLocatoriConImmobili() const
{
    return p_.tipoSoggettiMostrati() == 0 && !p_.ClientDataSetIMMOBILI.isEmpty();
}

void ComandiLista::inizioGruppoImmobili()
{
    auto &ds = p_.ClientDataSetIMMOBILI;
    // A pending edit is brought to an end first, so that its change falls before the starting
    // count and not into the group.
    ds.checkBrowseMode();
    inizioGruppo_ = ds.changeCount();
}

void ComandiLista::fineGruppoImmobili()
{
    const int dopo = p_.ClientDataSetIMMOBILI.changeCount();
    // A single change needs no group, as Annulla takes back one by default. Going from 10 to 14
    // entries stores {14, 4}; a cancelled command adds nothing and stores nothing.
    if (dopo - inizioGruppo_ > 1)
        gruppi_.push_back({dopo, dopo - inizioGruppo_});
}

// The clipboard is emptied before the rows are looked at, so a selection without valid rows leaves
// it empty and returns false.
bool ComandiLista::Copia(PaginaLista pagina, const QList<Bookmark> &selezionati)
{
    auto &soggetti = p_.ClientDataSetSOGGETTI;
    if (pagina != PaginaLista::Soggetti || soggetti.isEmpty())
        return false;
    soggetti.checkBrowseMode();
    appunti_.svuota();
    auto &buffer = appunti_.ClientDataSetSOGGETTICOPIA();
    ControlsDisabler disabilitati(soggetti);
    const Bookmark posizione = soggetti.bookmark();
    int copiati = 0;
    {
        // The user's record is current again, whether the copy ends or fails.
        const auto torna = qScopeGuard([&] {
            if (soggetti.bookmarkValid(posizione))
                soggetti.gotoBookmark(posizione);
        });
        for (Bookmark b : selezionati) {
            if (!soggetti.bookmarkValid(b))
                continue;
            soggetti.gotoBookmark(b);
            CopiaRecord(soggetti, buffer, true, true);
            ++copiati;
        }
    }
    return copiati > 0;
}

// Each pasted party takes the kind now shown instead of the one it was copied with. Reading goes
// through a clone, which leaves the clipboard's own cursor alone, and the clipboard keeps its rows
// for another paste.
QList<qint64> ComandiLista::Incolla(PaginaLista pagina)
{
    QList<qint64> nuovi;
    auto &buffer = appunti_.ClientDataSetSOGGETTICOPIA();
    if (pagina != PaginaLista::Soggetti || !appunti_.aperto())
        return nuovi;
    auto &soggetti = p_.ClientDataSetSOGGETTI;
    soggetti.checkBrowseMode();
    RegoleSospese sospese(p_); // copied records fire no rule
    auto cursore = buffer.clone(false);
    for (cursore->first(); !cursore->eof(); cursore->next()) {
        CopiaRecord(*cursore, soggetti, true, false);
        soggetti.setValue(QStringLiteral("TIPO"), p_.tipoSoggettiMostrati() + 1);
        soggetti.post();
        nuovi << soggetti.value(kId).toInt();
    }
    return nuovi;
}

bool ComandiLista::Duplica(PaginaLista pagina)
{
    ClientDataSet *ds = dataset(pagina);
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    RegoleSospese sospese(p_); // copied records fire no rule
    switch (pagina) {
    case PaginaLista::Soggetti:
        if (paginaLocatoriConImmobili() &&
            !ConfermaSiNo(QStringLiteral("Duplicare il record corrente? ") + kAvvisoQuote,
                          MessageButton::Yes))
            return false;
        return DuplicaRecord(*ds);
    case PaginaLista::Immobili: {
        inizioGruppoImmobili();
        const bool ok = DuplicaRecord(*ds);
        fineGruppoImmobili();
        return ok;
    }
    case PaginaLista::Cronologia: {
        ControlsDisabler disabilitati(*ds);
        DetachGuard scorrimento(ds->afterScroll);
        return DuplicaRecord(*ds);
    }
    case PaginaLista::Contratto: {
        if (!clausola(*ds))
            return false;
        ControlsDisabler disabilitati(*ds);
        return DuplicaRecord(*ds);
    }
    case PaginaLista::Variabili:
        return DuplicaRecord(*ds);
    case PaginaLista::Altra:
        break;
    }
    return false;
}

bool ComandiLista::appendiSoggetto()
{
    if (paginaLocatoriConImmobili() &&
        !ConfermaSiNo(QStringLiteral("Inserire un nuovo locatore? ") + kAvvisoQuote, MessageButton::Yes))
        return false;
    auto &ds = p_.ClientDataSetSOGGETTI;
    RegoleSospese sospese(p_);
    ds.checkBrowseMode();
    ds.append();
    ds.setValue(QStringLiteral("NATURA"), QStringLiteral("PERSONA FISICA"));
    ds.setValue(QStringLiteral("COGNOME-RAGSOC"), QStringLiteral("Nuovo soggetto"));
    ds.setValue(QStringLiteral("CALCCODICE"), true);
    ds.setValue(QStringLiteral("NAZIONEDIRES"), QStringLiteral("italiana"));
    ds.setValue(QStringLiteral("TIPO"), p_.tipoSoggettiMostrati() + 1);
    if (p_.tipoSoggettiMostrati() > 0)
        ds.setValue(QStringLiteral("TIPOLOGIACONDUTTORE"), QStringLiteral("3"));
    ds.post();
    return true;
}

// The defaults of a new property, clause or variable (without its order).
void ComandiLista::appendiRiga(PaginaLista pagina)
{
    // Call it only for Immobili, Contratto or Variabili, as the dataset pointer is used untested.
    // The row is left in insert state: the caller still has to complete and post it.
    ClientDataSet &ds = *dataset(pagina);
    ds.append();
    if (pagina == PaginaLista::Immobili) {
        ds.setValue(QStringLiteral("COMUNE"), p_.ClientDataSetDATI.value(QStringLiteral("COMUNE")));
        ds.setValue(QStringLiteral("PROVINCIA"), p_.ClientDataSetDATI.value(QStringLiteral("PROVINCIA")));
        ds.setValue(QStringLiteral("CATASTO"), QStringLiteral("CF"));
    } else if (pagina == PaginaLista::Contratto) {
        // A starting value only: Inserisci replaces it with the parent of the current clause.
        ds.setValue(kPadre, 1);
        ds.setValue(QStringLiteral("TIPONODO"), 1);
        ds.setValue(QStringLiteral("DASTAMPARE"), 1);
    } else if (pagina == PaginaLista::Variabili) {
        ds.setValue(QStringLiteral("DESCRIZIONE"), QStringLiteral("Nuova variabile"));
        ds.setValue(QStringLiteral("NOME"), QString());
    }
}

bool ComandiLista::Appendi(PaginaLista pagina, bool fuocoSuRicevute)
{
    switch (pagina) {
    case PaginaLista::Soggetti:
        return appendiSoggetto();
    case PaginaLista::Cronologia: {
        // On this page the command serves two lists, and the focus decides which: a fulfilment is
        // appended, or a receipt's PDF is chosen and filed.
        if (!fuocoSuRicevute)
            return AppendiAdempimento(p_, opzioniAdempimento);
        // Without the receipts register nothing could be filed: the user is told before choosing.
        if (!archiviaRicevuta) {
            MostraInformazione(kFunzioneNonDisponibile);
            return false;
        }
        FileDialogRequest richiesta;
        richiesta.title = QStringLiteral("Apri");
        richiesta.filter = QStringLiteral("Ricevute telematiche (*.pdf *.PDF)");
        richiesta.defaultExtension = QStringLiteral("pdf");
        const QString file = ui().openFileName(richiesta);
        if (file.isEmpty())
            return false;
        archiviaRicevuta(file);
        return true;
    }
    case PaginaLista::Immobili:
    case PaginaLista::Contratto:
    case PaginaLista::Variabili: {
        ClientDataSet &ds = *dataset(pagina);
        if (!ds.active())
            return false;
        RegoleSospese sospese(p_);
        ds.checkBrowseMode();
        if (pagina == PaginaLista::Immobili)
            inizioGruppoImmobili();
        {
            std::optional<ControlsDisabler> disabilitati;
            if (pagina == PaginaLista::Contratto)
                disabilitati.emplace(ds);
            appendiRiga(pagina);
            ds.post();
            // The row is already posted when its IDUNICO, say 57, is copied to ORDINE. The record
            // is thus written a second time, which is why appending a property is bracketed as a
            // group too.
            CopiaCampo(ds, kId, kOrdine); // sorts last
        }
        if (pagina == PaginaLista::Immobili)
            fineGruppoImmobili();
        return true;
    }
    case PaginaLista::Altra:
        break;
    }
    return false;
}

// Gives the new row the order of the current one, after moving that row and its followers down by
// one: with orders 1, 2, 3 and the cursor on 2, the old rows become 1, 3, 4 and the new one gets
// 2. Parties and fulfilments are appended instead, as is the first row of an empty list.
bool ComandiLista::Inserisci(PaginaLista pagina, bool fuocoSuRicevute)
{
    if (pagina == PaginaLista::Soggetti || pagina == PaginaLista::Cronologia)
        return Appendi(pagina, fuocoSuRicevute);
    ClientDataSet *dsp = dataset(pagina);
    if (!dsp || !dsp->active())
        return false;
    ClientDataSet &ds = *dsp;
    if (ds.isEmpty())
        return Appendi(pagina);
    RegoleSospese sospese(p_);
    ds.checkBrowseMode();
    if (pagina == PaginaLista::Immobili)
        inizioGruppoImmobili();
    {
        ControlsDisabler disabilitati(ds);
        // Read now, because the loop below moves the cursor and changes this very value.
        const qint64 a = ds.value(kOrdine).toInt();
        // A clause is inserted among its own siblings only: the other branches of the contract
        // keep their order.
        const bool contratto = pagina == PaginaLista::Contratto;
        Value padre;
        // Without a clause as current row, or with a clause that has no parent, the new one goes
        // under node 1.
        if (contratto)
            padre = clausola(ds) && !ds.value(kPadre).isNull() ? ds.value(kPadre) : Value(1);
        // Bookmarks are gathered first and the rows edited afterwards: writing ORDINE during the
        // scan could shift rows under the cursor, so that some are met twice or missed.
        std::vector<Bookmark> daSpostare;
        {
            auto c = ds.clone(false);
            const int ordine = c->fieldIndex(kOrdine), padreIdx = c->fieldIndex(kPadre);
            for (c->first(); !c->eof(); c->next()) {
                if (contratto && c->value(padreIdx).toInt() != padre.toInt())
                    continue;
                if (c->value(ordine).toInt() >= a)
                    daSpostare.push_back(c->bookmark());
            }
        }
        for (Bookmark b : daSpostare) {
            ds.gotoBookmark(b);
            ds.edit();
            ds.setValue(kOrdine, ds.value(kOrdine).toInt() + 1);
            ds.post();
        }
        appendiRiga(pagina);
        // Must follow appendiRiga, which has just set PADRE to 1.
        if (contratto)
            ds.setValue(kPadre, padre);
        ds.setValue(kOrdine, Value(int64_t(a)));
        ds.post();
    }
    if (pagina == PaginaLista::Immobili)
        fineGruppoImmobili();
    return true;
}

void ComandiLista::eliminaFileRicevute(const QList<qint64> &idRicevute)
{
    for (qint64 id : idRicevute) {
        const QString file = FileRicevuta(p_.cArchivioPath, id);
        if (QFile::exists(file))
            QFile::remove(file);
    }
}

// EliminaRighe gets both wordings of the question and returns the identifiers of the rows removed;
// an empty list means that nothing was deleted, which is reported as false.
bool ComandiLista::Elimina(PaginaLista pagina, const QList<Bookmark> &selezionati, bool fuocoSuRicevute)
{
    ClientDataSet *ds = dataset(pagina);
    if (!ds || !ds->active() || ds->isEmpty())
        return false;
    switch (pagina) {
    case PaginaLista::Soggetti: {
        QString molte = QStringLiteral("Eliminare i soggetti selezionati?");
        QString una = QStringLiteral("Eliminare il soggetto selezionato?");
        if (paginaLocatoriConImmobili()) {
            molte += QLatin1Char(' ') + kAvvisoQuote;
            una += QLatin1Char(' ') + kAvvisoQuote;
        }
        return !EliminaRighe(*ds, selezionati, una, molte).isEmpty();
    }
    case PaginaLista::Immobili: {
        inizioGruppoImmobili();
        const bool ok = !EliminaRighe(*ds, selezionati, QStringLiteral("Eliminare l'immobile selezionato?"),
                                      QStringLiteral("Eliminare gli immobili selezionati?"))
                             .isEmpty();
        fineGruppoImmobili();
        return ok;
    }
    case PaginaLista::Cronologia: {
        auto &ricevute = p_.ClientDataSetRICEVUTE;
        // Here selezionati refers to rows of RICEVUTE, not of the fulfilments.
        if (fuocoSuRicevute) {
            if (!ricevute.active() || ricevute.isEmpty())
                return false;
            const QList<qint64> eliminate =
                EliminaRighe(ricevute, selezionati, QStringLiteral("Eliminare la ricevuta selezionata?"),
                             QStringLiteral("Eliminare le ricevute selezionate?"));
            // Every deleted row's file goes, not only the focused one's.
            eliminaFileRicevute(eliminate);
            return !eliminate.isEmpty();
        }
        const QList<qint64> adempimenti =
            EliminaRighe(*ds, selezionati, QStringLiteral("Eliminare l'adempimento selezionato?"),
                         QStringLiteral("Eliminare gli adempimenti selezionati?"));
        if (adempimenti.isEmpty())
            return false;
        // The receipts of every deleted fulfilment, rows and files: none is left orphaned.
        if (ricevute.active()) {
            ricevute.checkBrowseMode();
            auto c = ricevute.clone(false);
            const int idAdempimento = c->fieldIndex(QStringLiteral("IDADEMPIMENTO"));
            // Deleting during the scan would shift the rows under the clone's cursor, so the
            // matches are collected before the first is removed. Their identifiers are kept too,
            // because the file names are built from them once the rows are gone.
            std::vector<Bookmark> righe;
            QList<qint64> ids;
            for (c->first(); !c->eof(); c->next())
                if (adempimenti.contains(c->value(idAdempimento).toInt())) {
                    righe.push_back(c->bookmark());
                    ids << c->value(kId).toInt();
                }
            for (Bookmark b : righe) {
                c->gotoBookmark(b);
                c->deleteRecord();
            }
            eliminaFileRicevute(ids);
        }
        return true;
    }
    // Works on the current clause alone and ignores the selection.
    case PaginaLista::Contratto:
        if (!clausola(*ds) ||
            !ConfermaOkAnnulla(QStringLiteral("Eliminare l'articolo selezionato?"), MessageButton::Cancel))
            return false;
        ds->deleteRecord();
        return true;
    case PaginaLista::Variabili: {
        QList<Bookmark> righe = selezionati;
        if (righe.isEmpty())
            righe << ds->bookmark();
        // Checked for each row before anything is asked: one system variable in the selection
        // stops the whole deletion, so no part of it is carried out.
        for (Bookmark b : righe) {
            if (ds->bookmarkValid(b) &&
                VarianteBooleana(ds->valueAt(b, ds->fieldIndex(QStringLiteral("SISTEMA"))))) {
                MostraInformazione(QStringLiteral(
                    "Impossibile eliminare la variabile selezionata in quanto variabile di sistema"));
                return false;
            }
        }
        return !EliminaRighe(*ds, righe, QStringLiteral("Eliminare la variabile selezionata?"),
                             QStringLiteral("Eliminare le variabili selezionate?"))
                    .isEmpty();
    }
    case PaginaLista::Altra:
        break;
    }
    return false;
}

QList<Bookmark> ComandiLista::Sposta(PaginaLista pagina, bool su, const QList<Bookmark> &selezionati)
{
    ClientDataSet *ds = dataset(pagina);
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    if (pagina == PaginaLista::Contratto || pagina == PaginaLista::Variabili) {
        // These pages move one row, the current one, whatever is selected. Merging the log
        // afterwards makes the new order part of the base data, so it no longer counts as a
        // pending change.
        SpostaRecord(*ds, su, kId, kOrdine, kPadre);
        ds->mergeChangeLog();
        return {ds->bookmark()};
    }
    if (pagina != PaginaLista::Immobili)
        return {};
    ds->checkBrowseMode();
    std::vector<int> pos = posizioni(*ds, selezionati);
    if (pos.empty())
        return {};
    // With one selected row already at the edge nothing moves; moving only the others would change
    // the spacing within the selection.
    if ((su && pos.front() == 0) || (!su && pos.back() == ds->recordCount() - 1))
        return {};
    QList<Bookmark> righe;
    for (int p : pos)
        righe << ds->bookmarkAt(p);
    // Downwards the lowest row goes first. With A B C D and B, C selected, C passes D, then B
    // passes D, giving A D B C; starting with B would swap B and C twice and move nothing.
    if (!su)
        std::reverse(righe.begin(), righe.end());
    inizioGruppoImmobili();
    {
        ControlsDisabler disabilitati(*ds);
        for (Bookmark b : righe) {
            // Swaps the row's order with its neighbour's in the direction of the move.
            const int at = ds->positionOf(b);
            const Bookmark vicino = ds->bookmarkAt(su ? at - 1 : at + 1);
            if (vicino == NoBookmark)
                continue;
            ds->gotoBookmark(b);
            const Value c = ds->value(kOrdine);
            ds->gotoBookmark(vicino);
            // Both orders must be known before either is written, or the moved row would get back
            // its own value. Each swap is two posted edits, so moving two rows makes four, undone
            // together through the group.
            const Value d = ds->value(kOrdine);
            ds->edit();
            ds->setValue(kOrdine, c);
            ds->post();
            ds->gotoBookmark(b);
            ds->edit();
            ds->setValue(kOrdine, d);
            ds->post();
        }
    }
    fineGruppoImmobili();
    return righe;
}

bool ComandiLista::AppendiDaArchivio(PaginaLista pagina)
{
    if (pagina != PaginaLista::Variabili)
        return false;
    servizi().documenti->ApriTabellaVariabili(&p_);
    return true;
}

// Undoes the latest command on properties. With a group {14, 4} and 14 entries in the log, four
// are undone; with 15, a later single change goes first and the group waits for the next call.
bool ComandiLista::Annulla()
{
    auto &ds = p_.ClientDataSetIMMOBILI;
    if (!ds.active())
        return false;
    ds.checkBrowseMode();
    const int count = ds.changeCount();
    // Groups the log no longer holds (saving merges it) are forgotten.
    while (!gruppi_.empty() && gruppi_.back().dopo > count)
        gruppi_.pop_back();
    int quante = 1;
    if (!gruppi_.empty() && gruppi_.back().dopo == count) {
        quante = gruppi_.back().quante;
        gruppi_.pop_back();
    }
    bool fatto = false;
    // The call stands before the || so that each step runs, even after one has succeeded.
    for (int i = 0; i < quante; ++i)
        fatto = ds.undoLastChange() || fatto;
    return fatto;
}

} // namespace qv
