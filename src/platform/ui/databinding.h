#pragma once
// Data-aware controls: widgets bound to one field of a dataset. Each shows the field of the
// dataset's current record and follows the cursor; what the user types goes straight into the
// record (edit, then the assignment, so that the field-change rules run); the record is posted
// when the cursor leaves it or when the owner posts, as the dataset does on every move.
//
// A binding is owned by a DataBindingGroup, which a window keeps for its controls: the group
// writes every pending edit before a save (scriviTutti) and switches all controls to read-only
// while the document is frozen.
#include "platform/clientdataset.h"
#include "platform/valueitem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractItemView;
class QCheckBox;
class QKeyEvent;
class QPlainTextEdit;
class QTableView;
class QTreeView;

namespace qv
{

class DataSetTableModel;
class DataSetTreeModel;

class FieldBinding : public QObject, protected DataSetObserver
{
    Q_OBJECT
public:
    FieldBinding(ClientDataSet &ds, const QString &field, QWidget *widget, QObject *parent);
    ~FieldBinding() override;

    ClientDataSet &dataSet() const { return ds_; }
    const FieldDef &def() const { return ds_.fieldDefs()[index_]; }
    QString fieldName() const { return def().name; }
    QWidget *widget() const { return widget_; }

    // A control read-only by itself (changed only by commands and rules) stays so whatever
    // the group's state.
    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    void setLocked(bool on); // the group's state (frozen document)

    // Shows the current record's value.
    void refresh();
    // Writes what the control holds when it differs from the record. False when the dataset
    // refused it (the user was told); the control then shows the record again.
    bool write();
    // Writes what the user typed and has not been written yet.
    bool commit() { return pending() ? write() : true; }

    // The binding writes when its control loses the focus, before any other filter of the
    // control sees the event (the program-wide edit-exit commands read the record). Called again
    // after another filter was installed on the control, it puts the binding first once more.
    void filtraPerPrimo();
    bool eventFilter(QObject *o, QEvent *e) override;

protected:
    // The user changed the control since it last showed the record.
    virtual bool pending() const { return false; }
    virtual void show(const Value &v) = 0;
    // What the control holds, as a value for the field; false when it holds no valid value
    // (the user was told).
    virtual bool current(Value *v) = 0;
    virtual void applyReadOnly(bool on) = 0;
    bool editable() const { return !readOnly_ && !locked_; }

private:
    void dataSetChanged(ClientDataSet &) override { refresh(); }
    void recordChanged(ClientDataSet &, Bookmark row) override;
    void cursorMoved(ClientDataSet &) override { refresh(); }

    ClientDataSet &ds_;
    int index_;
    QPointer<QWidget> widget_;
    bool readOnly_ = false;
    bool locked_ = false;
    bool writing_ = false;
};

// The bindings on a line edit: written when editing finishes (Enter or leaving the control);
// pending while the user has typed something not written yet.
class TextBinding : public FieldBinding
{
    Q_OBJECT
public:
    TextBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent);
    // Enter writes too, before the key moves the focus on.
    bool eventFilter(QObject *o, QEvent *e) override;

protected:
    bool pending() const override { return edit_->isModified(); }
    void applyReadOnly(bool on) override { edit_->setReadOnly(on); }
    QLineEdit *edit_;
};

// Text of up to the field's width; optionally upper case as typed.
class LineEditBinding : public TextBinding
{
    Q_OBJECT
public:
    LineEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, bool upperCase,
                    QObject *parent);

protected:
    void show(const Value &v) override;
    bool current(Value *v) override;

private:
    bool upper_;
};

// A date typed as "dd/MM/yyyy"; an empty text is no date. The button at the right of the
// control (or Alt+Down, F4) opens a calendar with a "today" and a "clear" button.
class DateEditBinding : public TextBinding
{
    Q_OBJECT
public:
    DateEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent);
    bool eventFilter(QObject *o, QEvent *e) override;

    QAction *calendarAction() const { return calendar_; }
    // The calendar popup under the control; nullptr when the control is read-only.
    QWidget *openCalendar();

protected:
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    void choose(const QDate &d); // an invalid date clears the field
    QAction *calendar_;
};

// An amount (BCD) or a whole number in Italian form: comma decimals, dot thousands shown when
// the control is not being typed in. Typed or pasted text is read as Italians write amounts
// ("9.600,00"); the keypad's point types the decimal comma; other text is refused with a
// message and the record keeps its value.
class AmountEditBinding : public TextBinding
{
    Q_OBJECT
public:
    // The texts of a value when the control is only shown (forDisplay) and while it is typed in.
    using DisplayText = std::function<QString(const Value &v, bool forDisplay)>;

    AmountEditBinding(ClientDataSet &ds, const QString &field, QLineEdit *edit, QObject *parent);
    bool eventFilter(QObject *o, QEvent *e) override;
    // Replaces the default texts (grouped for display, plain for typing, zero as a number).
    void setDisplayText(DisplayText f);

protected:
    void show(const Value &v) override;
    bool current(Value *v) override;

private:
    QString text(const Value &v, bool forDisplay) const;

