// Indexes (named and ad hoc), searches by key and by fields, ranges and filters.
#include "platform/clientdataset_p.h"

namespace qv
{

using namespace dataset_detail;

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

} // namespace qv
