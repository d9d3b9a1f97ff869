#include "platform/clientdataset.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <set>

namespace qv
{

DataSetError::DataSetError(const QString &message) : Errore(message) {}

namespace
{

QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

bool containsName(const QString &list, const QString &name)
{
    for (const QString &f : splitFields(list))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// ------------------------------------------------------------------------------------------
// The shared record store

struct ClientDataSet::Store {
    struct Row {
        std::vector<Value> values;
        bool alive = true;
    };
    struct Change {
        enum Kind { Insert, Modify, Delete } kind;
        Bookmark row;
        std::vector<Value> old;
        size_t storedPos = 0;
    };

    FieldDefs fields;
    QHash<QString, int> byName; // upper-case name -> index
    std::vector<Row> rows;      // addressed by row id; deleted rows stay, not alive
    std::vector<Bookmark> stored;
    int64_t nextAutoInc = 1;
    bool active = false;
    bool logChanges = true;
    std::vector<Change> log;
    std::vector<ClientDataSet *> datasets;
    std::function<void()> changeListener;

    void rebuildNames()
    {
        byName.clear();
        for (int i = 0; i < fields.size(); ++i)
            byName.insert(fields[i].name.toUpper(), i);
    }
    int fieldIndex(const QString &name) const { return byName.value(name.toUpper(), -1); }
    void changed() const
    {
        if (changeListener)
            changeListener();
    }
    size_t storedPosition(Bookmark b) const
    {
        auto it = std::find(stored.begin(), stored.end(), b);
        return size_t(it - stored.begin());
    }
};

// ------------------------------------------------------------------------------------------
// Indexes: a red-black tree of row ids for cheap upkeep, and a sorted snapshot for positions.

namespace
{

struct IndexState;

// The comparison of index keys, with text against text (the common case) kept short.
inline int compareKey(const Value &a, const Value &b, bool caseInsensitive)
{
    const QString *sa = std::get_if<QString>(&a.storage());
    const QString *sb = sa ? std::get_if<QString>(&b.storage()) : nullptr;
    if (sb)
        return QString::compare(*sa, *sb, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return compareValues(a, b, caseInsensitive);
}

struct KeyProbe {
    const std::vector<Value> *values;
    Bookmark id; // INT64_MIN: before every record of that key
};

int compareRows(const IndexState &ix, const std::vector<Value> &a, Bookmark ida, const std::vector<Value> &b,
                Bookmark idb);

struct IndexLess {
    using is_transparent = void;
    const ClientDataSet::Store *store;
    const IndexState *ix;
    const std::vector<Value> &vals(Bookmark b) const { return store->rows[size_t(b)].values; }
    bool operator()(Bookmark a, Bookmark b) const { return compareRows(*ix, vals(a), a, vals(b), b) < 0; }
    bool operator()(Bookmark a, const KeyProbe &b) const
    {
        return compareRows(*ix, vals(a), a, *b.values, b.id) < 0;
    }
    bool operator()(const KeyProbe &a, Bookmark b) const
    {
        return compareRows(*ix, *a.values, a.id, vals(b), b) < 0;
    }
};

struct IndexState {
    IndexDef def;
    std::vector<int> cols;
    std::vector<char> desc, ci;
    std::set<Bookmark, IndexLess> tree;
    mutable std::vector<Bookmark> snapshot;
    mutable bool snapshotValid = false;
    bool reinsert = false; // set between the two halves of a record change

    IndexState(const IndexDef &d, const ClientDataSet::Store *s) : def(d), tree(IndexLess{s, this}) {}

    // Resolves field names; false when a field is missing.
    bool resolve(const ClientDataSet::Store &s)
    {
        cols.clear(), desc.clear(), ci.clear();
        for (const QString &f : splitFields(def.fields)) {
            const int i = s.fieldIndex(f);
            if (i < 0)
                return false;
            cols.push_back(i);
            desc.push_back(containsName(def.descFields, f));
            ci.push_back(def.caseInsensitive || containsName(def.caseInsensitiveFields, f));
        }
        return !cols.empty();
    }
    void rebuild(const ClientDataSet::Store &s)
    {
        tree.clear();
        for (Bookmark b : s.stored)
            tree.insert(b);
        snapshotValid = false;
    }
    const std::vector<Bookmark> &order() const
    {
        if (!snapshotValid) {
            snapshot.assign(tree.begin(), tree.end());
            snapshotValid = true;
        }
        return snapshot;
    }
    bool keyChanged(const std::vector<Value> &a, const std::vector<Value> &b) const
    {
        for (int c : cols)
            if (!(a[size_t(c)] == b[size_t(c)]))
                return true;
        return false;
    }
    // Compares a record with a search key on the first keys.size() index fields.
    int comparePrefix(const std::vector<Value> &row, const std::vector<Value> &keys) const
    {
        const size_t n = std::min(keys.size(), cols.size());
        for (size_t i = 0; i < n; ++i) {
            int c = compareKey(row[size_t(cols[i])], keys[i], ci[i]);
            if (desc[i])
                c = -c;
            if (c)
                return c;
        }
        return 0;
    }
};

int compareRows(const IndexState &ix, const std::vector<Value> &a, Bookmark ida, const std::vector<Value> &b,
                Bookmark idb)
{
    for (size_t i = 0; i < ix.cols.size(); ++i) {
        const size_t c = size_t(ix.cols[i]);
        int r = compareKey(a[c], b[c], ix.ci[i]);
        if (ix.desc[i])
            r = -r;
        if (r)
            return r;
    }
    // Ties keep a stable order: by row id, that is by order of creation.
    return ida < idb ? -1 : (ida > idb ? 1 : 0);
}

} // namespace

// ------------------------------------------------------------------------------------------
// A cursor: its own indexes, range, filter, position and edit buffer.

struct ClientDataSet::Cursor {
    ClientDataSet *owner;
    std::vector<std::unique_ptr<IndexState>> indexes; // named
    std::unique_ptr<IndexState> adhoc;                // from setIndexFieldNames
    IndexState *activeIx = nullptr;

    bool hasRange = false;
    std::vector<Value> rangeStart, rangeEnd;
    Filter filter;
    bool filtered = false;

    bool viewValid = false;
    std::vector<Bookmark> filteredView;
    size_t lo = 0, hi = 0;

    Bookmark current = NoBookmark;
    int pos = -1; // last known position of current
    bool posValid = false;
    bool eof = true, bof = true;

    std::vector<Value> buffer;
    Bookmark editRow = NoBookmark;
    Bookmark insertBefore = NoBookmark; // NoBookmark: append at the end
    Bookmark beforeInsert = NoBookmark;
    Bookmark evalRow = NoBookmark; // record a filter is looking at

    std::map<QString, FieldChangeEvent> fieldEvents; // by upper-case name; nodes stay put

    explicit Cursor(ClientDataSet *o) : owner(o) {}

    Store &store() const { return *owner->store_; }

    bool usesFilter() const { return filtered && filter; }

    const std::vector<Bookmark> &base() const { return activeIx ? activeIx->order() : store().stored; }

    void invalidate()
    {
        viewValid = false;
        posValid = false;
    }

    void ensureView()
    {
        if (viewValid)
            return;
        const auto &b = base();
        lo = 0, hi = b.size();
        if (hasRange && activeIx) {
            const auto &rows = store().rows;
            auto first = std::lower_bound(b.begin(), b.end(), 0, [&](Bookmark r, int) {
                return activeIx->comparePrefix(rows[size_t(r)].values, rangeStart) < 0;
            });
            auto last = std::upper_bound(first, b.end(), 0, [&](int, Bookmark r) {
                return activeIx->comparePrefix(rows[size_t(r)].values, rangeEnd) > 0;
            });
            lo = size_t(first - b.begin());
            hi = size_t(last - b.begin());
        }
        viewValid = true; // set before filtering: the filter may read the dataset
        if (usesFilter()) {
            filteredView.clear();
            const Bookmark saved = evalRow;
            for (size_t i = lo; i < hi; ++i) {
                evalRow = b[i];
                bool keep = false;
                try {
                    keep = filter(*owner);
                } catch (...) {
                    evalRow = saved;
                    viewValid = false;
                    throw;
                }
                if (keep)
                    filteredView.push_back(b[i]);
            }
            evalRow = saved;
        }
    }

    size_t count()
    {
        ensureView();
        return usesFilter() ? filteredView.size() : hi - lo;
    }
    Bookmark at(size_t i)
    {
        ensureView();
        return usesFilter() ? filteredView[i] : base()[lo + i];
    }

    int find(Bookmark b)
    {
        if (b < 0 || size_t(b) >= store().rows.size() || !store().rows[size_t(b)].alive)
            return -1;
        ensureView();
        if (usesFilter()) {
            auto it = std::find(filteredView.begin(), filteredView.end(), b);
            return it == filteredView.end() ? -1 : int(it - filteredView.begin());
        }
        const auto &v = base();
        if (activeIx) {
            const KeyProbe probe{&store().rows[size_t(b)].values, b};
            IndexLess less{&store(), activeIx};
            auto it = std::lower_bound(v.begin() + long(lo), v.begin() + long(hi), probe,
                                       [&](Bookmark r, const KeyProbe &p) { return less(r, p); });
            return (it != v.begin() + long(hi) && *it == b) ? int(it - v.begin() - long(lo)) : -1;
        }
        auto it = std::find(v.begin() + long(lo), v.begin() + long(hi), b);
        return it == v.begin() + long(hi) ? -1 : int(it - v.begin() - long(lo));
    }

    // Position of the current record; a current record that is gone or no longer visible is
    // replaced by the one that took its place.
    int position()
    {
        if (posValid)
            return pos;
        const int n = int(count());
        if (n == 0) {
            current = NoBookmark;
            pos = -1;
        } else {
            int p = current == NoBookmark ? -1 : find(current);
            if (p < 0) {
                p = std::clamp(pos, 0, n - 1);
                current = at(size_t(p));
            }
            pos = p;
        }
        posValid = true;
        return pos;
    }

    void moveTo(int p)
    {
        current = at(size_t(p));
        pos = p;
        posValid = true;
    }

    std::vector<IndexState *> allIndexes()
    {
        std::vector<IndexState *> v;
        for (auto &i : indexes)
            v.push_back(i.get());
        if (adhoc)
            v.push_back(adhoc.get());
        return v;
    }

    // The indexes compare records of one store: a new store needs new trees.
    void rebind()
    {
        for (auto &ix : indexes)
            ix = std::make_unique<IndexState>(ix->def, &store());
        const bool wasAdhoc = activeIx && activeIx == adhoc.get();
        const QString activeName = activeIx ? activeIx->def.name : QString();
        if (adhoc)
            adhoc = std::make_unique<IndexState>(adhoc->def, &store());
        activeIx = nullptr;
        if (wasAdhoc)
            activeIx = adhoc.get();
        else
            for (auto &ix : indexes)
                if (ix->def.name == activeName && !activeName.isEmpty())
                    activeIx = ix.get();
        invalidate();
    }

    // strict: a field named by an index must exist (opening); otherwise such an index is
    // dropped (its field was removed).
    void rebuildIndexes(bool strict = false)
    {
        const QString activeName = activeIx && activeIx != adhoc.get() ? activeIx->def.name : QString();
        const bool wasAdhoc = activeIx && activeIx == adhoc.get();
        activeIx = nullptr;
        for (auto it = indexes.begin(); it != indexes.end();) {
            if ((*it)->resolve(store())) {
                (*it)->rebuild(store());
                if (!activeName.isEmpty() && (*it)->def.name.compare(activeName, Qt::CaseInsensitive) == 0)
                    activeIx = it->get();
                ++it;
            } else {
                if (strict)
                    throw DataSetError(QStringLiteral("Indice '%1': campi inesistenti (%2)")
                                           .arg((*it)->def.name, (*it)->def.fields));
                it = indexes.erase(it); // its field is gone
            }
        }
        if (adhoc) {
            if (adhoc->resolve(store())) {
                adhoc->rebuild(store());
                if (wasAdhoc)
                    activeIx = adhoc.get();
            } else {
                adhoc.reset();
            }
        }
        if (!activeIx)
            hasRange = false;
        invalidate();
    }

    // --- told by the store of changes made through any cursor ---
    void rowInserted(Bookmark row)
    {
        for (IndexState *ix : allIndexes()) {
            ix->tree.insert(row);
            ix->snapshotValid = false;
        }
        invalidate();
    }
    void beforeModify(Bookmark row, const std::vector<Value> &newValues)
    {
        bool moved = false;
        const auto &old = store().rows[size_t(row)].values;
        for (IndexState *ix : allIndexes()) {
            ix->reinsert = ix->keyChanged(old, newValues);
            if (ix->reinsert) {
                ix->tree.erase(row);
                ix->snapshotValid = false;
                moved = moved || ix == activeIx;
            }
        }
        if (moved || usesFilter() || hasRange)
            invalidate();
    }
    void afterModify(Bookmark row)
    {
        for (IndexState *ix : allIndexes())
            if (ix->reinsert) {
                ix->tree.insert(row);
                ix->reinsert = false;
            }
    }
    void beforeDelete(Bookmark row)
    {
        const bool wasCurrent = row == current;
        const int p = wasCurrent ? position() : -1;
        for (IndexState *ix : allIndexes()) {
            ix->tree.erase(row);
            ix->snapshotValid = false;
        }
        deletedAt = wasCurrent ? p : -2;
    }
    void afterDelete()
    {
        invalidate();
        if (deletedAt == -2)
            return;
        const int n = int(count());
        if (n == 0) {
            current = NoBookmark, pos = -1, posValid = true;
            eof = bof = true;
        } else {
            const int p = std::min(deletedAt, n - 1);
            eof = deletedAt >= n;
            moveTo(p);
        }
    }
    void reset()
    {
        rebuildIndexes(true);
        current = NoBookmark;
        pos = -1;
        const int n = int(count());
        if (n > 0)
            moveTo(0);
        bof = true;
        eof = n == 0;
    }
    int deletedAt = -2;
};

// ------------------------------------------------------------------------------------------

namespace
{

QString dsLabel(const ClientDataSet &ds)
{
    return ds.name().isEmpty() ? QString() : QStringLiteral(" ") + ds.name();
}

// Converts a value to what a field of this type holds; throws for text that is no value.
Value coerce(const FieldDef &f, const Value &v)
{
    if (v.isNull())
        return v;
    auto bad = [&]() -> DataSetError {
        return DataSetError(
            QStringLiteral("'%1' non è un valore valido per il campo %2").arg(v.toString(), f.name));
    };
    switch (f.type) {
    case FieldType::WideString:
    case FieldType::String: {
        QString s = v.isDate() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        if (f.size > 0 && s.size() > f.size)
            s.truncate(f.size);
        return s;
    }
    case FieldType::WideMemo:
    case FieldType::Memo:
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
        const int scale = f.scale > 0 ? f.scale : 2;
        if (v.isString()) {
            QString t = v.toString().trimmed();
            if (t.isEmpty())
                return {};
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

Value coerceOrNull(const FieldDef &f, const Value &v)
{
    try {
        return coerce(f, v);
    } catch (const DataSetError &) {
        return {};
    }
}

} // namespace

// ------------------------------------------------------------------------------------------
// Field

const FieldDef &Field::def() const
{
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
    store_->datasets.push_back(this);
}

ClientDataSet::~ClientDataSet()
{
    auto &d = store_->datasets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
}

const FieldDefs &ClientDataSet::fieldDefs() const
{
    return store_->fields;
}

const FieldDef &ClientDataSet::defAt(int index) const
{
    if (index < 0 || index >= store_->fields.size())
        throw DataSetError(
            QStringLiteral("Campo numero %1 inesistente nel dataset%2").arg(index).arg(dsLabel(*this)));
    return store_->fields[index];
}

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
    if (store_->datasets.size() <= 1)
        return;
    auto fresh = std::make_shared<Store>();
    fresh->fields = store_->fields;
    fresh->rebuildNames();
    auto &d = store_->datasets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    fresh->datasets.push_back(this);
    store_ = fresh;
    cur_->rebind();
}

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
    for (ClientDataSet *ds : store_->datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->rebuildIndexes();
    store_->changed();
    for (ClientDataSet *ds : store_->datasets)
        ds->notifyChanged();
}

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
    changeColumns(*store_, [i](std::vector<Value> &v) { v.erase(v.begin() + i); });
    definitionsChanged();
}

void ClientDataSet::retypeField(const QString &name, const FieldDef &newDef)
{
    const int i = fieldIndex(name);
    if (i < 0)
        fieldNotFound(name);
    FieldDef nd = newDef;
    if (nd.name.isEmpty())
        nd.name = store_->fields[i].name;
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
        Value old = v[size_t(i)];
        v.erase(v.begin() + i);
        v.push_back(coerceOrNull(nd, old));
    });
    definitionsChanged();
}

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
        row.values.resize(nf);
        for (int c : autoCols)
            maxAuto = std::max(maxAuto, row.values[size_t(c)].toInt());
        s.stored.push_back(Bookmark(s.rows.size()));
        s.rows.push_back(std::move(row));
    }
    s.nextAutoInc = std::max<int64_t>({int64_t(1), packet.autoIncSeed, maxAuto + 1});
    s.active = true;
    readOnly_ = packet.readOnly;
    state_ = DataSetState::Browse;
    cur_->buffer.clear();
    cur_->reset();
    notifyChanged();
}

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

void ClientDataSet::emptyDataSet()
{
    if (!active())
        throw DataSetError(QStringLiteral("Il dataset%1 non è aperto").arg(dsLabel(*this)));
    if (state_ != DataSetState::Browse)
        cancel();
    const bool hadRows = !store_->stored.empty();
    store_->rows.clear();
    store_->stored.clear();
    store_->log.clear();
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

int ClientDataSet::recNo() const
{
    if (!active())
        return 0;
    if (state_ == DataSetState::Insert && cur_->editRow == NoBookmark && cur_->insertBefore == NoBookmark)
        return recordCount() + 1;
    return cur_->position() + 1;
}

void ClientDataSet::setRecNo(int n)
{
    checkBrowseMode();
    const int c = recordCount();
    if (c == 0)
        return;
    const Bookmark before = cur_->current;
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
    c.bof = !toLast;
    c.eof = toLast;
}

void ClientDataSet::first()
{
    checkBrowseMode();
    if (active())
        moveToEnd(*cur_, false);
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
    const int t = p + n;
    cur_->moveTo(std::clamp(t, 0, c - 1));
    cur_->eof = t >= c;
    cur_->bof = t < 0;
    if (cur_->pos != p)
        doAfterScroll();
}

bool ClientDataSet::eof() const
{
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
    cur_->position();
    return cur_->current;
}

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

static void checkActive(const ClientDataSet &ds)
{
    if (!ds.active())
        throw DataSetError(QStringLiteral("Il dataset%1 non è aperto").arg(dsLabel(ds)));
}

static void checkWritable(const ClientDataSet &ds)
{
    checkActive(ds);
    if (ds.readOnly())
        throw DataSetError(QStringLiteral("Il dataset%1 è in sola lettura").arg(dsLabel(ds)));
}

void ClientDataSet::append()
{
    checkWritable(*this);
    checkBrowseMode();
    cur_->beforeInsert = cur_->current;
    cur_->buffer.assign(size_t(store_->fields.size()), Value());
    cur_->editRow = NoBookmark;
    cur_->insertBefore = NoBookmark;
    state_ = DataSetState::Insert;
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
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    if (recordCount() == 0) { // as the original engine: editing an empty dataset appends
        append();
        return;
    }
    cur_->position();
    cur_->editRow = cur_->current;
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
    state_ = DataSetState::Browse;
    cur_->buffer.clear();
    cur_->editRow = NoBookmark;
    if (wasInsert) {
        cur_->current = cur_->beforeInsert;
        cur_->posValid = false;
    }
    afterCancel(*this);
    notifyRecord(cur_->current);
    notifyMoved();
}

void ClientDataSet::checkBrowseMode()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        post();
}

void ClientDataSet::post()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    beforePost(*this);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return; // a handler cancelled
    auto &s = *store_;
    auto &buf = cur_->buffer;
    const bool inserting = state_ == DataSetState::Insert;

