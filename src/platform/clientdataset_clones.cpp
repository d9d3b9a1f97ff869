// Clone cursors over a shared store, the change log with undo, and the views' notifications.
#include "platform/clientdataset_p.h"

namespace qv
{

using namespace dataset_detail;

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
