#pragma once
// The insides of ClientDataSet shared by its source files: the record store that a dataset
// and its clones share, the indexes of a cursor, and the cursor itself.
#include "platform/clientdataset.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <set>

namespace qv
{

namespace dataset_detail
{

inline QStringList splitFields(const QString &fields)
{
    QStringList out;
    for (const QString &f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = f.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

inline bool containsName(const QString &list, const QString &name)
{
    for (const QString &f : splitFields(list))
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace dataset_detail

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

namespace dataset_detail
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

inline int compareRows(const IndexState &ix, const std::vector<Value> &a, Bookmark ida,
                       const std::vector<Value> &b, Bookmark idb);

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

inline int compareRows(const IndexState &ix, const std::vector<Value> &a, Bookmark ida,
                       const std::vector<Value> &b, Bookmark idb)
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

inline QString dsLabel(const ClientDataSet &ds)
{
    return ds.name().isEmpty() ? QString() : QStringLiteral(" ") + ds.name();
}

// Converts a value to what a field of this type holds; throws for text that is no value.
Value coerce(const FieldDef &f, const Value &v);
// As coerce, with null for what the field cannot hold.
Value coerceOrNull(const FieldDef &f, const Value &v);

inline void checkActive(const ClientDataSet &ds)
{
    if (!ds.active())
        throw DataSetError(QStringLiteral("Il dataset%1 non è aperto").arg(dsLabel(ds)));
}

inline void checkWritable(const ClientDataSet &ds)
{
    checkActive(ds);
    if (ds.readOnly())
        throw DataSetError(QStringLiteral("Il dataset%1 è in sola lettura").arg(dsLabel(ds)));
}

} // namespace dataset_detail

// ------------------------------------------------------------------------------------------
// A cursor: its own indexes, range, filter, position and edit buffer.

struct ClientDataSet::Cursor {
    using IndexState = dataset_detail::IndexState;
    using IndexLess = dataset_detail::IndexLess;
    using KeyProbe = dataset_detail::KeyProbe;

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

} // namespace qv