    for (int i = 0; i < s.fields.size(); ++i) {
        const FieldDef &f = s.fields[i];
        if (f.required && f.type != FieldType::AutoInc && buf[size_t(i)].isNull())
            throw DataSetError(QStringLiteral("Il campo '%1' deve avere un valore").arg(f.name));
    }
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
    const Bookmark self = inserting ? Bookmark(s.rows.size()) : cur_->editRow;
    for (auto &ix : cur_->indexes) {
        if (!ix->def.unique)
            continue;
        const KeyProbe probe{&buf, INT64_MIN};
        auto it = ix->tree.lower_bound(probe);
        for (; it != ix->tree.end(); ++it) {
            if (*it == self)
                continue;
            bool same = true;
            const auto &vals = s.rows[size_t(*it)].values;
            for (size_t k = 0; k < ix->cols.size() && same; ++k)
                same = compareValues(vals[size_t(ix->cols[k])], buf[size_t(ix->cols[k])], ix->ci[k]) == 0;
            if (same)
                throw DataSetError(
                    QStringLiteral("Violazione di chiave: valore già presente nell'indice %1 del dataset%2")
                        .arg(ix->def.name, dsLabel(*this)));
            break;
        }
    }
    s.nextAutoInc = next;

    bool changedData = true;
    if (inserting) {
        const Bookmark row = self;
        s.rows.push_back(Store::Row{buf, true});
        size_t at = s.stored.size();
        if (cur_->insertBefore != NoBookmark && s.rows[size_t(cur_->insertBefore)].alive)
            at = s.storedPosition(cur_->insertBefore);
        s.stored.insert(s.stored.begin() + long(at), row);
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive)
                ds->cur_->rowInserted(row);
        if (s.logChanges)
            s.log.push_back({Store::Change::Insert, row, {}, at});
    } else {
        const Bookmark row = cur_->editRow;
        auto &old = s.rows[size_t(row)].values;
        changedData = old != buf;
        if (changedData) {
            for (ClientDataSet *ds : s.datasets)
                if (ds->state_ != DataSetState::Inactive)
                    ds->cur_->beforeModify(row, buf);
            std::vector<Value> prev = std::move(old);
            s.rows[size_t(row)].values = buf;
            for (ClientDataSet *ds : s.datasets)
                if (ds->state_ != DataSetState::Inactive)
                    ds->cur_->afterModify(row);
            if (s.logChanges)
                s.log.push_back({Store::Change::Modify, row, std::move(prev), 0});
        }
    }
    state_ = DataSetState::Browse;
    cur_->current = self;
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
    const Bookmark row = cur_->current;
    for (ClientDataSet *ds : s.datasets)
        if (ds->state_ != DataSetState::Inactive)
            ds->cur_->beforeDelete(row);
    const size_t at = s.storedPosition(row);
    s.stored.erase(s.stored.begin() + long(at));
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
    if (cur_->evalRow != NoBookmark)
        return store_->rows[size_t(cur_->evalRow)].values[size_t(index)];
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return cur_->buffer[size_t(index)];
    if (recordCount() == 0)
        return {};
    cur_->position();
    return store_->rows[size_t(cur_->current)].values[size_t(index)];
}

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
    cur_->buffer[size_t(index)] = coerce(f, v);
    fieldOnChange(index)(*this, f.name);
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
    return cur_->fieldEvents[defAt(index).name.toUpper()];
}

