// The editor's commands: the actions and the lists' context menu, Trafficator, the list
// commands on the grid of the page shown, the text commands on the focused control.
#include "shell/ui/praticaform.h"

#include "platform/errore.h"

#include "platform/datasettablemodel.h"
#include "shell/comandilista.h"
#include "shell/selezioneadempimento.h"
#include "platform/messaggi.h"
#include "store/ui/eventicontrolli.h"
#include "taxes/ravvedimento.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextCursor>
#include <QTextEdit>

namespace qv
{

namespace
{

// Delete in a text control takes the selection, or the word after the cursor as Ctrl+Del does.
void cancellaParola(QLineEdit *e)
{
    // With "via Roma" and the cursor before the "v", the selection grows to "via ", space
    // included, since the word move stops where the next word begins. At the end of the text
    // nothing gets selected and the deletion has no effect.
    if (!e->hasSelectedText())
        e->cursorWordForward(true);
    e->del();
}

// Serves QTextEdit and QPlainTextEdit, which share the cursor interface; a QLineEdit has no
// QTextCursor, and overload resolution prefers the plain function above for it.
template <typename E> void cancellaParola(E *e)
{
    // textCursor() hands back a copy. Extending its selection does not show in the control, but
    // removing text through it edits the document, so the control's own cursor is set again at the
    // end.
    QTextCursor c = e->textCursor();
    if (!c.hasSelection())
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    c.removeSelectedText();
    e->setTextCursor(c);
}

// The last branch stands for Elimina: Trafficator lets just Taglia, Copia, Incolla and Elimina
// come this way. It tests isReadOnly() itself because a QTextCursor changes the document whatever
// the control's read-only flag says. The result is true even when no text changed, meaning that
// the command was taken and must not go on to the list.
template <typename E> bool comandoSuTesto(E *e, CodiceComandoPratica codice)
{
    using C = CodiceComandoPratica;
    if (codice == C::Taglia)
        e->cut();
    else if (codice == C::Copia)
        e->copy();
    else if (codice == C::Incolla)
        e->paste();
    else if (!e->isReadOnly())
        cancellaParola(e);
    return true;
}

} // namespace

void TPraticaForm::nonDisponibile()
{
    MostraInformazione(MessaggioNonDisponibile());
}

// --- commands and the context menu ------------------------------------------------------------

void TPraticaForm::creaAzioni()
{
    // The command table drives everything here: each row becomes an action stored under its code,
    // and triggering it runs Trafficator with that code. This has to come before any collegaMenu
    // call, which copies the actions from azioni_ to a list once and would miss later ones.
    for (const ComandoPratica &c : TabellaComandiPratica()) {
        const int n = int(c.codice);
        auto *a = new QAction(QString::fromUtf8(c.didascalia), this);
        a->setObjectName(QString::fromLatin1(c.azione));
        if (*c.scorciatoia) {
            a->setShortcut(
                QKeySequence::fromString(QString::fromLatin1(c.scorciatoia), QKeySequence::PortableText));
            // The lists take the shortcuts; an edit keeps its own copy and paste.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        connect(a, &QAction::triggered, this, [this, n] { Trafficator(n); });
        azioni_.insert(n, a);
    }
    using C = CodiceComandoPratica;
    menuOperazioni_ = new QMenu(this);
    menuOperazioni_->setObjectName(QStringLiteral("PopupMenuOPERAZIONI"));
    // preparaMenuOperazioni hides entries page by page; collapsing keeps the separators around a
    // wholly hidden group from showing side by side.
    menuOperazioni_->setSeparatorsCollapsible(true);
    // C(0) marks a separator. Every other code needs its row in the command table, or the lookup
    // in azioni_ gives a null action.
    const std::vector<C> voci = {C::AppendiDaArchivio,
                                 C::Appendi,
                                 C::Inserisci,
                                 C::Duplica,
                                 C::Elimina,
                                 C(0),
                                 C::Copia,
                                 C::Incolla,
                                 C(0),
                                 C::RiassegnaQuote,
                                 C::QUOTEMULTIPLE,
                                 C::SettaImmobiliCedolare,
                                 C(0),
                                 C::ImportaLocatoriNUSKO,
                                 C::ImportaConduttoriNUSKO,
                                 C::ImportaVisuraPDF,
                                 C::ImportaWURP,
                                 C(0),
                                 C::ParagrafoDaStampare,
                                 C(0),
                                 C::CambiaModelloContratto,
                                 C(0),
                                 C::PrelevaRicevute,
                                 C(0),
                                 C::PrelevaTestoVariabileDaArchivio};
    for (C c : voci) {
        if (int(c) == 0)
            menuOperazioni_->addSeparator();
        else
            menuOperazioni_->addAction(azioni_.value(int(c)));
    }
    // Visibility depends on the page, the kind of parties shown and the focus, so it is worked out
    // at each opening and not stored.
    connect(menuOperazioni_, &QMenu::aboutToShow, this, &TPraticaForm::preparaMenuOperazioni);
}

void TPraticaForm::collegaMenu(QAbstractItemView *vista)
{
    vista->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vista, &QWidget::customContextMenuRequested, this, [this, vista](const QPoint &pos) {
        // A scroll area reports the request in viewport coordinates; mapping from the view itself
        // would shift the menu by its headers and frame.
        menuOperazioni_->popup(vista->viewport()->mapToGlobal(pos));
    });
    // A widget shortcut fires only when a widget holding the action has the focus, so each list
    // receives the actions itself. With the custom menu policy set above, these added actions do
    // not make up a context menu of their own.
    for (QAction *a : std::as_const(azioni_))
        if (!a->shortcut().isEmpty())
            vista->addAction(a);
    viste_.append(vista);
}

// Only the views lose the actions. They remain in azioni_ and in menuOperazioni_, so the context
// menu and the commands go on working; removing an action a view never had does nothing.
void TPraticaForm::lasciaScorciatoie()
{
    for (QAbstractItemView *vista : std::as_const(viste_))
        for (QAction *a : std::as_const(azioni_))
            vista->removeAction(a);
}

void TPraticaForm::preparaMenuOperazioni()
{
    PaginaMenu pagina = PaginaMenu::Altra;
    switch (paginaCorrente()) {
    case PaginaSoggetti:
        pagina = PaginaMenu::Soggetti;
        break;
    case PaginaImmobili:
        pagina = PaginaMenu::Immobili;
        break;
    case PaginaCronologia:
        pagina = PaginaMenu::Cronologia;
        break;
    case PaginaContratto:
        pagina = PaginaMenu::Contratto;
        break;
    case PaginaVariabili:
        pagina = PaginaMenu::Variabili;
        break;
    default:
        break;
    }
    const bool focusAdempimenti = grigliaAdempimenti_ && FuocoSuGriglia(grigliaAdempimenti_);
    // Just the commands named in the result are touched; one left out keeps the visibility of the
    // previous opening.
    for (const auto &[n, visibile] :
         VisibilitaMenuOperazioni(pagina, pratica_->tipoSoggettiMostrati(), focusAdempimenti))
        if (QAction *a = azioni_.value(n))
            a->setVisible(visibile);
}

// Whatever f changed before throwing stays changed: the error is shown, not rolled back. Callers
// use the result to decide whether to go on, or refresh the page in either case.
bool TPraticaForm::esegui(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const std::exception &e) {
        MostraErrore(MessaggioErrore(e));
    }
    return false;
}

