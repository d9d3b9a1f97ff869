// The store and its cursor: definitions, packets, navigation, states and field values.
// Indexes, ranges and filters are in clientdataset_indexes.cpp; clones, the change log and
// the views in clientdataset_clones.cpp.
#include "platform/clientdataset_p.h"

namespace qv
{

using namespace dataset_detail;

DataSetError::DataSetError(const QString &message) : Errore(message) {}

// ------------------------------------------------------------------------------------------
// Conversion of values to a field's type

namespace dataset_detail
{

// Null passes through untouched for every type. Blank text becomes null for the integer, boolean,
// date, Bcd and Real types, while String, WideString and the memos keep it as text. A value that
// cannot be converted throws DataSetError, so setValue leaves its buffer as it was.
Value coerce(const FieldDef &f, const Value &v)
{
    if (v.isNull())
        return v;
    // Builds the exception without throwing it, so each failing branch ends in "throw bad()" and
    // the compiler sees that control stops there.
    auto bad = [&]() -> DataSetError {
        return DataSetError(
            QStringLiteral("'%1' non è un valore valido per il campo %2").arg(v.toString(), f.name));
    };
    switch (f.type) {
    case FieldType::WideString:
    case FieldType::String: {
        // Dates get a fixed day/month/year form here instead of whatever toString() would give.
        QString s = v.isDate() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        // A size of 0 means no limit. Longer text is cut, not refused: with size 5, "ABCDEFG" is
        // stored as "ABCDE".
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s;
    }
    case FieldType::WideMemo:
    case FieldType::Memo:
        // Memos ignore the field's size, so their text is never cut.
        return v.isString() ? v : Value(v.toString());
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc: {
        if (v.isInt())
            return v;
        if (v.isString()) {
            const QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            bool ok = false;
            // The whole text has to be an integer: " 12 " gives 12 after trimming, while "12,5" or
            // "12a" throws.
            const qlonglong i = t.toLongLong(&ok);
            if (!ok)
                throw bad();
            return Value(int64_t(i));
        }
        if (v.isDate() || v.isBytes())
            throw bad();
        return Value(v.toInt());
    }
    case FieldType::Boolean: {
        if (v.isBool())
            return v;
        if (v.isString()) {
            const QString t = v.toString().trimmed().toUpper();
            if (t.isEmpty())
                return {};
            // Compared after trimming and upper-casing, so " si " counts as true. Words outside
            // both lists throw instead of defaulting to false.
            static const QStringList yes{QStringLiteral("TRUE"), QStringLiteral("T"),  QStringLiteral("1"),
                                         QStringLiteral("S"),    QStringLiteral("SI"), QStringLiteral("Y"),
                                         QStringLiteral("YES")};
            static const QStringList no{QStringLiteral("FALSE"), QStringLiteral("F"), QStringLiteral("0"),
                                        QStringLiteral("N"), QStringLiteral("NO")};
            if (yes.contains(t))
                return true;
            if (no.contains(t))
                return false;
            throw bad();
        }
        return Value(v.toBool());
    }
    case FieldType::Date: {
        if (v.isDate())
            return v;
        if (v.isString()) {
            if (v.toString().trimmed().isEmpty())
                return {};
            const QDate d = v.toDate();
            if (!d.isValid())
                throw bad();
            return d;
        }
        throw bad();
    }
    case FieldType::Bcd: {
        // A missing or zero scale means two decimals. Field::asFixed applies the same default, and
        // the two must agree.
        const int scale = f.scale > 0 ? f.scale : 2;
        if (v.isString()) {
            QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            // A comma marks the decimals, so dots are then thousands separators: "1.234,56"
            // reaches the parser as "1234,56". Without a comma the dots stay as typed.
            if (t.contains(QLatin1Char(',')))
                t.remove(QLatin1Char('.'));
            Fixed x;
            if (!Fixed::parse(t, scale, &x))
                throw bad();
            return x;
        }
        if (v.isDate() || v.isBytes())
            throw bad();
        return v.toFixed(scale);
    }
    case FieldType::Real: {
        if (v.isString()) {
            QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
            if (t.contains(QLatin1Char(','))) {
                t.remove(QLatin1Char('.'));
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (!ok)
                throw bad();
            return d;
        }
        if (v.isDate() || v.isBytes())
            throw bad();
        return v.toDouble();
    }
    case FieldType::Blob:
        return v.toBytes();
    }
    return v;
}

// Lets retypeField convert a whole column without stopping halfway: a value that does not fit the
// new type becomes null instead of throwing.
Value coerceOrNull(const FieldDef &f, const Value &v)
{
    try {
        return coerce(f, v);
    } catch (const DataSetError &) {
        return {};
    }
}
} // namespace dataset_detail

// ------------------------------------------------------------------------------------------
// Field

const FieldDef &Field::def() const
{
    // A Field holds just a dataset pointer and a column index, so each access is resolved at the
    // time of the call. After removeFieldDef or retypeField on an open dataset, an index taken
    // earlier may name another column.
    return ds_->defAt(index_);
}
Value Field::value() const
{
    return ds_->value(index_);
}
void Field::setValue(const Value &v)
{
    ds_->setValue(index_, v);
}
Fixed Field::asFixed() const
{
    return value().toFixed(def().scale > 0 ? def().scale : 2);
}
FieldChangeEvent &Field::onChange()
{
    return ds_->fieldOnChange(index_);
}

// ------------------------------------------------------------------------------------------
// ClientDataSet: life and definitions

ClientDataSet::ClientDataSet() : store_(std::make_shared<Store>()), cur_(std::make_unique<Cursor>(this))
{
    // The store keeps plain pointers to the datasets that share it, and changes are announced by
    // walking that list.
    store_->datasets.push_back(this);
}

// The dataset must leave the list before it dies, or a clone's next change would call into a
// destroyed object. The store itself lives on while a clone still holds it.
ClientDataSet::~ClientDataSet()
{
    auto &d = store_->datasets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

const FieldDefs &ClientDataSet::fieldDefs() const
{
    return store_->fields;
}

// The bounds check for index-based access: value, valueAt, setValue and field(int) call it before
// touching a row or the buffer.
const FieldDef &ClientDataSet::defAt(int index) const
{
    if (index < 0 || index >= store_->fields.size())
        throw DataSetError(
            QStringLiteral("Campo numero %1 inesistente nel dataset%2").arg(index).arg(dsLabel(*this)));
    return store_->fields[index];
}

// Always throws, so callers go on to use the index without a return or an else branch.
void ClientDataSet::fieldNotFound(const QString &name) const
{
    throw DataSetError(QStringLiteral("Campo '%1' non trovato nel dataset%2").arg(name, dsLabel(*this)));
}

int ClientDataSet::fieldIndex(const QString &name) const
{
    return store_->fieldIndex(name);
}

bool ClientDataSet::active() const
{
    return state_ != DataSetState::Inactive;
}

// Gives this dataset a store of its own (leaving its clones), keeping the definitions.
void ClientDataSet::detachStore()
{
    // A dataset alone in its store keeps it, records included; callers that need it empty clear it
    // themselves.
    if (store_->datasets.size() <= 1)
        return;
    auto fresh = std::make_shared<Store>();
    // Only the definitions are carried over. Records and change log stay with the datasets that
    // remain in the old store.
    fresh->fields = store_->fields;
    fresh->rebuildNames();
    auto &d = store_->datasets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    fresh->datasets.push_back(this);
    store_ = fresh;
    cur_->rebind();
}

// Works on a closed dataset only. It detaches first, so clones keep their own definitions, and
// assigns the list only after checking all of it, so a bad list leaves the old fields in place.
void ClientDataSet::setFieldDefs(const FieldDefs &defs)
{
    if (active())
        throw DataSetError(
            QStringLiteral("Il dataset%1 è aperto: impossibile cambiarne i campi").arg(dsLabel(*this)));
    detachStore();
    QHash<QString, int> seen;
    for (const FieldDef &f : defs) {
        if (f.name.trimmed().isEmpty())
            throw DataSetError(QStringLiteral("Campo senza nome nel dataset%1").arg(dsLabel(*this)));
        // Names are compared without case: "Codice" and "CODICE" count as duplicates.
        if (seen.contains(f.name.toUpper()))
            throw DataSetError(
                QStringLiteral("Campo '%1' duplicato nel dataset%2").arg(f.name, dsLabel(*this)));
        seen.insert(f.name.toUpper(), 1);
    }
    store_->fields = defs;
    store_->rebuildNames();
}

void ClientDataSet::copyFieldDefsFrom(const ClientDataSet &other)
{
    setFieldDefs(other.fieldDefs());
}

// Applies a change of definitions to the records of every cursor of the store.
template <typename F> static void changeColumns(ClientDataSet::Store &s, F &&perRow)
{
    // Deleted records are still in rows and get the change too, so every row keeps one value per
    // field, in field order.
    for (auto &r : s.rows)
        perRow(r.values);
    for (auto &c : s.log)
        if (!c.old.empty())
            perRow(c.old);
}

// After a change of definitions on an open dataset: every cursor resolves its indexes again
// and every view refreshes.
void ClientDataSet::definitionsChanged()
{
    // Indexes hold column numbers, which may have just shifted. All cursors are rebuilt before the
    // second loop notifies anyone, so a view that reads a clone during its refresh does not meet
    // outdated columns.
    for (ClientDataSet *ds : store_->datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->rebuildIndexes();
    store_->changed();
    for (ClientDataSet *ds : store_->datasets)
        ds->notifyChanged();
}

// On a closed dataset the change goes through setFieldDefs and its checks. On an open one the
// column is added in place, for the clones as well, and existing records hold null in it.
void ClientDataSet::addFieldDef(const FieldDef &def)
{
    if (hasField(def.name))
        throw DataSetError(
            QStringLiteral("Campo '%1' duplicato nel dataset%2").arg(def.name, dsLabel(*this)));
    if (!active()) {
        FieldDefs d = store_->fields;
        d.append(def);
        setFieldDefs(d);
        return;
    }
    // A pending edit is posted first, because its buffer has one value per field of the old layout
    // and would no longer match.
    checkBrowseMode();
    store_->fields.append(def);
    store_->rebuildNames();
    changeColumns(*store_, [](std::vector<Value> &v) { v.emplace_back(); });
    definitionsChanged();
}

void ClientDataSet::removeFieldDef(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    if (!active()) {
        FieldDefs d = store_->fields;
        d.removeAt(i);
        setFieldDefs(d);
        return;
    }
    checkBrowseMode();
    store_->fields.removeAt(i);
    store_->rebuildNames();
    // The same index is erased from the definitions and from each row; the two must stay aligned.
    changeColumns(*store_, [i](std::vector<Value> &v) { v.erase(v.begin() + i); });
    definitionsChanged();
}

// The field moves to the end as well as changing type: retyping A in A, B, C gives B, C, A. Code
// that keeps column indexes has to look them up again.
void ClientDataSet::retypeField(const QString &name, const FieldDef &newDef)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    FieldDef nd = newDef;
    // An empty name in the new definition keeps the current one.
    if (nd.name.isEmpty())
        nd.name = store_->fields[i].name;
    // The check is skipped when only the case of the name changes, since hasField would then find
    // the field itself.
    if (nd.name.compare(name, Qt::CaseInsensitive) != 0 && hasField(nd.name))
        throw DataSetError(QStringLiteral("Campo '%1' duplicato nel dataset%2").arg(nd.name, dsLabel(*this)));
    if (!active()) {
        FieldDefs d = store_->fields;
        d.removeAt(i);
        d.append(nd);
        setFieldDefs(d);
        return;
    }
    checkBrowseMode();
    store_->fields.removeAt(i);
    store_->fields.append(nd);
    store_->rebuildNames();
    changeColumns(*store_, [i, &nd](std::vector<Value> &v) {
        // The value is copied out before erase() shifts the columns after it, then goes back in at
        // the end, where the definition now is.
        Value old = v[size_t(i)];
        v.erase(v.begin() + i);
        v.push_back(coerceOrNull(nd, old));
    });
    definitionsChanged();
}

// Opens the dataset with no records. Clones keep the old store with its data, as this dataset
// detaches before anything is cleared, and the auto-increment counter restarts at 1.
void ClientDataSet::createDataSet()
{
    if (store_->fields.isEmpty())
        throw DataSetError(QStringLiteral("Il dataset%1 non ha campi").arg(dsLabel(*this)));
    detachStore();
    store_->rows.clear();
    store_->stored.clear();
    store_->log.clear();
    store_->nextAutoInc = 1;
    store_->active = true;
    state_ = DataSetState::Browse;
    cur_->buffer.clear();
    cur_->reset();
    notifyChanged();
}

void ClientDataSet::close()
{
    if (!active())
        return;
    // With clones around, the records belong to them too, so this dataset just leaves the store.
    // The last one clears it.
    if (store_->datasets.size() > 1) {
        detachStore();
    } else {
        store_->rows.clear();
        store_->stored.clear();
        store_->log.clear();
        store_->active = false;
    }
    state_ = DataSetState::Inactive;
    cur_->buffer.clear();
    cur_->current = NoBookmark;
    cur_->invalidate();
    notifyChanged();
}

// ------------------------------------------------------------------------------------------
// Packets

void ClientDataSet::loadPacket(const PacketData &packet) { loadPacket(PacketData(packet)); }

// Replaces the definitions, records and read-only flag, closing first because setFieldDefs refuses
// an open dataset. The packet's records are moved from, so the caller cannot use them afterwards.
void ClientDataSet::loadPacket(PacketData &&packet)
{
    if (active())
        close();
    detachStore();
    setFieldDefs(packet.fields);
    auto &s = *store_;
    s.rows.clear();
    s.stored.clear();
    s.log.clear();
    s.rows.reserve(packet.rows.size());
    s.stored.reserve(packet.rows.size());
    int64_t maxAuto = 0;
    const size_t nf = size_t(s.fields.size());
    std::vector<int> autoCols;
    for (int i = 0; i < s.fields.size(); ++i)
        if (s.fields[i].type == FieldType::AutoInc)
            autoCols.push_back(i);
    for (auto &r : packet.rows) {
        Store::Row row;
        row.values = std::move(r); // the packet's records move in, not copied
        // Short records are padded with nulls and long ones cut, so that later code can index any
        // row by field number.
        row.values.resize(nf);
        for (int c : autoCols)
            maxAuto = std::max(maxAuto, row.values[size_t(c)].toInt());
        // A bookmark is the record's index in rows, so it is taken before the push_back.
        s.stored.push_back(Bookmark(s.rows.size()));
        s.rows.push_back(std::move(row));
    }
    // The counter starts past both the packet's seed and the highest id loaded: seed 5 with
    // highest id 9 gives 10, seed 20 with the same records stays 20. It is never below 1.
    s.nextAutoInc = std::max<int64_t>({int64_t(1), packet.autoIncSeed, maxAuto + 1});
    s.active = true;
    readOnly_ = packet.readOnly;
    state_ = DataSetState::Browse;
    cur_->buffer.clear();
    cur_->reset();
    notifyChanged();
}

// Walks the stored order, so deleted records are left out and the cursor's own order plays no
// part. Values still in the edit buffer are not included.
PacketData ClientDataSet::toPacket() const
{
    PacketData p;
    p.fields = store_->fields;
    p.rows.reserve(store_->stored.size());
    for (Bookmark b : store_->stored)
        p.rows.push_back(store_->rows[size_t(b)].values);
    p.autoIncSeed = store_->nextAutoInc;
    p.readOnly = readOnly_;
    return p;
}

// Empties the shared store, so clones lose their records too. The auto-increment counter is kept,
// but bookmarks restart from 0, so an old bookmark can later match a new record.
void ClientDataSet::emptyDataSet()
{
    if (!active())
        throw DataSetError(QStringLiteral("Il dataset%1 non è aperto").arg(dsLabel(*this)));
    // A pending edit is dropped, not posted: its record is about to go.
    if (state_ != DataSetState::Browse)
        cancel();
    const bool hadRows = !store_->stored.empty();
    store_->rows.clear();
    store_->stored.clear();
    store_->log.clear();
    // All cursors are reset before anyone is notified, since their old bookmarks no longer point
    // into rows.
    for (ClientDataSet *ds : store_->datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->reset();
    if (hadRows)
        store_->changed();
    for (ClientDataSet *ds : store_->datasets)
        ds->notifyChanged();
}

// ------------------------------------------------------------------------------------------
// Cursor movement

int ClientDataSet::recordCount() const
{
    return active() ? int(cur_->count()) : 0;
}

// Counts from 1, and gives 0 when closed.
int ClientDataSet::recNo() const
{
    if (!active())
        return 0;
    // A record being appended has no place yet and counts as one past the end: 6 when there are 5
    // records. One opened by insert() reports the place of the record it goes before.
    if (state_ == DataSetState::Insert && cur_->editRow == NoBookmark && cur_->insertBefore == NoBookmark)
        return recordCount() + 1;
    return cur_->position() + 1;
}

void ClientDataSet::setRecNo(int n)
{
    checkBrowseMode();
    // Read after checkBrowseMode, because the post may change the number of visible records.
    const int c = recordCount();
    if (c == 0)
        return;
    const Bookmark before = cur_->current;
    // Out-of-range numbers go to the nearest end: with 5 records, 0 selects the first and 99 the
    // fifth. The empty case has to return earlier, as clamp needs its lower bound not above the
    // upper one.
    cur_->moveTo(std::clamp(n, 1, c) - 1);
    cur_->bof = cur_->eof = false;
    if (before != cur_->current)
        doAfterScroll();
}

// first() and last(): the two ends of the visible records.
static void moveToEnd(ClientDataSet::Cursor &c, bool toLast)
{
    const int n = int(c.count());
    if (n == 0) {
        c.current = NoBookmark;
        c.eof = c.bof = true;
        return;
    }
    c.moveTo(toLast ? n - 1 : 0);
    // The flag for the end reached is set at once, so after last() a loop on !eof() does not run,
    // even though a record is current.
    c.bof = !toLast;
    c.eof = toLast;
}

void ClientDataSet::first()
{
    checkBrowseMode();
    if (active())
        moveToEnd(*cur_, false);
    // Fires even when the cursor was already there, unlike setRecNo, moveBy and gotoBookmark,
    // which fire only on a real move.
    doAfterScroll();
}

void ClientDataSet::last()
{
    checkBrowseMode();
    if (active())
        moveToEnd(*cur_, true);
    doAfterScroll();
}

void ClientDataSet::next()
{
    checkBrowseMode();
    const int c = recordCount();
    const int p = cur_->position();
    // On the last record the cursor stays put and only eof is raised, with no scroll event. A loop
    // of "while !eof, next" over 3 records therefore handles the third before the third next()
    // ends it.
    if (c == 0 || p + 1 >= c) {
        cur_->eof = true;
        return;
    }
    cur_->moveTo(p + 1);
    cur_->eof = cur_->bof = false;
    doAfterScroll();
}

void ClientDataSet::prior()
{
    checkBrowseMode();
    const int c = recordCount();
    const int p = cur_->position();
    if (c == 0 || p <= 0) {
        cur_->bof = true;
        return;
    }
    cur_->moveTo(p - 1);
    cur_->eof = cur_->bof = false;
    doAfterScroll();
}

void ClientDataSet::moveBy(int n)
{
    checkBrowseMode();
    const int c = recordCount();
    if (c == 0 || n == 0)
        return;
    const int p = cur_->position();
    // The flags come from the unclamped target. With 5 records and position 3, moveBy(4) aims at
    // 7, stops at 4 and sets eof; moveBy(1) also lands on 4 but leaves eof clear.
    const int t = p + n;
    cur_->moveTo(std::clamp(t, 0, c - 1));
    cur_->eof = t >= c;
    cur_->bof = t < 0;
    if (cur_->pos != p)
        doAfterScroll();
}

bool ClientDataSet::eof() const
{
    // An empty or closed dataset is at both ends, since recordCount() is 0, so loops on eof() need
    // no separate check.
    return recordCount() == 0 || cur_->eof;
}
bool ClientDataSet::bof() const
{
    return recordCount() == 0 || cur_->bof;
}

Bookmark ClientDataSet::bookmark() const
{
    if (!active() || recordCount() == 0)
        return NoBookmark;
    // Called for its effect: it settles the cursor's place before current is read.
    cur_->position();
    return cur_->current;
}

// Valid means visible through this cursor, so the same bookmark can be valid in one clone and not
// in another.
bool ClientDataSet::bookmarkValid(Bookmark b) const
{
    return active() && cur_->find(b) >= 0;
}

Bookmark ClientDataSet::bookmarkAt(int position) const
{
    if (!active() || position < 0 || position >= recordCount())
        return NoBookmark;
    return cur_->at(size_t(position));
}

int ClientDataSet::positionOf(Bookmark b) const
{
    return active() ? cur_->find(b) : -1;
}

void ClientDataSet::gotoBookmark(Bookmark b)
{
    checkBrowseMode();
    // Looked up after the pending post, which may have moved the record or taken it out of view.
    const int p = cur_->find(b);
    if (p < 0)
        throw DataSetError(
            QStringLiteral("Record non trovato nel dataset%1: è stato eliminato").arg(dsLabel(*this)));
    const Bookmark before = cur_->current;
    cur_->moveTo(p);
    cur_->eof = cur_->bof = false;
    if (before != b)
        doAfterScroll();
}

// ------------------------------------------------------------------------------------------
// States

void ClientDataSet::append()
{
    // The new record lives only in the buffer until post(). Until then rows, indexes and clones
    // know nothing of it, and cancel() has only to drop the buffer and go back to beforeInsert.
    checkWritable(*this);
    checkBrowseMode();
    cur_->beforeInsert = cur_->current;
    cur_->buffer.assign(size_t(store_->fields.size()), Value());
    cur_->editRow = NoBookmark;
    // NoBookmark here is what marks an append: recNo() and storeNewRecord() both test it.
    cur_->insertBefore = NoBookmark;
    state_ = DataSetState::Insert;
    // Runs once the state is Insert, so that a handler can fill in default values through
    // setValue.
    onNewRecord(*this);
    afterInsert(*this);
    notifyMoved();
}

void ClientDataSet::insert()
{
    checkWritable(*this);
    checkBrowseMode();
    cur_->position(); // insert() places the record before the current one
    cur_->beforeInsert = cur_->current;
    cur_->buffer.assign(size_t(store_->fields.size()), Value());
    cur_->editRow = NoBookmark;
    cur_->insertBefore = cur_->beforeInsert;
    state_ = DataSetState::Insert;
    onNewRecord(*this);
    afterInsert(*this);
    notifyMoved();
}

void ClientDataSet::edit()
{
    checkWritable(*this);
    // A repeated edit() must not reload the buffer, or the changes made so far would be lost.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (recordCount() == 0) { // as the original engine: editing an empty dataset appends
        append();
        return;
    }
    cur_->position();
    cur_->editRow = cur_->current;
    // A copy, so the stored record keeps its old values until post() and storeEditedRecord can
    // compare the two.
    cur_->buffer = store_->rows[size_t(cur_->editRow)].values;
    state_ = DataSetState::Edit;
    afterEdit(*this);
    notifyMoved();
}

void ClientDataSet::cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    const bool wasInsert = state_ == DataSetState::Insert;
    // State and buffer are settled before the events fire, so a handler sees the dataset already
    // browsing.
    state_ = DataSetState::Browse;
    cur_->buffer.clear();
    cur_->editRow = NoBookmark;
    if (wasInsert) {
        cur_->current = cur_->beforeInsert;
        // current was set directly, so the cached position no longer matches and has to be worked
        // out again.
        cur_->posValid = false;
    }
    afterCancel(*this);
    notifyRecord(cur_->current);
    notifyMoved();
}

// Moving away from a pending edit saves it. If post() throws, the caller stops too: the cursor
// does not move and the edit stays open with its values.
void ClientDataSet::checkBrowseMode()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
}

// The checks that can refuse a record come before any write to the store, so after an exception
// the dataset is still in Edit or Insert with its buffer intact and can be posted again.
void ClientDataSet::post()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    beforePost(*this);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return; // a handler cancelled
    const bool inserting = state_ == DataSetState::Insert;
    checkRequiredFields();
    const int64_t next = assignAutoIncValues(inserting);
    // A new record will take the next index in rows, so its bookmark is known before it is stored.
    const Bookmark self = inserting ? Bookmark(store_->rows.size()) : cur_->editRow;
    checkUniqueKeys(self);
    // The counter moves only once the record is sure to be written.
    store_->nextAutoInc = next;
    bool changedData = true;
    if (inserting)
        storeNewRecord(self);
    else
        changedData = storeEditedRecord(self);
    finishPost(self, changedData);
}