// ------------------------------------------------------------------------------------------
// Indexes

void ClientDataSet::addIndex(const IndexDef &def)
{
    if (def.name.isEmpty())
        throw DataSetError(QStringLiteral("Indice senza nome nel dataset%1").arg(dsLabel(*this)));
    for (auto &ix : cur_->indexes)
        if (ix->def.name.compare(def.name, Qt::CaseInsensitive) == 0)
            throw DataSetError(
                QStringLiteral("Indice '%1' già definito nel dataset%2").arg(def.name, dsLabel(*this)));
    auto ix = std::make_unique<IndexState>(def, store_.get());
    if (!active()) { // resolved and built when the dataset opens
        cur_->indexes.push_back(std::move(ix));
        return;
    }
    if (!ix->resolve(*store_)) {
        for (const QString &f : splitFields(def.fields))
            if (!hasField(f))
                fieldNotFound(f);
        throw DataSetError(QStringLiteral("Indice '%1' senza campi").arg(def.name));
    }
    ix->rebuild(*store_);
    if (def.unique) {
        // An index that the records already violate cannot be unique.
        const auto &order = ix->order();
        for (size_t i = 1; i < order.size(); ++i) {
            const auto &a = store_->rows[size_t(order[i - 1])].values;
            const auto &b = store_->rows[size_t(order[i])].values;
            bool same = true;
            for (size_t k = 0; k < ix->cols.size() && same; ++k)
                same = compareValues(a[size_t(ix->cols[k])], b[size_t(ix->cols[k])], ix->ci[k]) == 0;
            if (same)
                throw DataSetError(
                    QStringLiteral("Violazione di chiave: valori duplicati per l'indice %1 del dataset%2")
                        .arg(def.name, dsLabel(*this)));
        }
    }
    cur_->indexes.push_back(std::move(ix));
}