bool TPraticaForm::Trafficator(int nAction, const QString &cFileName)
{
    // Cut, copy, paste and delete in a text control act on its own text, where its cursor is:
    // nothing is written first (that would show the record again and move the cursor).
    using C = CodiceComandoPratica;
    if (nAction == int(C::Taglia) || nAction == int(C::Copia) || nAction == int(C::Incolla) ||
        nAction == int(C::Elimina))
        if (QWidget *t = testoConFuoco())
            return comandoTesto(t, C(nAction));
    // Commands work on the records, so what is still in the controls must get there first. A
    // refused value stops the command before it starts.
    if (!scriviModifiche())
        return false;
    // The list commands edit the list of the page shown: the window knows the page, its grid's
    // selection and the focus.
    const bool lista =
        (nAction >= int(CodiceComandoPratica::Taglia) && nAction <= int(CodiceComandoPratica::UNDO)) ||
        nAction == int(CodiceComandoPratica::AppendiDaArchivio);
    bool esito = false;
    // The range test sends every code from Taglia to UNDO to comandoLista, so a new code placed
    // between them needs a case there. AppendiDaArchivio lies outside the range and is tested by
    // name. When the command throws, esito keeps its initial false.
    esegui([&] { esito = lista ? comandoLista(nAction) : comandi_->Trafficator(nAction, cFileName); });
    return esito;
}

