#include "platform/ui/databinding.h"

#include "platform/datasetcolumns.h"
#include "platform/datasettablemodel.h"
#include "platform/datasettreemodel.h"
#include "platform/userinteraction.h"
#include "store/date.h"
#include "store/messaggi.h"

#include <QCheckBox>
#include <QCompleter>
#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTextDocument>
#include <QTreeView>

namespace qv
{

namespace
{

int scalaDi(const FieldDef &def)
{
    return typedAmountScale(def);
}

} // namespace

bool isKeypadDecimalPoint(const QKeyEvent *k)
{
    // A keypad whose layout already types the comma needs nothing.
    return (k->modifiers() & Qt::KeypadModifier) && k->text() == QLatin1String(".");
}

QString testoImporto(const Fixed &f, bool migliaia)
{
    return f.toItalian(migliaia);
}

// --- FieldBinding ---------------------------------------------------------------------------

FieldBinding::FieldBinding(ClientDataSet &ds, const QString &field, QWidget *widget, QObject *parent)
    : QObject(parent), ds_(ds), index_(ds.fieldIndex(field)), widget_(widget)
{
    if (index_ < 0)
        ds.field(field); // raises the engine's error naming the missing field
    ds_.addObserver(this);
    widget->installEventFilter(this);
}

void FieldBinding::filtraPerPrimo()
{
    if (!widget_)
        return;
    widget_->removeEventFilter(this);
    widget_->installEventFilter(this);
}

bool FieldBinding::eventFilter(QObject *o, QEvent *e)
{
    if (o == widget_ && e->type() == QEvent::FocusOut)
        write();
    return QObject::eventFilter(o, e);
}

FieldBinding::~FieldBinding()
{
    ds_.removeObserver(this);
}

void FieldBinding::setReadOnly(bool on)
{
    readOnly_ = on;
    refresh();
}

void FieldBinding::setLocked(bool on)
{
    locked_ = on;
    refresh();
}

void FieldBinding::recordChanged(ClientDataSet &, Bookmark row)
{
    // Another control's write (or a rule) changed the record: what the user is typing here
    // stays until it is written itself.
    if ((row == ds_.bookmark() || ds_.state() == DataSetState::Insert) && !pending())
        refresh();
}

void FieldBinding::refresh()
{
    if (writing_ || !widget_)
        return;
    const bool vuoto = !ds_.active() || ds_.isEmpty();
    show(vuoto && ds_.state() != DataSetState::Insert ? Value() : ds_.value(index_));
    applyReadOnly(!editable() || (vuoto && ds_.state() != DataSetState::Insert));
}

bool FieldBinding::write()
{
    if (!widget_ || !editable() || !ds_.active() || (ds_.isEmpty() && ds_.state() != DataSetState::Insert))
        return true;
    Value v;
    if (!current(&v)) {
        refresh();
        return false;
    }
    if (v == ds_.value(index_))
        return true;
    try {
        writing_ = true;
        ds_.edit();
        ds_.setValue(index_, v);
        writing_ = false;
    } catch (const DataSetError &e) {
        writing_ = false;
        refresh();
        MostraErrore(e.message());
        return false;
    }
    // Truncation or a field rule may have changed what was typed.
    refresh();
    return true;
}

// --- TextBinding ----------------------------------------------------------------------------

TextBinding::TextBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent)
    : FieldBinding(ds, field, edit, parent), edit_(edit)
{
    connect(edit_, &QLineEdit::editingFinished, this, [this] { write(); });
}

bool TextBinding::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            write();
    }
    return FieldBinding::eventFilter(o, e);
}

// --- LineEditBinding ------------------------------------------------------------------------

LineEditBinding::LineEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, bool upperCase,
                                 QObject *parent)
    : TextBinding(ds, field, edit, parent), upper_(upperCase)
{
    if ((def().type == FieldType::String || def().type == FieldType::WideString) && def().size > 0)
        edit_->setMaxLength(def().size);
    if (upper_)
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString &t) {
            const QString u = t.toUpper();
            if (u != t) {
                const int pos = edit_->cursorPosition();
                edit_->setText(u);
                edit_->setCursorPosition(pos);
            }
        });
    refresh();
}

void LineEditBinding::show(const Value &v)
{
    edit_->setText(v.isNull() ? QString() : v.toString());
    edit_->setCursorPosition(0);
}