void ClientDataSet::addIndex(const QString &name, const QString &fields, bool unique)
{
    IndexDef d;
    d.name = name;
    d.fields = fields;
    d.unique = unique;
    addIndex(d);
}

void ClientDataSet::deleteIndex(const QString &name)
{
    auto &v = cur_->indexes;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if ((*it)->def.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (cur_->activeIx == it->get()) {
                cur_->activeIx = nullptr;
                cur_->hasRange = false;
                cur_->invalidate();
            }
            v.erase(it);
            return;
        }
    }
    throw DataSetError(QStringLiteral("Indice '%1' non trovato nel dataset%2").arg(name, dsLabel(*this)));
}

QStringList ClientDataSet::indexNames() const
{
    QStringList out;
    for (auto &ix : cur_->indexes)
        out << ix->def.name;
    return out;
}

void ClientDataSet::setIndexName(const QString &name)
{
    checkBrowseMode();
    IndexState *target = nullptr;
    if (!name.isEmpty()) {
        for (auto &ix : cur_->indexes)
            if (ix->def.name.compare(name, Qt::CaseInsensitive) == 0)
                target = ix.get();
        if (!target)
            throw DataSetError(
                QStringLiteral("Indice '%1' non trovato nel dataset%2").arg(name, dsLabel(*this)));
    }
    if (target == cur_->activeIx)
        return;
    const Bookmark keep = bookmark();
    cur_->activeIx = target;
    cur_->hasRange = false;
    cur_->invalidate();
    cur_->current = keep;
    notifyChanged();
}

