#pragma once
// An in-memory client dataset: typed fields, records in insertion order, a cursor with
// browse/edit/insert states, auto-increment ids, indexes defined at open (never stored),
// ranges, predicate filters, locate, bookmarks, clone cursors sharing the records, a change
// log with undo, single-slot events and DisableControls for views.
//
// Records live in a store shared by the dataset and all its clones. Each record has a stable
// row id, which is also its bookmark. Each cursor keeps its own indexes as sorted vectors of
// row ids and is told of every change made through any cursor of the same store.
#include "platform/errore.h"
#include "platform/fielddef.h"
#include "platform/packet.h"
#include "platform/value.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qv
{

// Errors of the engine: a missing field, a post in the wrong state, a key violation, ...
// Programming errors or data errors the caller reports; the message is Italian.
class DataSetError : public Errore
{
public:
    explicit DataSetError(const QString &message);
    QString message() const { return messaggio(); }
};

enum class DataSetState { Inactive, Browse, Edit, Insert };

using Bookmark = int64_t; // a record's row id; -1 means none
constexpr Bookmark NoBookmark = -1;

class ClientDataSet;

// A single event slot: one handler at a time, detachable and attachable again.
template <typename... Args> class EventSlot
{
public:
    using Handler = std::function<void(Args...)>;
    void attach(Handler h) { h_ = std::move(h); }
    Handler detach() { return std::exchange(h_, nullptr); }
    bool attached() const { return bool(h_); }
    const Handler &handler() const { return h_; }
    void operator()(Args... a) const
    {
        if (h_)
            h_(a...);
    }

private:
    Handler h_;
};

// Detaches a slot's handler for the guard's lifetime and always attaches it again, also when
// an exception passes through.
template <typename Slot> class DetachGuard
{
public:
    explicit DetachGuard(Slot &s) : slot_(s), saved_(s.detach()) {}
    ~DetachGuard() { slot_.attach(std::move(saved_)); }
    DetachGuard(const DetachGuard &) = delete;
    DetachGuard &operator=(const DetachGuard &) = delete;

private:
    Slot &slot_;
    typename Slot::Handler saved_;
};
template <typename Slot> DetachGuard(Slot &) -> DetachGuard<Slot>;

using DataSetEvent = EventSlot<ClientDataSet &>;
using FieldChangeEvent = EventSlot<ClientDataSet &, const QString & /*field name*/>;

// Accessor of one field of a dataset's current record (or of its edit buffer).
class Field
{
public:
    Field(ClientDataSet *ds, int index) : ds_(ds), index_(index) {}

    const FieldDef &def() const;
    const QString &name() const { return def().name; }
    FieldType type() const { return def().type; }
    int index() const { return index_; }

    Value value() const;
    void setValue(const Value &v);
    void clear() { setValue(Value()); }
    bool isNull() const { return value().isNull(); }

    QString asString() const { return value().toString(); }
    int64_t asInteger() const { return value().toInt(); }
    bool asBoolean() const { return value().toBool(); }
    QDate asDate() const { return value().toDate(); }
    Fixed asFixed() const;
    double asFloat() const { return value().toDouble(); }

    void setAsString(const QString &s) { setValue(Value(s)); }
    FieldChangeEvent &onChange();

private:
    ClientDataSet *ds_;
    int index_;
};

// An index definition. Fields are named "A;B;C"; descending and case-insensitive sets name
// fields among them.
struct IndexDef {
    QString name;
    QString fields;
    bool unique = false;
    QString descFields;            // fields sorted descending
    QString caseInsensitiveFields; // text fields compared without regard to case
    bool caseInsensitive = false;  // all text fields compared without regard to case
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text value matches the field's leading characters
};

// A view's subscription to a dataset's changes. Silenced under DisableControls; a single
// dataChanged(NoBookmark) refresh follows the matching EnableControls.
class DataSetObserver
{
public:
    virtual ~DataSetObserver() = default;
    // The set or order of visible records changed (post, delete, index, range, filter, load).
    virtual void dataSetChanged(ClientDataSet &ds) = 0;
    // One record's values changed in place, its position unchanged.
    virtual void recordChanged(ClientDataSet &ds, Bookmark row) { (void)row, dataSetChanged(ds); }
    // The current record moved or the state changed.
    virtual void cursorMoved(ClientDataSet &) {}
};

class ClientDataSet
{
public:
    ClientDataSet();
    ~ClientDataSet();
    ClientDataSet(const ClientDataSet &) = delete;
    ClientDataSet &operator=(const ClientDataSet &) = delete;

    // Optional name used in error messages ("CRONOLOGIA.XML").
    void setName(const QString &n) { name_ = n; }
    QString name() const { return name_; }
    // The file the dataset was loaded from (set by the packet loader; used to save it back).
    void setFileName(const QString &f) { fileName_ = f; }
    QString fileName() const { return fileName_; }

    // --- definitions ---------------------------------------------------------------------
    // Definitions are set while inactive; createDataSet opens an empty dataset with them.
    void setFieldDefs(const FieldDefs &defs);
    const FieldDefs &fieldDefs() const;
    void addFieldDef(const FieldDef &def); // also on an open dataset: the field is null everywhere
    void removeFieldDef(const QString &name);
    // Changes a field's type (and width); the field moves to the end and its values are
    // converted (text to number, truncation to the new width, ...).
    void retypeField(const QString &name, const FieldDef &newDef);
    void copyFieldDefsFrom(const ClientDataSet &other);
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }
    int fieldIndex(const QString &name) const; // case-insensitive; -1 when missing
    int fieldCount() const { return int(fieldDefs().size()); }

    void createDataSet(); // opens empty with the current definitions
    void close();         // drops the records and the cursor state; the definitions stay
    bool active() const;

    // --- packets -------------------------------------------------------------------------
    // Loads fields and records; the records are not logged as changes and no event fires.
    void loadPacket(const PacketData &packet);
    void loadPacket(PacketData &&packet);
    PacketData toPacket() const; // current records (change log applied), in stored order
    // Empties the dataset, keeping it open with its definitions.
    void emptyDataSet();

    // --- cursor --------------------------------------------------------------------------
    int recordCount() const; // visible records (index order, range and filter applied)
    bool isEmpty() const { return recordCount() == 0; }
    int recNo() const; // 1-based position among the visible records; 0 with none
    void setRecNo(int n);
    void first();
    void last();
    void next();
    void prior();
    void moveBy(int n);
    bool eof() const; // true after next() past the last record, or when empty
    bool bof() const; // true after prior() before the first record, or after first()

    Bookmark bookmark() const;               // the current record's row id, NoBookmark when empty
    bool bookmarkValid(Bookmark b) const;    // the record exists and is visible in this cursor
    Bookmark bookmarkAt(int position) const; // 0-based among the visible records; NoBookmark outside
    int positionOf(Bookmark b) const;        // 0-based among the visible records; -1 when not visible
    void gotoBookmark(Bookmark b);           // throws DataSetError when the record is gone

    // --- state ---------------------------------------------------------------------------
    DataSetState state() const { return state_; }
    void append();          // new record, posted at the end of the stored order
    void insert();          // new record, posted before the current one in the stored order
    void edit();            // edits the current record (no-op when already editing)
    void post();            // writes the edit buffer; assigns auto-increment ids; checks unique keys
    void cancel();          // drops the edit buffer
    void deleteRecord();    // deletes the current record (cancels an insert)
    void checkBrowseMode(); // posts a pending edit or insert

    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool ro) { readOnly_ = ro; }

    // --- fields --------------------------------------------------------------------------
    Field field(const QString &name); // throws DataSetError naming the missing field
    Field field(int index);
    std::optional<Field> findField(const QString &name);
    Value value(const QString &name) const; // current record (edit buffer while editing)
    Value value(int index) const;
    void setValue(const QString &name, const Value &v);
    void setValue(int index, const Value &v);
    // Value of a record given by its bookmark, regardless of the cursor.
    Value valueAt(Bookmark row, int fieldIndex) const;

    // --- indexes -------------------------------------------------------------------------
    void addIndex(const IndexDef &def); // defines (and builds) a named index
    void addIndex(const QString &name, const QString &fields, bool unique = false);
    void deleteIndex(const QString &name);
    QStringList indexNames() const;
    // Activates a named index; an empty name returns to the stored order.
    void setIndexName(const QString &name);
    QString indexName() const;
    // Activates an ad-hoc index on these fields (ascending, case-sensitive); empty: stored order.
    void setIndexFieldNames(const QString &fields);
    QString indexFieldNames() const; // fields of the active index, empty in stored order

    // Exact search on the leading fields of the active index; moves there when found.
    bool findKey(const std::vector<Value> &keys);
    // Moves to the first record whose key is >= keys (the last record when none is).
    void findNearest(const std::vector<Value> &keys);
    // Search by any fields, in the active order; moves to the first match.
    bool locate(const QString &fields, const std::vector<Value> &values, LocateOptions opt = {});
    // The value of resultField in the first record matching, without moving; null when none.
    Value lookup(const QString &fields, const std::vector<Value> &values, const QString &resultField);

    // --- ranges and filters --------------------------------------------------------------
    // Limits the visible records to those whose leading index fields lie between start and
    // end (inclusive). Needs an active index.
    void setRange(const std::vector<Value> &start, const std::vector<Value> &end);
    void cancelRange();
    bool hasRange() const;

    using Filter = std::function<bool(const ClientDataSet &)>; // reads value() of the record
    void setFilter(Filter f);                                  // applies at once while filtered() is true
    void setFiltered(bool on);
    bool filtered() const;
    void clearFilter() { setFilter(nullptr), setFiltered(false); }

    // --- clones --------------------------------------------------------------------------
    // Makes this dataset a cursor over the records of source. keepSettings takes over the
    // source's index definitions, active index, range and filter; reset starts from none.
    void cloneCursor(ClientDataSet &source, bool reset = true, bool keepSettings = false);
    std::unique_ptr<ClientDataSet> clone(bool keepSettings = false);

    // --- change log ----------------------------------------------------------------------
    bool logChanges() const;
    void setLogChanges(bool on);
    int changeCount() const;
    void mergeChangeLog();
    bool undoLastChange(bool followChange = true); // false when the log is empty

    // --- auto-increment ------------------------------------------------------------------
    int64_t nextAutoIncValue() const;
    void setNextAutoIncValue(int64_t v);

    // --- events and views ----------------------------------------------------------------
    DataSetEvent beforePost;
    DataSetEvent afterPost;
    DataSetEvent afterDelete;
    DataSetEvent afterScroll;
    DataSetEvent onNewRecord;
    DataSetEvent afterInsert; // after append()/insert() put the dataset in insert state
    DataSetEvent afterEdit;
    DataSetEvent afterCancel;
    DataSetEvent beforeDelete;
    FieldChangeEvent &fieldOnChange(const QString &name);
    FieldChangeEvent &fieldOnChange(int index);

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    void addObserver(DataSetObserver *o);
    void removeObserver(DataSetObserver *o);

    // Changes to the records made through any cursor of the store (edits, posts, deletes,
    // loads). Used by the owner of a document for its modified flag.
    void setChangeListener(std::function<void()> l);

    struct Store;
    struct Cursor;