void ClientDataSet::checkRequiredFields() const
{
    const auto &s = *store_;
    const auto &buf = cur_->buffer;
    for (int i = 0; i < s.fields.size(); ++i) {
        const FieldDef &f = s.fields[i];
        // Auto-increment fields are exempt, as an empty one gets its value in the next step.
        if (f.required && f.type != FieldType::AutoInc && buf[size_t(i)].isNull())
            throw DataSetError(QStringLiteral("Il campo '%1' deve avere un valore").arg(f.name));
    }
}

// Fills the buffer but only returns the new counter. With the counter at 7, an empty id becomes 7
// and 8 is returned; if the key check then fails, the next post finds 7 in the buffer and again
// returns 8, so no number is lost. An explicit 50 returns 51, an explicit 3 leaves 7.
int64_t ClientDataSet::assignAutoIncValues(bool inserting)
{
    const auto &s = *store_;
    auto &buf = cur_->buffer;
    // Auto-increment: assigned when empty, and the counter always moves past explicit ids.
    int64_t next = s.nextAutoInc;
    for (int i = 0; i < s.fields.size(); ++i) {
        if (s.fields[i].type != FieldType::AutoInc)
            continue;
        Value &v = buf[size_t(i)];
        if (v.isNull() && inserting)
            v = Value(next++);
        else if (!v.isNull())
            next = std::max(next, v.toInt() + 1);
    }
    return next;
}