QString ClientDataSet::indexName() const
{
    return cur_->activeIx && cur_->activeIx != cur_->adhoc.get() ? cur_->activeIx->def.name : QString();
}

void ClientDataSet::setIndexFieldNames(const QString &fields)
{
    checkBrowseMode();
    const Bookmark keep = bookmark();
    if (splitFields(fields).isEmpty()) {
        cur_->activeIx = nullptr;
        cur_->adhoc.reset();
    } else {
        IndexDef d;
        d.name = QStringLiteral("<campi>");
        d.fields = fields;
        auto ix = std::make_unique<IndexState>(d, store_.get());
        if (!ix->resolve(*store_))
            for (const QString &f : splitFields(fields))
                if (!hasField(f))
                    fieldNotFound(f);
        ix->rebuild(*store_);
        cur_->adhoc = std::move(ix);
        cur_->activeIx = cur_->adhoc.get();
    }
    cur_->hasRange = false;
    cur_->invalidate();
    cur_->current = keep;
    notifyChanged();
}

QString ClientDataSet::indexFieldNames() const
{
    return cur_->activeIx ? cur_->activeIx->def.fields : QString();
}

// Converts search keys to the types of the index fields they are compared with.
static std::vector<Value> coerceKeys(const ClientDataSet::Store &s, const std::vector<int> &cols,
                                     const std::vector<Value> &keys)
{
    std::vector<Value> out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size() && i < cols.size(); ++i) {
        const FieldDef &f = s.fields[cols[i]];
        const Value &k = keys[i];
        // Keys already of the field's kind go as they are: the common case, kept cheap.
        if (k.isNull() || (f.isText() && k.isString()) || (f.isInteger() && k.isInt()) ||
            (f.type == FieldType::Boolean && k.isBool()) || (f.type == FieldType::Date && k.isDate())) {
            out.push_back(k);
            continue;
        }
        FieldDef loose = f;
        loose.size = 0; // a key longer than the field simply matches nothing
        out.push_back(f.type == FieldType::AutoInc
                          ? coerceOrNull(FieldDef(f.name, FieldType::Integer), keys[i])
                          : coerceOrNull(loose, keys[i]));
        if (out.back().isNull() && !keys[i].isNull())
            out.back() = keys[i];
    }
    return out;
}