    Value shown_;
    DisplayText display_;
};

class CheckBoxBinding : public FieldBinding
{
    Q_OBJECT
public:
    CheckBoxBinding(ClientDataSet &ds, const QString &field, QCheckBox *box, QObject *parent);

protected:
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    QCheckBox *box_;
};

// A fixed list of stored values with the texts shown for them. A stored value outside the
// list shows as an empty choice and stays as it is until the user picks one.
class ComboBinding : public FieldBinding
{
    Q_OBJECT
public:
    ComboBinding(ClientDataSet &ds, const QString &field, QComboBox *combo, const QList<ValueItem> &items,
                 QObject *parent);

protected:
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    QComboBox *combo_;
};

// A choice among the values of a field of a lookup table (municipalities, offices, ...): the
// text typed is completed from the table and stored in the table's spelling; an empty text
// clears the field; a text the table lacks is refused.
class LookupComboBinding : public FieldBinding
{
    Q_OBJECT
public:
    LookupComboBinding(ClientDataSet &ds, const QString &field, QComboBox *combo, ClientDataSet &lookup,
                       const QString &lookupField, QObject *parent);
    // The table only proposes: a text it lacks is stored as typed.
    void setFreeText(bool on) { freeText_ = on; }

protected:
    bool pending() const override;
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    QComboBox *combo_;
    ClientDataSet &lookup_;
    QString lookupField_;
    bool freeText_ = false;
};

class MemoBinding : public FieldBinding
{
    Q_OBJECT
public:
    MemoBinding(ClientDataSet &ds, const QString &field, QPlainTextEdit *memo, QObject *parent);

protected:
    bool pending() const override;
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    QPlainTextEdit *memo_;
};

class RichTextEditor;

// A rich-text memo holding RTF (contract clauses). The text goes back into the record only
// when the user changed it: an untouched text keeps its stored bytes, however the editor would
// write them. A stored text that is no RTF is shown as plain text.
class RichTextBinding : public FieldBinding
{
    Q_OBJECT
public:
    RichTextBinding(ClientDataSet &ds, const QString &field, RichTextEditor *editor, QObject *parent);

protected:
    bool pending() const override;
    void show(const Value &v) override;
    bool current(Value *v) override;
    void applyReadOnly(bool on) override;

private:
    RichTextEditor *editor_;
    Value shown_; // the stored value the editor shows
};

// The controls of one window.
class DataBindingGroup : public QObject
{
    Q_OBJECT
public:
    explicit DataBindingGroup(QObject *parent = nullptr) : QObject(parent) {}

    LineEditBinding *lineEdit(ClientDataSet &ds, const QString &field, QLineEdit *w, bool upperCase = false);
    DateEditBinding *dateEdit(ClientDataSet &ds, const QString &field, QLineEdit *w);
    AmountEditBinding *amountEdit(ClientDataSet &ds, const QString &field, QLineEdit *w);
    CheckBoxBinding *checkBox(ClientDataSet &ds, const QString &field, QCheckBox *w);
    ComboBinding *combo(ClientDataSet &ds, const QString &field, QComboBox *w, const QList<ValueItem> &items);
    LookupComboBinding *lookup(ClientDataSet &ds, const QString &field, QComboBox *w, ClientDataSet &table,
                               const QString &tableField);
    MemoBinding *memo(ClientDataSet &ds, const QString &field, QPlainTextEdit *w);
    RichTextBinding *richText(ClientDataSet &ds, const QString &field, RichTextEditor *w);

    const QList<FieldBinding *> &bindings() const { return bindings_; }
    FieldBinding *binding(const QWidget *w) const;

    // Writes every control's pending text into its record; false when one was refused.
    bool scriviTutti();
    void setLocked(bool on);

private:
    template <typename B> B *add(B *b);
    QList<FieldBinding *> bindings_;
};

// Keeps a grid's current row and the dataset's cursor together, both ways; an empty grid shows
// the empty-grid note of the component texts.
void collegaGriglia(QTableView *view, DataSetTableModel *model);
// The empty-grid note over a view's rows while its model has none (a label named
// "testoGrigliaVuota" on the viewport).
void mostraTestoGrigliaVuota(QAbstractItemView *view);
// A note of the view's own in place of the common one.
void impostaTestoGrigliaVuota(QAbstractItemView *view, const QString &testo);
void collegaAlbero(QTreeView *view, DataSetTreeModel *model);

// The keypad's decimal key, which types the decimal comma in amount fields.
bool isKeypadDecimalPoint(const QKeyEvent *k);

// Amount text in Italian form from scaled units: "1.234,56"; no thousands when grouping is off.
QString testoImporto(const Fixed &f, bool migliaia = true);
// An edit for amounts up to hundreds of millions with cents: right-aligned, of that width.
void impostaEditImporto(QLineEdit *e);

} // namespace qv