bool LineEditBinding::current(Value *v)
{
    const QString t = upper_ ? edit_->text().toUpper() : edit_->text();
    *v = t.isEmpty() ? Value() : Value(t);
    return true;
}

// --- DateEditBinding ------------------------------------------------------------------------

DateEditBinding::DateEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent)
    : TextBinding(ds, field, edit, parent)
{
    edit_->setMaxLength(10);
    edit_->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), edit_));
    refresh();
}

void DateEditBinding::show(const Value &v)
{
    const QDate d = v.isNull() ? QDate() : v.toDate();
    edit_->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

bool DateEditBinding::current(Value *v)
{
    const QString t = edit_->text().trimmed();
    if (t.isEmpty()) {
        *v = Value();
        return true;
    }
    const QDate d = ConvertiData(t);
    if (!d.isValid()) {
        MostraErrore(QStringLiteral("\"%1\" non è una data valida").arg(t));
        return false;
    }
    *v = Value(d);
    return true;
}

// --- AmountEditBinding ----------------------------------------------------------------------

AmountEditBinding::AmountEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit,
                                     QObject *parent)
    : TextBinding(ds, field, edit, parent)
{
    // No validator: it would drop letters and cut "9.600,00" unseen. What is typed or pasted
    // is read whole when it is written, and refused with a message when it is no amount.
    edit_->setMaxLength(32);
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    refresh();
}

bool AmountEditBinding::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit_) {
        if (e->type() == QEvent::KeyPress) {
            // The keypad's point types the decimal comma; the keyboard's stays a thousands dot.
            if (isKeypadDecimalPoint(static_cast<QKeyEvent *>(e)) && scalaDi(def()) > 0 && !edit_->isReadOnly()) {
                edit_->insert(QStringLiteral(","));
                return true;
            }
        } else if (e->type() == QEvent::FocusIn && !edit_->isReadOnly()) {
            // While typing, no thousands separators stand in the way.
            if (edit_->text() == text(shown_, true))
                edit_->setText(text(shown_, false));
        } else if (e->type() == QEvent::FocusOut) {
            // Written or not, the control shows the display text again once it is left.
            const bool filtrato = TextBinding::eventFilter(o, e);
            refresh();
            return filtrato;
        }
    }
    return TextBinding::eventFilter(o, e);
}

void AmountEditBinding::setDisplayText(DisplayText f)
{
    display_ = std::move(f);
    refresh();
}

QString AmountEditBinding::text(const Value &v, bool forDisplay) const
{
    if (display_)
        return display_(v, forDisplay);
    return v.isNull() ? QString() : testoImporto(v.toFixed(scalaDi(def())), forDisplay);
}

void AmountEditBinding::show(const Value &v)
{
    shown_ = v;
    edit_->setText(text(v, true));
}

bool AmountEditBinding::current(Value *v)
{
    const QString t = edit_->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        *v = Value();
        return true;
    }
    const std::optional<Value> letto = parseTypedAmount(def(), t);
    if (!letto) {
        MostraErrore(invalidAmountMessage(t));
        return false;
    }
    *v = *letto;
    return true;
}

// --- CheckBoxBinding ------------------------------------------------------------------------

CheckBoxBinding::CheckBoxBinding(ClientDataSet &ds, const QString &field, QCheckBox *box, QObject *parent)
    : FieldBinding(ds, field, box, parent), box_(box)
{
    connect(box_, &QCheckBox::clicked, this, [this] { write(); });
    refresh();
}

void CheckBoxBinding::show(const Value &v)
{
    box_->setChecked(!v.isNull() && v.toBool());
}

bool CheckBoxBinding::current(Value *v)
{
    // An unset flag reads as unchecked and stays unset until the user ticks it.
    const Value stored = dataSet().value(def().name);
    *v = !box_->isChecked() && stored.isNull() ? stored : Value(box_->isChecked());
    return true;
}

void CheckBoxBinding::applyReadOnly(bool on)
{
    // A read-only check box must not take clicks, yet stays readable.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents, on);
    box_->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
}

// --- ComboBinding ---------------------------------------------------------------------------

