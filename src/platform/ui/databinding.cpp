#include "platform/ui/databinding.h"

#include "platform/componenttexts.h"
#include "platform/datasetcolumns.h"
#include "platform/datasettablemodel.h"
#include "platform/datasettreemodel.h"
#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/rtfreader.h"
#include "platform/ui/richtexteditor.h"
#include "platform/userinteraction.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QVBoxLayout>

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

void impostaEditImporto(QLineEdit *e)
{
    e->setAlignment(Qt::AlignRight);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 16);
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
    } catch (const Errore &e) {
        writing_ = false;
        refresh();
        MostraErrore(e.messaggio());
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

namespace
{

QIcon iconaCalendario()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(0x44, 0x44, 0x44));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(2, 3, 12, 3, QColor(0x2c, 0x4f, 0x7c));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            p.fillRect(3 + c * 3, 7 + r * 2, 2, 1, QColor(0x66, 0x66, 0x66));
    return QIcon(pm);
}

} // namespace

DateEditBinding::DateEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent)
    : TextBinding(ds, field, edit, parent)
{
    edit_->setMaxLength(10);
    edit_->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}")), edit_));
    calendar_ = edit_->addAction(iconaCalendario(), QLineEdit::TrailingPosition);
    calendar_->setObjectName(QStringLiteral("calendario"));
    connect(calendar_, &QAction::triggered, this, [this] { openCalendar(); });
    refresh();
}

bool DateEditBinding::eventFilter(QObject *o, QEvent *e)
{
    if (o == edit_ && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_F4 || (k->key() == Qt::Key_Down && (k->modifiers() & Qt::AltModifier))) {
            openCalendar();
            return true;
        }
    }
    return TextBinding::eventFilter(o, e);
}

void DateEditBinding::applyReadOnly(bool on)
{
    TextBinding::applyReadOnly(on);
    calendar_->setEnabled(!on);
}

QWidget *DateEditBinding::openCalendar()
{
    if (!editable() || edit_->isReadOnly())
        return nullptr;
    const ComponentTexts &t = componentTexts();
    auto *finestra = new QFrame(edit_, Qt::Popup);
    finestra->setObjectName(QStringLiteral("calendarioData"));
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    finestra->setFrameShape(QFrame::StyledPanel);
    auto *calendario = new QCalendarWidget(finestra);
    calendario->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    calendario->setFirstDayOfWeek(Qt::Monday);
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario->setGridVisible(true);
    Value attuale;
    const QDate inizio = current(&attuale) && !attuale.isNull() ? attuale.toDate() : QDate::currentDate();
    calendario->setSelectedDate(inizio);
    auto *oggi = new QPushButton(t.today, finestra);
    auto *cancella = new QPushButton(t.clearDate, finestra);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(oggi);
    pulsanti->addStretch();
    pulsanti->addWidget(cancella);
    auto *layout = new QVBoxLayout(finestra);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(calendario);
    layout->addLayout(pulsanti);
    auto scegli = [this, finestra](const QDate &d) {
        finestra->close();
        choose(d);
    };
    connect(calendario, &QCalendarWidget::activated, this, scegli);
    connect(calendario, &QCalendarWidget::clicked, this, scegli);
    connect(oggi, &QPushButton::clicked, this, [scegli] { scegli(QDate::currentDate()); });
    connect(cancella, &QPushButton::clicked, this, [scegli] { scegli(QDate()); });
    finestra->adjustSize();
    QPoint dove = edit_->mapToGlobal(QPoint(0, edit_->height()));
    if (QScreen *schermo = edit_->screen()) {
        const QRect area = schermo->availableGeometry();
        if (dove.y() + finestra->height() > area.bottom())
            dove.setY(edit_->mapToGlobal(QPoint(0, 0)).y() - finestra->height());
        dove.setX(qBound(area.left(), dove.x(), qMax(area.left(), area.right() - finestra->width())));
    }
    finestra->move(dove);
    finestra->show();
    calendario->setFocus();
    return finestra;
}