private:
    friend class Field;
    const FieldDef &defAt(int index) const;
    [[noreturn]] void fieldNotFound(const QString &name) const;
    void notifyChanged();
    void notifyRecord(Bookmark row);
    void notifyMoved();
    void doAfterScroll();
    void detachStore();
    void definitionsChanged();
    // The steps of post(), in their order.
    void checkRequiredFields() const;
    int64_t assignAutoIncValues(bool inserting); // fills the buffer; returns the next counter
    void checkUniqueKeys(Bookmark self) const;
    void storeNewRecord(Bookmark row);
    bool storeEditedRecord(Bookmark row); // false when the record was left unchanged
    void finishPost(Bookmark row, bool changedData);

    QString name_;
    QString fileName_;
    std::shared_ptr<Store> store_;
    std::unique_ptr<Cursor> cur_;
    DataSetState state_ = DataSetState::Inactive;
    bool readOnly_ = false;
    int disableCount_ = 0;
    bool pendingRefresh_ = false;
    std::vector<DataSetObserver *> observers_;
};

// Disables a dataset's controls for the guard's lifetime.
class ControlsDisabler
{
public:
    explicit ControlsDisabler(ClientDataSet &ds) : ds_(ds) { ds_.disableControls(); }
    ~ControlsDisabler() { ds_.enableControls(); }
    ControlsDisabler(const ControlsDisabler &) = delete;
    ControlsDisabler &operator=(const ControlsDisabler &) = delete;

private:
    ClientDataSet &ds_;
};

} // namespace qv