void ClientDataSet::checkUniqueKeys(Bookmark self) const
{
    const auto &s = *store_;
    const auto &buf = cur_->buffer;
    for (auto &ix : cur_->indexes) {
        if (!ix->def.unique)
            continue;
        // The probe pairs the buffer's values with the lowest possible row number, so lower_bound
        // stops ahead of all the records with an equal key.
        const KeyProbe probe{&buf, INT64_MIN};
        auto it = ix->tree.lower_bound(probe);
        for (; it != ix->tree.end(); ++it) {
            // An edited record is still in the tree, often under the same key, and must not clash
            // with itself.
            if (*it == self)
                continue;
            bool same = true;
            const auto &vals = s.rows[size_t(*it)].values;
            // Only the index's own columns are compared, each with its own case setting.
            for (size_t k = 0; k < ix->cols.size() && same; ++k)
                same = compareValues(vals[size_t(ix->cols[k])], buf[size_t(ix->cols[k])], ix->ci[k]) == 0;
            if (same)
                throw DataSetError(
                    QStringLiteral("Violazione di chiave: valore già presente nell'indice %1 del dataset%2")
                        .arg(ix->def.name, dsLabel(*this)));
            // The tree is ordered, so if the first other record at or after the probe differs, no
            // later one can match.
            break;
        }
    }
}