// --- list commands --------------------------------------------------------------------------

PaginaLista TPraticaForm::paginaLista() const
{
    switch (paginaCorrente()) {
    case PaginaSoggetti:
        return PaginaLista::Soggetti;
    case PaginaImmobili:
        return PaginaLista::Immobili;
    case PaginaCronologia:
        return PaginaLista::Cronologia;
    case PaginaContratto:
        return PaginaLista::Contratto;
    case PaginaVariabili:
        return PaginaLista::Variabili;
    default:
        return PaginaLista::Altra;
    }
}

// The contract page gives null here, as do the pages without a list; selezionati and
// selezionaFocalizzata both accept a null view.
QTableView *TPraticaForm::grigliaPagina(bool ricevute) const
{
    switch (paginaLista()) {
    case PaginaLista::Soggetti:
        return grigliaSoggetti_;
    case PaginaLista::Immobili:
        return grigliaImmobili_;
    case PaginaLista::Cronologia:
        return ricevute ? grigliaRicevute_ : grigliaAdempimenti_;
    case PaginaLista::Variabili:
        return grigliaVariabili_;
    default:
        return nullptr;
    }
}

// The grid's selected rows in selection order; the focused row when none is selected.
QList<Bookmark> TPraticaForm::selezionati(QTableView *vista) const
{
    QList<Bookmark> out;
    auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
    if (!m)
        return out;
    for (const QModelIndex &i : vista->selectionModel()->selectedRows())
        out << m->bookmarkAt(i.row());
    // Three selected rows give three bookmarks; no selection gives the one of the current record;
    // a closed or empty dataset gives an empty list.
    if (out.isEmpty() && m->dataSet().active() && !m->dataSet().isEmpty())
        out << m->dataSet().bookmark();
    return out;
}

void TPraticaForm::selezionaFocalizzata(QTableView *vista)
{
    auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
    if (!m)
        return;
    const int riga = m->focusedRow();
    if (riga < 0)
        vista->clearSelection();
    else
        vista->selectionModel()->setCurrentIndex(m->index(riga, 0), QItemSelectionModel::ClearAndSelect |
                                                                        QItemSelectionModel::Rows);
}