void DateEditBinding::choose(const QDate &d)
{
    edit_->setText(d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    edit_->setModified(true);
    write();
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
        MostraErrore(QStringLiteral("%1: \"%2\"").arg(componentTexts().invalidDate, t));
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
            if (isKeypadDecimalPoint(static_cast<QKeyEvent *>(e)) && scalaDi(def()) > 0 &&
                !edit_->isReadOnly()) {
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
        // The combo empties its text when the table is loaded again; the record's value is
        // shown again rather than read back as cleared.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { refresh(); });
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

// --- RichTextBinding ------------------------------------------------------------------------

// The binding follows the inner edit, which has the focus and loses it.
RichTextBinding::RichTextBinding(ClientDataSet &ds, const QString &field, RichTextEditor *editor, QObject *parent)
    : FieldBinding(ds, field, editor->edit(), parent), editor_(editor)
{
    refresh();
}

bool RichTextBinding::pending() const
{
    return editor_->edit()->document()->isModified();
}

void RichTextBinding::show(const Value &v)
{
    QTextDocument *doc = editor_->edit()->document();
    // The text just written comes back: the editor keeps its cursor and its undo steps.
    if (v == shown_ && !doc->isEmpty()) {
        doc->setModified(false);
        return;
    }
    shown_ = v;
    const QString testo = v.isNull() ? QString() : v.toString();
    const QByteArray rtf = testo.toLatin1();
    if (!looksLikeRtf(rtf) || !editor_->setRtf(rtf)) {
        editor_->edit()->setPlainText(testo);
        doc->clearUndoRedoStacks();
    }
    doc->setModified(false);
}

bool RichTextBinding::current(Value *v)
{
    if (!pending()) {
        *v = shown_;
        return true;
    }
    // RTF is 7-bit text: every other character is written as an escape.
    *v = editor_->edit()->document()->isEmpty() ? Value() : Value(QString::fromLatin1(editor_->rtf()));
    shown_ = *v;
    return true;
}

void RichTextBinding::applyReadOnly(bool on)
{
    editor_->setReadOnly(on);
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

RichTextBinding *DataBindingGroup::richText(ClientDataSet &ds, const QString &field, RichTextEditor *w)
{
    return add(new RichTextBinding(ds, field, w, this));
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

namespace
{

// A grid's own note, in place of the common one.
const char kTestoProprio[] = "qv_testoGrigliaVuota";

// The note stays over the rows while there are none, whatever changes the model.
class TestoGrigliaVuota : public QLabel
{
public:
    explicit TestoGrigliaVuota(QAbstractItemView *view) : QLabel(view->viewport()), view_(view)
    {
        setObjectName(QStringLiteral("testoGrigliaVuota"));
        setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setWordWrap(true);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setContentsMargins(8, 12, 8, 8);
        QPalette colori = palette();
        colori.setColor(QPalette::WindowText, QColor(0x70, 0x70, 0x70));
        setPalette(colori);
        view->viewport()->installEventFilter(this);
    }

    void aggiorna()
    {
        QAbstractItemModel *m = view_->model();
        const bool vuota = m && m->rowCount(view_->rootIndex()) == 0;
        if (vuota) {
            const QVariant proprio = view_->property(kTestoProprio);
            setText(proprio.isValid() ? proprio.toString() : componentTexts().emptyGrid);
            setGeometry(view_->viewport()->rect());
        }
        setVisible(vuota);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == view_->viewport() && (e->type() == QEvent::Resize || e->type() == QEvent::Show))
            aggiorna();
        return QLabel::eventFilter(o, e);
    }

private:
    QAbstractItemView *view_;
};

} // namespace

void mostraTestoGrigliaVuota(QAbstractItemView *view)
{
    auto *testo = view->viewport()->findChild<TestoGrigliaVuota *>(QString(), Qt::FindDirectChildrenOnly);
    if (!testo)
        testo = new TestoGrigliaVuota(view);
    QAbstractItemModel *m = view->model();
    if (m) {
        auto aggiorna = [testo] { testo->aggiorna(); };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, testo, aggiorna);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, testo, aggiorna);
        QObject::connect(m, &QAbstractItemModel::modelReset, testo, aggiorna);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, testo, aggiorna);
    }
    testo->aggiorna();
}

void impostaTestoGrigliaVuota(QAbstractItemView *view, const QString &testo)
{
    view->setProperty(kTestoProprio, testo);
    mostraTestoGrigliaVuota(view);
}

void collegaGriglia(QTableView *view, DataSetTableModel *model)
{
    view->setModel(model);
    mostraTestoGrigliaVuota(view);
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
