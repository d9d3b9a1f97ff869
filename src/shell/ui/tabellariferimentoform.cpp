/*
 * Builds and runs the window in which a reference table is searched and edited in place. The
 * window creates the model, the grid and the cell delegate over one shared dataset, so a search, a
 * menu command or a cell edit can move the current record under the others. For that reason an
 * open cell editor is written before a search, an append, a deletion or the closing. The delegate
 * tells the grid which record it is writing, and the grid uses that to find its place again and
 * step to the next cell. Closing goes through the save, which can keep the window open.
 */
#include "shell/ui/tabellariferimentoform.h"

#include "platform/datasettablemodel.h"
#include "platform/ui/databinding.h"
#include "platform/messaggi.h"
#include "store/metodicontrolli.h"
#include "store/ui/eventicontrolli.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qv
{

namespace
{

// Text typed in upper case as it is typed, keeping the cursor where it was.
void maiuscoloDigitando(QLineEdit *e)
{
    // textEdited fires for the user's typing and not for setText, so the correction below does not
    // call this handler again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
        const QString su = t.toUpper();
        if (su == t)
            return;
        // setText sends the cursor to the end, so the position is read first. Typing "x" in the
        // middle of "ROMA" would otherwise continue after the last letter.
        const int cursore = e->cursorPosition();
        e->setText(su);
        e->setCursorPosition(cursore);
    });
}

// The cells' editors: no wider than the field, upper case where the column asks, and a value
// the table refuses told at once (the record keeps its value).
class EditorCelle : public QStyledItemDelegate
{
public:
    // The column list must be in the model's column order, because a cell's column number is used
    // as the index into it.
    EditorCelle(ClientDataSet &ds, QList<ColonnaTabella> colonne, QObject *parent)
        : QStyledItemDelegate(parent), ds_(ds), colonne_(std::move(colonne))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &index) const override
    {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        const ColonnaTabella &c = colonne_.at(index.column());
        const int campo = ds_.fieldIndex(c.campo);
        // A field the dataset does not know gives a negative index, and a size of zero or less
        // sets no limit. In both cases the editor keeps its default length.
        if (campo >= 0 && ds_.fieldDefs()[campo].size > 0)
            e->setMaxLength(ds_.fieldDefs()[campo].size);
        if (c.maiuscolo)
            maiuscoloDigitando(e);
        return e;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *m = qobject_cast<DataSetTableModel *>(model);
        // The grid must learn the record before setData, while the index still points at the row
        // being edited. The cast works because costruisci makes the grid the delegate's parent.
        if (auto *g = qobject_cast<GrigliaTabella *>(parent()); g && m)
            g->cellaInScrittura(m->bookmarkAt(index.row()), index.column());
        auto *e = static_cast<QLineEdit *>(editor);
        QString testo = e->text();
        // Typing is already converted by the editor; this also covers old lower-case content. A
        // cell holding "mi" that is opened and left becomes "MI" and counts as a change.
        if (colonne_.at(index.column()).maiuscolo)
            testo = testo.toUpper();
        // Unchanged text is not written, so entering and leaving a cell posts nothing.
        if (testo == model->data(index, Qt::EditRole).toString())
            return;
        if (!model->setData(index, testo, Qt::EditRole) && m)
            MostraErrore(m->lastError());
    }

private:
    ClientDataSet &ds_;
    QList<ColonnaTabella> colonne_;
};

} // namespace