ComboBinding::ComboBinding(ClientDataSet &ds, const QString &field, QComboBox *combo,
                           const QList<ValueItem> &items, QObject *parent)
    : FieldBinding(ds, field, combo, parent), combo_(combo)
{
    combo_->setEditable(false);
    for (const ValueItem &it : items)
        combo_->addItem(it.testo.isEmpty() ? it.valore : it.testo, it.valore);
    connect(combo_, &QComboBox::activated, this, [this] { write(); });
    refresh();
}

void ComboBinding::show(const Value &v)
{
    const QString s = v.isNull() ? QString() : v.toString();
    int i = combo_->findData(s);
    if (i < 0 && s.isEmpty())
        i = combo_->findData(QString());
    combo_->setCurrentIndex(i);
}

bool ComboBinding::current(Value *v)
{
    if (combo_->currentIndex() < 0) {
        *v = dataSet().value(def().name); // nothing chosen: keep what is stored
        return true;
    }
    const QString s = combo_->currentData().toString();
    if (def().isInteger())
        *v = Value(int64_t(s.toLongLong()));
    else
        *v = s.isEmpty() ? Value() : Value(s);
    return true;
}

void ComboBinding::applyReadOnly(bool on)
{
    combo_->setEnabled(!on);
}

// --- LookupComboBinding ---------------------------------------------------------------------

LookupComboBinding::LookupComboBinding(ClientDataSet &ds, const QString &field, QComboBox *combo,
                                       ClientDataSet &lookup, const QString &lookupField, QObject *parent)
    : FieldBinding(ds, field, combo, parent), combo_(combo), lookup_(lookup), lookupField_(lookupField)
{
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    if (lookup_.active() && lookup_.hasField(lookupField_)) {
        auto *model = new DataSetTableModel(lookup_, {{lookupField_, {}, {}}}, combo_);
        // Thousands of municipalities: rows of one height, measured once.
        if (auto *lista = qobject_cast<QListView *>(combo_->view()))
            lista->setUniformItemSizes(true);
        combo_->setModel(model);
        combo_->setModelColumn(0);
    }
    if (combo_->completer()) {
        combo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
        combo_->completer()->setFilterMode(Qt::MatchStartsWith);
        combo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    }
    combo_->lineEdit()->setMaxLength(def().size > 0 ? def().size : 32767);
    connect(combo_, &QComboBox::activated, this, [this] { write(); });
    connect(combo_->lineEdit(), &QLineEdit::editingFinished, this, [this] { write(); });
    refresh();
}

bool LookupComboBinding::pending() const
{
    return combo_->lineEdit()->isModified();
}

void LookupComboBinding::show(const Value &v)
{
    const QString testo = v.isNull() ? QString() : v.toString();
    // The text the user just picked from the completions, written back: setting it again would
    // reset the completer under the choice still being made ("MILA", Down, Return would then
    // take the table's first municipality).
    if (combo_->currentText() == testo) {
        combo_->lineEdit()->setModified(false);
        return;
    }
    const QSignalBlocker b(combo_);
    combo_->setCurrentIndex(-1);
    combo_->setEditText(testo);
}

bool LookupComboBinding::current(Value *v)
{
    const QString t = combo_->currentText().trimmed();
    if (t.isEmpty()) {
        *v = Value();
        return true;
    }
    if (!lookup_.active() || !lookup_.hasField(lookupField_)) {
        *v = Value(t);
        return true;
    }
    const int i = combo_->findText(t, Qt::MatchFixedString);
    if (i < 0) {
        // The stored text stays valid even when the table no longer lists it.
        if (t.compare(dataSet().value(def().name).toString(), Qt::CaseInsensitive) == 0) {
            *v = dataSet().value(def().name);
            return true;
        }
        if (freeText_) {
            *v = Value(t);
            return true;
        }
        MostraErrore(QStringLiteral("\"%1\" non è presente nella tabella").arg(t));
        return false;
    }
    *v = Value(combo_->itemText(i));
    return true;
}

void LookupComboBinding::applyReadOnly(bool on)
{
    combo_->setEnabled(!on);
}

// --- MemoBinding ----------------------------------------------------------------------------

MemoBinding::MemoBinding(ClientDataSet &ds, const QString &field, QPlainTextEdit *memo, QObject *parent)
    : FieldBinding(ds, field, memo, parent), memo_(memo)
{
    refresh();
}

bool MemoBinding::pending() const
{
    return memo_->document()->isModified();
}