void ClientDataSet::findNearest(const std::vector<Value> &keys)
{
    checkActive(*this);
    checkBrowseMode();
    if (!cur_->activeIx)
        throw DataSetError(QStringLiteral("Nessun indice attivo nel dataset%1").arg(dsLabel(*this)));
    const int n = recordCount();
    if (n == 0)
        return;
    const auto k = coerceKeys(*store_, cur_->activeIx->cols, keys);
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cur_->activeIx->comparePrefix(store_->rows[size_t(cur_->at(size_t(mid)))].values, k) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    cur_->moveTo(std::min(lo, n - 1));
    cur_->eof = cur_->bof = false;
    doAfterScroll();
}

bool ClientDataSet::findKey(const std::vector<Value> &keys)
{
    checkActive(*this);
    checkBrowseMode();
    IndexState *ix = cur_->activeIx;
    if (!ix)
        throw DataSetError(QStringLiteral("Nessun indice attivo nel dataset%1").arg(dsLabel(*this)));
    const int n = recordCount();
    if (n == 0)
        return false;
    const auto k = coerceKeys(*store_, ix->cols, keys);
    int lo = 0, hi = n;
    if (!cur_->usesFilter()) {
        // Straight on the sorted vector: no per-step bounds checks.
        const auto &v = ix->order();
        const auto &rows = store_->rows;
        auto b = v.begin() + long(cur_->lo), e = v.begin() + long(cur_->hi);
        auto it = std::lower_bound(
            b, e, 0, [&](Bookmark r, int) { return ix->comparePrefix(rows[size_t(r)].values, k) < 0; });
        if (it == e || ix->comparePrefix(rows[size_t(*it)].values, k) != 0)
            return false;
        lo = int(it - b);
    } else {
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (ix->comparePrefix(store_->rows[size_t(cur_->at(size_t(mid)))].values, k) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo >= n || ix->comparePrefix(store_->rows[size_t(cur_->at(size_t(lo)))].values, k) != 0)
            return false;
    }
    const Bookmark before = cur_->current;
    cur_->moveTo(lo);
    cur_->eof = cur_->bof = false;
    if (before != cur_->current)
        doAfterScroll();
    return true;
}