// Called before anything that may move the current record, so that the typed text goes to the
// record it was typed for.
void GrigliaTabella::scriviModifica()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *e = indexWidget(currentIndex())) {
        commitData(e);
        // NoHint makes the override of closeEditor return before it steps to the next cell, so the
        // selection stays where it is.
        closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

void GrigliaTabella::cellaSuccessiva()
{
    const QModelIndex i = currentIndex();
    if (!i.isValid() || !model())
        return;
    // With four visible columns, column 3 of row 2 gives colonna 4, which is past the end, so the
    // result is column 0 of row 3.
    int riga = i.row(), colonna = i.column() + 1;
    // Hidden columns are skipped; past the last column the next row begins.
    while (colonna < model()->columnCount() && isColumnHidden(colonna))
        ++colonna;
    if (colonna >= model()->columnCount()) {
        // On the last row there is nowhere to go, so the current cell stays and no record is
        // appended.
        if (riga + 1 >= model()->rowCount())
            return;
        ++riga;
        colonna = 0;
        while (colonna < model()->columnCount() && isColumnHidden(colonna))
            ++colonna;
    }
    setCurrentIndex(model()->index(riga, colonna));
}

void GrigliaTabella::keyPressEvent(QKeyEvent *e)
{
    // While an editor is open Enter belongs to it, and the move then comes from closeEditor.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && state() != EditingState &&
        e->modifiers() == Qt::NoModifier) {
        cellaSuccessiva();
        // Accepting the key keeps it from travelling up to the dialog.
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

// Kept until closeEditor uses it. The record's bookmark is stored instead of the row number,
// because a refresh may put the record on another row.
void GrigliaTabella::cellaInScrittura(Bookmark riga, int colonna)
{
    rigaScritta_ = riga;
    colonnaScritta_ = colonna;
}

void GrigliaTabella::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The editor may be gone with a refresh of the grid: only a live one is closed here.
    if (indexWidget(currentIndex()) == editor)
        QTableView::closeEditor(editor, hint);
    // Enter in an editor submits it: the cell after the one written follows.
    if (hint != QAbstractItemDelegate::SubmitModelCache)
        return;
    // The current cell is put back on the written one first, since cellaSuccessiva counts from the
    // current cell. If the record has no row any more, the step starts from wherever the grid
    // stands.
    if (auto *m = qobject_cast<DataSetTableModel *>(model()); m && rigaScritta_ != NoBookmark) {
        const int riga = m->rowOf(rigaScritta_);
        if (riga >= 0)
            setCurrentIndex(m->index(riga, colonnaScritta_));
    }
    // Forgotten once used, so that a later Enter cannot jump back to an old record.
    rigaScritta_ = NoBookmark;
    cellaSuccessiva();
}

TTabellaRiferimentoForm::TTabellaRiferimentoForm(TabellaRiferimento &tabella,
                                                 const QList<ColonnaTabella> &colonne,
                                                 const QString &voceAppendi, const QString &voceElimina,
                                                 QWidget *parent, const CreaModello &creaModello)
    : QDialog(parent), tabella_(tabella)
{
    setWindowTitle(tabella_.descrizione().titolo);
    costruisci(colonne, voceAppendi, voceElimina, creaModello);
    // What the user types first is a search, never a change of the first record.
    cxTextEditRICERCAVELOCE->setFocus();
}

TTabellaRiferimentoForm::~TTabellaRiferimentoForm() = default;

void TTabellaRiferimentoForm::costruisci(const QList<ColonnaTabella> &colonne, const QString &voceAppendi,
                                         const QString &voceElimina, const CreaModello &creaModello)
{
    ClientDataSet &ds = tabella_.dataSet();
    QList<DataSetColumn> campi;
    for (const ColonnaTabella &c : colonne)
        campi.append({c.campo, c.intestazione, {}});
    // The caller's factory is used when there is one, otherwise the plain model. In both cases
    // this window is passed as the parent.
    modello_ = creaModello ? creaModello(ds, campi, this) : new DataSetTableModel(ds, campi, this);

    cxTextEditRICERCAVELOCE = new QLineEdit;
    cxTextEditRICERCAVELOCE->setObjectName(QStringLiteral("cxTextEditRICERCAVELOCE"));
    cxTextEditRICERCAVELOCE->setMaxLength(60);
    maiuscoloDigitando(cxTextEditRICERCAVELOCE);
    // textChanged also reports text set by the program, so filling the box from code starts a
    // search too.
    connect(cxTextEditRICERCAVELOCE, &QLineEdit::textChanged, this, &TTabellaRiferimentoForm::ricerca);

    griglia = new GrigliaTabella;
    griglia->setObjectName(QStringLiteral("cxGridDBTableView1"));
    collegaGriglia(griglia, modello_);
    // The parent has to be the grid itself: setModelData reaches cellaInScrittura through it.
    griglia->setItemDelegate(new EditorCelle(ds, colonne, griglia));
    griglia->setSelectionBehavior(QAbstractItemView::SelectItems);
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia->setSortingEnabled(false);
    // Typing on a cell opens its editor at once, which is why the constructor gives the first
    // focus to the search box.
    griglia->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    griglia->verticalHeader()->hide();
    // Thousands of rows: one height, measured once.
    griglia->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    griglia->verticalHeader()->setDefaultSectionSize(22);
    griglia->horizontalHeader()->setSectionsMovable(false);
    griglia->horizontalHeader()->setStretchLastSection(true);
    for (qsizetype c = 0; c < colonne.size(); ++c)
        griglia->setColumnWidth(int(c), colonne[c].larghezza);
    EventiControlli::istanza().collegaGriglia(griglia);

    PopupMenu1 = new QMenu(this);
    azioneAppendi = PopupMenu1->addAction(voceAppendi);
    azioneAppendi->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    azioneElimina = PopupMenu1->addAction(voceElimina);
    azioneElimina->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    for (QAction *a : {azioneAppendi, azioneElimina}) {
        // Adding the actions to the dialog with this context makes the keys work from the search
        // box as well as from the grid.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    connect(azioneAppendi, &QAction::triggered, this, [this] { esegui([this] { tabella_.Appendi(); }); });
    connect(azioneElimina, &QAction::triggered, this, [this] { esegui([this] { tabella_.Elimina(); }); });
    griglia->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(griglia, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(griglia->viewport()->mapToGlobal(p)); });

    cxButtonOK = new QPushButton(QStringLiteral("Chiudi"));
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    // Without this, Enter in the search box would press the button and close the window.
    cxButtonOK->setAutoDefault(false);
    // reject ends in done, so this button takes the same saving path as Escape and the close box.
    connect(cxButtonOK, &QPushButton::clicked, this, &QDialog::reject);

    auto *ricerca = new QHBoxLayout;
    auto *etichetta = new QLabel(QStringLiteral("Ricerca:"));
    etichetta->setBuddy(cxTextEditRICERCAVELOCE);
    ricerca->addWidget(etichetta);
    ricerca->addWidget(cxTextEditRICERCAVELOCE, 1);
    auto *sotto = new QHBoxLayout;
    sotto->addStretch();
    sotto->addWidget(cxButtonOK);
    auto *l = new QVBoxLayout(this);
    l->addLayout(ricerca);
    l->addWidget(griglia, 1);
    l->addLayout(sotto);
    int larghezza = 60;
    for (const ColonnaTabella &c : colonne)
        larghezza += c.larghezza;
    // The 60 pixels are added to the sum of the columns. The municipalities give 70 + 300 + 80 +
    // 80 + 60 = 590, and a narrow table still gets 480.
    resize(std::max(larghezza, 480), 560);
}

void TTabellaRiferimentoForm::ricerca(const QString &testo)
{
    // The search moves the current record, so the open cell is written before it.
    griglia->scriviModifica();
    try {
        tabella_.RicercaVeloce(testo);
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    SelezionaRigaFocalizzata(*modello_);
    // The column the user was in is kept. With no current cell the column is -1, and std::max
    // turns it into 0.
    const QModelIndex i =
        modello_->index(modello_->focusedRow(), std::max(0, griglia->currentIndex().column()));
    if (i.isValid()) {
        griglia->setCurrentIndex(i);
        // The found row goes to the top, so the names that follow it are visible below.
        griglia->scrollTo(i, QAbstractItemView::PositionAtTop);
    }
}

void TTabellaRiferimentoForm::esegui(const std::function<void()> &comando)
{
    griglia->scriviModifica();
    try {
        comando();
    } catch (const DataSetError &e) {
        MostraErrore(e.message());
    }
    // Runs after a failure too, so that the grid's selection is brought in line with the dataset
    // whatever the command managed to do.
    SelezionaRigaFocalizzata(*modello_);
}

// Button, Escape and close box meet here. Returning without the base call leaves the dialog open,
// and chiusa_ keeps a second call from saving again.
void TTabellaRiferimentoForm::done(int r)
{
    if (!chiusa_) {
        griglia->scriviModifica();
        if (!tabella_.Chiudi())
            return; // the table could not be saved and the user stays
        chiusa_ = true;
    }
    QDialog::done(r);
}

} // namespace qv