void ClientDataSet::storeNewRecord(Bookmark row)
{
    auto &s = *store_;
    s.rows.push_back(Store::Row{cur_->buffer, true});
    size_t at = s.stored.size();
    // A clone may have deleted the reference record in the meantime; the new one then goes to the
    // end.
    if (cur_->insertBefore != NoBookmark && s.rows[size_t(cur_->insertBefore)].alive)
        at = s.storedPosition(cur_->insertBefore);
    // Only the order in stored shifts: with 0, 1, 2 stored, placing record 3 before 1 gives 0, 3,
    // 1, 2. Indexes in rows do not change, so existing bookmarks hold.
    s.stored.insert(s.stored.begin() + long(at), row);
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->rowInserted(row);
    if (s.logChanges)
        s.log.push_back({Store::Change::Insert, row, {}, at});
}

bool ClientDataSet::storeEditedRecord(Bookmark row)
{
    auto &s = *store_;
    const auto &buf = cur_->buffer;
    auto &old = s.rows[size_t(row)].values;
    // An edit that changed nothing writes no log entry and refreshes no view, though finishPost
    // still ends the edit and fires afterPost.
    if (old == buf)
        return false;
    // Cursors are told while rows still holds the old values, and again once the new ones are in.
    // Ordered indexes depend on those values, so the assignment has to stay between the two loops.
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->beforeModify(row, buf);
    // The old values are moved out for the log before the row is overwritten.
    std::vector<Value> prev = std::move(old);
    s.rows[size_t(row)].values = buf;
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->afterModify(row);
    if (s.logChanges)
        s.log.push_back({Store::Change::Modify, row, std::move(prev), 0});
    return true;
}