namespace
{
struct Matcher {
    std::vector<int> cols;
    std::vector<Value> values;
    LocateOptions opt;
    bool matches(const std::vector<Value> &row) const
    {
        for (size_t i = 0; i < cols.size(); ++i) {
            const Value &a = row[size_t(cols[i])];
            const Value &b = values[i];
            if (a.isNull() || b.isNull()) {
                if (a.isNull() != b.isNull()) {
                    // An empty search text matches an empty field too.
                    const Value &other = a.isNull() ? b : a;
                    if (!(other.isString() && other.toString().isEmpty()))
                        return false;
                }
                continue;
            }
            if (a.isString() && b.isString()) {
                const Qt::CaseSensitivity cs = opt.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
                const QString sa = std::get<QString>(a.storage());
                const QString sb = std::get<QString>(b.storage());
                if (opt.partialKey ? !sa.startsWith(sb, cs) : sa.compare(sb, cs) != 0)
                    return false;
                continue;
            }
            if (compareValues(a, b, opt.caseInsensitive) != 0)
                return false;
        }
        return true;
    }
};

Matcher makeMatcher(const ClientDataSet &ds, const ClientDataSet::Store &s, const QString &fields,
                    const std::vector<Value> &values, LocateOptions opt)
{
    Matcher m;
    m.opt = opt;
    const QStringList names = splitFields(fields);
    if (size_t(names.size()) != values.size())
        throw DataSetError(QStringLiteral("Ricerca nel dataset%1: %2 campi e %3 valori")
                               .arg(dsLabel(ds))
                               .arg(names.size())
                               .arg(values.size()));
    for (const QString &n : names) {
        const int i = s.fieldIndex(n);
        if (i < 0)
            throw DataSetError(QStringLiteral("Campo '%1' non trovato nel dataset%2").arg(n, dsLabel(ds)));
        m.cols.push_back(i);
    }
    m.values = coerceKeys(s, m.cols, values);
    return m;
}
} // namespace

bool ClientDataSet::locate(const QString &fields, const std::vector<Value> &values, LocateOptions opt)
{
    checkActive(*this);
    checkBrowseMode();
    const Matcher m = makeMatcher(*this, *store_, fields, values, opt);
    const int n = recordCount();
    for (int i = 0; i < n; ++i) {
        if (m.matches(store_->rows[size_t(cur_->at(size_t(i)))].values)) {
            const Bookmark before = cur_->current;
            cur_->moveTo(i);
            cur_->eof = cur_->bof = false;
            if (before != cur_->current)
                doAfterScroll();
            return true;
        }
    }
    return false;
}

Value ClientDataSet::lookup(const QString &fields, const std::vector<Value> &values,
                            const QString &resultField)
{
    checkActive(*this);
    const int r = fieldIndex(resultField);
    if (r < 0)
        fieldNotFound(resultField);
    const Matcher m = makeMatcher(*this, *store_, fields, values, {});
    const int n = recordCount();
    for (int i = 0; i < n; ++i) {
        const auto &row = store_->rows[size_t(cur_->at(size_t(i)))].values;
        if (m.matches(row))
            return row[size_t(r)];
    }
    return {};
}

// ------------------------------------------------------------------------------------------
// Ranges and filters

void ClientDataSet::setRange(const std::vector<Value> &start, const std::vector<Value> &end)
{
    checkActive(*this);
    checkBrowseMode();
    if (!cur_->activeIx)
        throw DataSetError(
            QStringLiteral("Nessun indice attivo nel dataset%1: impossibile limitare").arg(dsLabel(*this)));
    cur_->rangeStart = coerceKeys(*store_, cur_->activeIx->cols, start);
    cur_->rangeEnd = coerceKeys(*store_, cur_->activeIx->cols, end);
    cur_->hasRange = true;
    cur_->invalidate();
    const int n = recordCount();
    cur_->current = NoBookmark;
    if (n > 0)
        cur_->moveTo(0);
    cur_->bof = true;
    cur_->eof = n == 0;
    notifyChanged();
    doAfterScroll();
}

void ClientDataSet::cancelRange()
{
    if (!cur_->hasRange)
        return;
    checkBrowseMode();
    const Bookmark keep = bookmark();
    cur_->hasRange = false;
    cur_->invalidate();
    cur_->current = keep;
    notifyChanged();
}

bool ClientDataSet::hasRange() const
{
    return cur_->hasRange;
}

void ClientDataSet::setFilter(Filter f)
{
    checkBrowseMode();
    cur_->filter = std::move(f);
    if (cur_->filtered) {
        cur_->invalidate();
        if (active()) {
            first();
            notifyChanged();
        }
    }
}

void ClientDataSet::setFiltered(bool on)
{
    if (on == cur_->filtered)
        return;
    checkBrowseMode();
    const Bookmark keep = bookmark();
    cur_->filtered = on;
    cur_->invalidate();
    if (!active())
        return;
    if (on) {
        first();
    } else {
        cur_->current = keep;
    }
    notifyChanged();
}

bool ClientDataSet::filtered() const
{
    return cur_->filtered;
}

// ------------------------------------------------------------------------------------------
// Clones

