#include "platform/datasettreemodel.h"

#include <algorithm>

namespace qv
{

DataSetTreeModel::DataSetTreeModel(ClientDataSet &ds, QList<DataSetColumn> columns, QObject *parent,
                                   const QString &idField, const QString &parentField,
                                   const QString &orderField)
    : QAbstractItemModel(parent), ds_(ds), columns_(std::move(columns)), idField_(idField),
      parentField_(parentField), orderField_(orderField)
{
    ds_.field(idField_); // each throws naming a missing field
    ds_.field(parentField_);
    for (const auto &c : columns_)
        ds_.field(c.field);
    rebuild();
    ds_.addObserver(this);
    lastFocused_ = ds_.bookmark();
}

DataSetTreeModel::~DataSetTreeModel()
{
    ds_.removeObserver(this);
}

void DataSetTreeModel::rebuild()
{
    nodes_.clear();
    roots_.clear();
    nodeOfRow_.clear();
    const int fId = ds_.fieldIndex(idField_);
    const int fParent = ds_.fieldIndex(parentField_);
    const int fOrder = ds_.fieldIndex(orderField_);
    const int n = ds_.recordCount();
    QHash<int64_t, int> nodeOfId;
    std::vector<int64_t> parentId(static_cast<size_t>(n)), order(static_cast<size_t>(n)),
        id(static_cast<size_t>(n));
    nodes_.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const Bookmark b = ds_.bookmarkAt(i);
        nodes_.push_back({b, -1, 0, {}});
        id[size_t(i)] = ds_.valueAt(b, fId).toInt();
        parentId[size_t(i)] = ds_.valueAt(b, fParent).toInt();
        // Without an order field siblings keep the dataset's order.
        order[size_t(i)] = fOrder >= 0 ? ds_.valueAt(b, fOrder).toInt() : i;
        nodeOfId.insert(id[size_t(i)], i);
        nodeOfRow_.insert(b, i);
    }
    // Link each node under its parent, refusing links that would close a cycle.
    for (int i = 0; i < n; ++i) {
        const int64_t p = parentId[size_t(i)];
        auto it = nodeOfId.constFind(p);
        if (p == 0 || it == nodeOfId.constEnd() || it.value() == i)
            continue;
        int walk = it.value();
        bool cycle = false;
        for (int steps = 0; walk >= 0 && steps <= n; ++steps) {
            if (walk == i) {
                cycle = true;
                break;
            }
            walk = nodes_[size_t(walk)].parent;
        }
        if (!cycle)
            nodes_[size_t(i)].parent = it.value();
    }
    for (int i = 0; i < n; ++i) {
        const int p = nodes_[size_t(i)].parent;
        (p < 0 ? roots_ : nodes_[size_t(p)].children).push_back(i);
    }
    auto byOrder = [&](int a, int b) {
        if (order[size_t(a)] != order[size_t(b)])
            return order[size_t(a)] < order[size_t(b)];
        return id[size_t(a)] < id[size_t(b)];
    };
    std::sort(roots_.begin(), roots_.end(), byOrder);
    for (auto &node : nodes_)
        std::sort(node.children.begin(), node.children.end(), byOrder);
    for (size_t r = 0; r < roots_.size(); ++r)
        nodes_[size_t(roots_[r])].rowInParent = int(r);
    for (auto &node : nodes_)
        for (size_t r = 0; r < node.children.size(); ++r)
            nodes_[size_t(node.children[r])].rowInParent = int(r);
}

QModelIndex DataSetTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const int p = parent.isValid() ? int(parent.internalId()) - 1 : -1;
    const auto &ch = childrenOf(p);
    if (row < 0 || row >= int(ch.size()))
        return {};
    return createIndex(row, column, quintptr(ch[size_t(row)] + 1));
}

QModelIndex DataSetTreeModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    const int p = nodes_[child.internalId() - 1].parent;
    if (p < 0)
        return {};
    return createIndex(nodes_[size_t(p)].rowInParent, 0, quintptr(p + 1));
}

int DataSetTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent.isValid() ? int(parent.internalId()) - 1 : -1).size());
}

int DataSetTreeModel::columnCount(const QModelIndex &) const
{
    return int(columns_.size());
}

Bookmark DataSetTreeModel::bookmarkOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() == 0 || index.internalId() > nodes_.size())
        return NoBookmark;
    return nodes_[index.internalId() - 1].row;
}

QModelIndex DataSetTreeModel::indexOf(Bookmark b, int column) const
{
    auto it = nodeOfRow_.constFind(b);
    if (it == nodeOfRow_.constEnd())
        return {};
    return createIndex(nodes_[size_t(it.value())].rowInParent, column, quintptr(it.value() + 1));
}

QVariant DataSetTreeModel::data(const QModelIndex &index, int role) const
{
    return columnData(ds_, columns_[index.column()], bookmarkOf(index), role);
}

QVariant DataSetTreeModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole || o != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    return columns_[section].header.isEmpty() ? columns_[section].field : columns_[section].header;
}

Qt::ItemFlags DataSetTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return cellFlags(ds_, columns_[index.column()]);
}

bool DataSetTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    return writeCell(ds_, bookmarkOf(index), columns_[index.column()], value, role, &lastError_);
}

void DataSetTreeModel::setFocusedIndex(const QModelIndex &index)
{
    const Bookmark b = bookmarkOf(index);
    if (b != NoBookmark && b != ds_.bookmark())
        ds_.gotoBookmark(b);
}

void DataSetTreeModel::dataSetChanged(ClientDataSet &)
{
    beginResetModel();
    rebuild();
    endResetModel();
    lastFocused_ = NoBookmark;
    cursorMoved(ds_);
}

void DataSetTreeModel::recordChanged(ClientDataSet &, Bookmark row)
{
    const QModelIndex i = indexOf(row);
    if (i.isValid())
        Q_EMIT dataChanged(i, indexOf(row, columnCount() - 1));
}

void DataSetTreeModel::cursorMoved(ClientDataSet &)
{
    const Bookmark b = ds_.bookmark();
    if (b != lastFocused_) {
        lastFocused_ = b;
        Q_EMIT focusedIndexChanged(indexOf(b));
    }
}

} // namespace qv