void ClientDataSet::finishPost(Bookmark row, bool changedData)
{
    auto &s = *store_;
    // Back to Browse before anyone is notified, or a view that moves the cursor would start a
    // second post.
    state_ = DataSetState::Browse;
    cur_->current = row;
    cur_->posValid = false;
    cur_->eof = cur_->bof = false;
    cur_->buffer.clear();
    cur_->editRow = NoBookmark;
    if (changedData) {
        s.changed();
        // A post may move the record in any cursor's order: views refresh whole.
        for (ClientDataSet *ds : s.datasets)
            ds->notifyChanged();
    }
    afterPost(*this);
}

void ClientDataSet::deleteRecord()
{
    checkWritable(*this);
    // A record not yet posted is just discarded, with no delete events. In Edit, the changes are
    // dropped and then the stored record is deleted.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DataSetState::Edit)
        cancel();
    if (recordCount() == 0)
        throw DataSetError(QStringLiteral("Impossibile eliminare: il dataset%1 è vuoto").arg(dsLabel(*this)));
    beforeDelete(*this);
    auto &s = *store_;
    cur_->position();
    // Taken after beforeDelete, so that it is the record current once the handler has run.
    const Bookmark row = cur_->current;
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->beforeDelete(row);
    // The place is found before the erase because the log entry keeps it.
    const size_t at = s.storedPosition(row);
    s.stored.erase(s.stored.begin() + long(at));
    // The record stays in rows, only marked dead. Removing it would shift the later indexes and
    // break every bookmark to them.
    s.rows[size_t(row)].alive = false;
    if (s.logChanges)
        s.log.push_back({Store::Change::Delete, row, s.rows[size_t(row)].values, at});
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->afterDelete();
    s.changed();
    for (ClientDataSet *ds : s.datasets)
        ds->notifyChanged();
    afterDelete(*this);
    doAfterScroll();
}