void MemoBinding::show(const Value &v)
{
    const QString s = v.isNull() ? QString() : v.toString();
    if (memo_->toPlainText() != s)
        memo_->setPlainText(s);
    memo_->document()->setModified(false);
}

bool MemoBinding::current(Value *v)
{
    const QString t = memo_->toPlainText();
    *v = t.isEmpty() ? Value() : Value(t);
    return true;
}

void MemoBinding::applyReadOnly(bool on)
{
    memo_->setReadOnly(on);
}

// --- DataBindingGroup -----------------------------------------------------------------------

template <typename B> B *DataBindingGroup::add(B *b)
{
    bindings_.append(b);
    connect(b->widget(), &QObject::destroyed, this, [this, b] {
        bindings_.removeOne(b);
        b->deleteLater();
    });
    return b;
}

LineEditBinding *DataBindingGroup::lineEdit(ClientDataSet &ds, const QString &field, QLineEdit *w,
                                            bool upperCase)
{
    return add(new LineEditBinding(ds, field, w, upperCase, this));
}

DateEditBinding *DataBindingGroup::dateEdit(ClientDataSet &ds, const QString &field, QLineEdit *w)
{
    return add(new DateEditBinding(ds, field, w, this));
}

AmountEditBinding *DataBindingGroup::amountEdit(ClientDataSet &ds, const QString &field, QLineEdit *w)
{
    return add(new AmountEditBinding(ds, field, w, this));
}

CheckBoxBinding *DataBindingGroup::checkBox(ClientDataSet &ds, const QString &field, QCheckBox *w)
{
    return add(new CheckBoxBinding(ds, field, w, this));
}

ComboBinding *DataBindingGroup::combo(ClientDataSet &ds, const QString &field, QComboBox *w,
                                      const QList<ValueItem> &items)
{
    return add(new ComboBinding(ds, field, w, items, this));
}

LookupComboBinding *DataBindingGroup::lookup(ClientDataSet &ds, const QString &field, QComboBox *w,
                                             ClientDataSet &table, const QString &tableField)
{
    return add(new LookupComboBinding(ds, field, w, table, tableField, this));
}

MemoBinding *DataBindingGroup::memo(ClientDataSet &ds, const QString &field, QPlainTextEdit *w)
{
    return add(new MemoBinding(ds, field, w, this));
}

FieldBinding *DataBindingGroup::binding(const QWidget *w) const
{
    for (FieldBinding *b : bindings_)
        if (b->widget() == w)
            return b;
    return nullptr;
}

bool DataBindingGroup::scriviTutti()
{
    bool ok = true;
    for (FieldBinding *b : bindings_)
        ok = b->commit() && ok;
    return ok;
}

void DataBindingGroup::setLocked(bool on)
{
    for (FieldBinding *b : bindings_)
        b->setLocked(on);
}

// --- grids and trees ------------------------------------------------------------------------

void collegaGriglia(QTableView *view, DataSetTableModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto seleziona = [view, model](int row) {
        if (row < 0 || view->currentIndex().row() == row)
            return;
        view->selectionModel()->setCurrentIndex(model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                          QItemSelectionModel::Rows);
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &cur) {
                         if (cur.isValid() && cur.row() != model->focusedRow())
                             model->setFocusedRow(cur.row());
                     });
    QObject::connect(model, &DataSetTableModel::focusedRowChanged, view, seleziona);
    QObject::connect(model, &QAbstractItemModel::modelReset, view,
                     [model, seleziona] { seleziona(model->focusedRow()); });
    seleziona(model->focusedRow());
}

void collegaAlbero(QTreeView *view, DataSetTreeModel *model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto seleziona = [view](const QModelIndex &i) {
        if (!i.isValid() || view->currentIndex().siblingAtColumn(0) == i.siblingAtColumn(0))
            return;
        view->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, model,
                     [model](const QModelIndex &cur) {
                         if (cur.isValid() && model->bookmarkOf(cur) != model->dataSet().bookmark())
                             model->setFocusedIndex(cur);
                     });
    QObject::connect(model, &DataSetTreeModel::focusedIndexChanged, view, seleziona);
    QObject::connect(model, &QAbstractItemModel::modelReset, view,
                     [model, seleziona] { seleziona(model->focusedIndex()); });
    seleziona(model->focusedIndex());
}

} // namespace qv