void ClientDataSet::cloneCursor(ClientDataSet &source, bool reset, bool keepSettings)
{
    if (&source == this)
        return;
    if (active())
        close();
    auto &d = store_->datasets;
    d.erase(std::remove(d.begin(), d.end(), this), d.end());
    store_ = source.store_;
    store_->datasets.push_back(this);
    cur_ = std::make_unique<Cursor>(this);
    readOnly_ = source.readOnly_;
    if (name_.isEmpty())
        name_ = source.name_;
    if (keepSettings && !reset) {
        for (auto &ix : source.cur_->indexes)
            cur_->indexes.push_back(std::make_unique<IndexState>(ix->def, store_.get()));
        if (source.cur_->adhoc)
            cur_->adhoc = std::make_unique<IndexState>(source.cur_->adhoc->def, store_.get());
        cur_->rebuildIndexes();
        if (source.cur_->activeIx == source.cur_->adhoc.get() && cur_->adhoc)
            cur_->activeIx = cur_->adhoc.get();
        else if (source.cur_->activeIx)
            for (auto &ix : cur_->indexes)
                if (ix->def.name == source.cur_->activeIx->def.name)
                    cur_->activeIx = ix.get();
        cur_->hasRange = source.cur_->hasRange && cur_->activeIx;
        cur_->rangeStart = source.cur_->rangeStart;
        cur_->rangeEnd = source.cur_->rangeEnd;
        cur_->filter = source.cur_->filter;
        cur_->filtered = source.cur_->filtered;
    } else if (keepSettings) {
        // The index definitions come along; the clone starts in the stored order.
        for (auto &ix : source.cur_->indexes)
            cur_->indexes.push_back(std::make_unique<IndexState>(ix->def, store_.get()));
        cur_->rebuildIndexes();
    }
    if (source.active()) {
        state_ = DataSetState::Browse;
        cur_->invalidate();
        const int n = int(cur_->count());
        if (n > 0)
            cur_->moveTo(0);
        cur_->bof = true;
        cur_->eof = n == 0;
    } else {
        state_ = DataSetState::Inactive;
    }
}

std::unique_ptr<ClientDataSet> ClientDataSet::clone(bool keepSettings)
{
    auto c = std::make_unique<ClientDataSet>();
    c->setName(name_);
    c->cloneCursor(*this, !keepSettings, keepSettings);
    return c;
}

// ------------------------------------------------------------------------------------------
// Change log

bool ClientDataSet::logChanges() const
{
    return store_->logChanges;
}
void ClientDataSet::setLogChanges(bool on)
{
    store_->logChanges = on;
}
int ClientDataSet::changeCount() const
{
    return int(store_->log.size());
}
void ClientDataSet::mergeChangeLog()
{
    store_->log.clear();
}

bool ClientDataSet::undoLastChange(bool followChange)
{
    auto &s = *store_;
    if (s.log.empty())
        return false;
    if (state_ != DataSetState::Browse)
        cancel();
    Store::Change c = std::move(s.log.back());
    s.log.pop_back();
    Bookmark focus = c.row;
    switch (c.kind) {
    case Store::Change::Insert: {
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive)
                ds->cur_->beforeDelete(c.row);
        s.stored.erase(s.stored.begin() + long(s.storedPosition(c.row)));
        s.rows[size_t(c.row)].alive = false;
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive)
                ds->cur_->afterDelete();
        focus = NoBookmark;
        break;
    }
    case Store::Change::Modify:
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive)
                ds->cur_->beforeModify(c.row, c.old);
        s.rows[size_t(c.row)].values = std::move(c.old);
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive) {
                ds->cur_->afterModify(c.row);
                ds->cur_->invalidate();
            }
        break;
    case Store::Change::Delete:
        s.rows[size_t(c.row)].alive = true;
        s.rows[size_t(c.row)].values = std::move(c.old);
        s.stored.insert(s.stored.begin() + long(std::min(c.storedPos, s.stored.size())), c.row);
        for (ClientDataSet *ds : s.datasets)
            if (ds->state_ != DataSetState::Inactive)
                ds->cur_->rowInserted(c.row);
        break;
    }
    if (followChange && focus != NoBookmark && cur_->find(focus) >= 0) {
        cur_->current = focus;
        cur_->posValid = false;
    }
    s.changed();
    for (ClientDataSet *ds : s.datasets)
        ds->notifyChanged();
    return true;
}

int64_t ClientDataSet::nextAutoIncValue() const
{
    return store_->nextAutoInc;
}
void ClientDataSet::setNextAutoIncValue(int64_t v)
{
    store_->nextAutoInc = std::max<int64_t>(1, v);
}

// ------------------------------------------------------------------------------------------
// Views

void ClientDataSet::disableControls()
{
    ++disableCount_;
}

void ClientDataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0 && pendingRefresh_) {
        pendingRefresh_ = false;
        notifyChanged();
        notifyMoved();
    }
}

void ClientDataSet::addObserver(DataSetObserver *o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void ClientDataSet::removeObserver(DataSetObserver *o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void ClientDataSet::setChangeListener(std::function<void()> l)
{
    store_->changeListener = std::move(l);
}

void ClientDataSet::notifyChanged()
{
    if (disableCount_ > 0) {
        pendingRefresh_ = true;
        return;
    }
    const auto obs = observers_;
    for (DataSetObserver *o : obs)
        o->dataSetChanged(*this);
}

void ClientDataSet::notifyRecord(Bookmark row)
{
    if (disableCount_ > 0) {
        pendingRefresh_ = true;
        return;
    }
    const auto obs = observers_;
    for (DataSetObserver *o : obs)
        o->recordChanged(*this, row);
}

void ClientDataSet::notifyMoved()
{
    if (disableCount_ > 0) {
        pendingRefresh_ = true;
        return;
    }
    const auto obs = observers_;
    for (DataSetObserver *o : obs)
        o->cursorMoved(*this);
}

void ClientDataSet::doAfterScroll()
{
    afterScroll(*this);
    notifyMoved();
}

} // namespace qv