// ------------------------------------------------------------------------------------------
// Field values

Field ClientDataSet::field(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    return Field(this, i);
}

Field ClientDataSet::field(int index)
{
    defAt(index);
    return Field(this, index);
}

// For optional fields: a missing name gives an empty result where field() throws.
std::optional<Field> ClientDataSet::findField(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        return std::nullopt;
    return Field(this, i);
}

Value ClientDataSet::value(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    return value(i);
}

Value ClientDataSet::value(int index) const
{
    defAt(index);
    if (!active())
        return {};
    // A row under evaluation comes before everything else, even an open edit buffer, so
    // expressions read that row without the cursor moving.
    if (cur_->evalRow != NoBookmark)
        return store_->rows[size_t(cur_->evalRow)].values[size_t(index)];
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return cur_->buffer[size_t(index)];
    if (recordCount() == 0)
        return {};
    cur_->position();
    return store_->rows[size_t(cur_->current)].values[size_t(index)];
}

// Reads the stored values by bookmark, without moving the cursor and whether or not the record is
// visible. Pending edits do not show, and a deleted or unknown record gives null.
Value ClientDataSet::valueAt(Bookmark row, int fieldIndex) const
{
    defAt(fieldIndex);
    if (row < 0 || size_t(row) >= store_->rows.size() || !store_->rows[size_t(row)].alive)
        return {};
    return store_->rows[size_t(row)].values[size_t(fieldIndex)];
}