bool TPraticaForm::comandoLista(int n)
{
    using C = CodiceComandoPratica;
    const C codice = C(n);
    const PaginaLista pagina = paginaLista();
    // The fulfilments page has two grids, and the focus decides which one a command is for.
    // Without focus on the receipts the command goes to the fulfilments.
    const bool suRicevute =
        pagina == PaginaLista::Cronologia && grigliaRicevute_ && FuocoSuGriglia(grigliaRicevute_);
    QTableView *vista = grigliaPagina(suRicevute);
    ComandiLista &l = *lista_;
    // Stays false for cut and copy, and for a command that reports no change, so neither the
    // layout nor the selection is touched at the end.
    bool cambiato = false;
    switch (codice) {
    case C::Taglia:
        l.Taglia(pagina);
        break;
    case C::Copia:
        l.Copia(pagina, selezionati(vista));
        break;
    case C::Incolla:
        cambiato = !l.Incolla(pagina).isEmpty();
        break;
    case C::Duplica:
        cambiato = l.Duplica(pagina);
        break;
    case C::Appendi:
        cambiato = l.Appendi(pagina, suRicevute);
        break;
    case C::Inserisci:
        cambiato = l.Inserisci(pagina, suRicevute);
        break;
    case C::Elimina:
        cambiato = l.Elimina(pagina, selezionati(vista), suRicevute);
        break;
    case C::SpostaSu:
    case C::SpostaGiu: {
        // The selection is read as bookmarks before the move and turned back into rows with rowOf
        // after it, because the row numbers are different by then.
        const QList<Bookmark> spostate = l.Sposta(pagina, codice == C::SpostaSu, selezionati(vista));
        auto *m = vista ? qobject_cast<DataSetTableModel *>(vista->model()) : nullptr;
        // The moved block stays selected where it went; without a move the selection stays.
        if (m && !spostate.isEmpty()) {
            vista->clearSelection();
            // Rows are added one by one with Select; ClearAndSelect would leave only the last of
            // the block. Returning straight after keeps selezionaFocalizzata from reducing the
            // block to one row.
            for (Bookmark b : spostate)
                vista->selectionModel()->select(m->index(m->rowOf(b), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        return true;
    }
    case C::UNDO:
        cambiato = l.Annulla();
        break;
    case C::AppendiDaArchivio:
        cambiato = l.AppendiDaArchivio(pagina);
        break;
    default:
        return false;
    }
    // After a change the focused row is the only one selected; a copy keeps the selection.
    if (cambiato) {
        if (pagina == PaginaLista::Cronologia)
            AggiornaLayoutAdempimento();
        selezionaFocalizzata(vista);
    }
    // True says that the command was handled, even if it changed nothing; an unknown code returned
    // false above.
    return true;
}

QWidget *TPraticaForm::testoConFuoco() const
{
    QWidget *fuoco = QApplication::focusWidget();
    if (!fuoco || !isAncestorOf(fuoco) || FuocoSuGriglia())
        return nullptr;
    // An editable combo box holds the focus on behalf of its line edit, so the text control is
    // fetched from it. A combo box that is not editable gives null, and Trafficator then treats
    // the command as one for the list.
    if (auto *combo = qobject_cast<QComboBox *>(fuoco))
        return combo->lineEdit();
    if (qobject_cast<QLineEdit *>(fuoco) || qobject_cast<QPlainTextEdit *>(fuoco) ||
        qobject_cast<QTextEdit *>(fuoco))
        return fuoco;
    return nullptr;
}

// QTextEdit and QPlainTextEdit do not derive from one another, so each type needs its own cast to
// reach its cut, copy and paste.
bool TPraticaForm::comandoTesto(QWidget *t, CodiceComandoPratica codice)
{
    if (auto *e = qobject_cast<QLineEdit *>(t))
        return comandoSuTesto(e, codice);
    if (auto *e = qobject_cast<QPlainTextEdit *>(t))
        return comandoSuTesto(e, codice);
    if (auto *e = qobject_cast<QTextEdit *>(t))
        return comandoSuTesto(e, codice);
    return false;
}

void TPraticaForm::cxButtonRAVVOPEClick()
{
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    if (!scriviModifiche() || !c.active() || c.isEmpty())
        return;
    esegui([this] {
        // This return leaves only the lambda: the recalculation is skipped, but the page is still
        // laid out below, as it is after an error.
        if (!CalcolaRavvedimentoOperoso(*pratica_, false)) {
            nonDisponibile();
            return;
        }
        pratica_->RicalcolaAdempimento();
    });
    AggiornaLayoutAdempimento();
}

void TPraticaForm::ritipizzaAdempimento()
{
    ClientDataSet &c = pratica_->ClientDataSetCRONOLOGIA;
    if (!scriviModifiche() || !c.active() || c.isEmpty())
        return;
    if (QWidget *data = controllo(c, QStringLiteral("DATAADEMPIMENTO")))
        data->setFocus();
    esegui([this] {
        // The fulfilment is computed again only when the selection reports true; the layout is
        // refreshed in both cases.
        if (SelezionaTipoAdempimento(*pratica_, -1))
            pratica_->RicalcolaAdempimento();
    });
    AggiornaLayoutAdempimento();
}

} // namespace qv