void ClientDataSet::setValue(const QString &name, const Value &v)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    setValue(i, v);
}

void ClientDataSet::setValue(int index, const Value &v)
{
    const FieldDef &f = defAt(index);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Il dataset%1 non è in modifica: impossibile scrivere il campo %2")
                               .arg(dsLabel(*this), f.name));
    // Conversion comes first: if it throws, the buffer keeps the previous value and no change
    // event fires.
    cur_->buffer[size_t(index)] = coerce(f, v);
    fieldOnChange(index)(*this, f.name);
    // The handler may have posted or cancelled, in which case there is no longer a pending record
    // to refresh.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        notifyRecord(cur_->editRow);
}

FieldChangeEvent &ClientDataSet::fieldOnChange(const QString &name)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    return fieldOnChange(i);
}

FieldChangeEvent &ClientDataSet::fieldOnChange(int index)
{
    // Keyed by name and not by column, so a handler stays with its field when retypeField or
    // removeFieldDef shifts the columns. The handlers belong to this cursor, so clones have their
    // own.
    return cur_->fieldEvents[defAt(index).name.toUpper()];
}

// ------------------------------------------------------------------------------------------
// Auto-increment

int64_t ClientDataSet::nextAutoIncValue() const
{
    return store_->nextAutoInc;
}
void ClientDataSet::setNextAutoIncValue(int64_t v)
{
    // The counter lives in the store, so the new value applies to all clones. Values below 1 are
    // raised to 1.
    store_->nextAutoInc = std::max<int64_t>(1, v);
}

} // namespace qv
