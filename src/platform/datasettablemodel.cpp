#include "platform/datasettablemodel.h"

namespace qv
{

DataSetTableModel::DataSetTableModel(ClientDataSet &ds, QList<DataSetColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), ds_(ds), columns_(std::move(columns))
{
    for (const auto &c : columns_)
        if (!ds_.hasField(c.field))
            ds_.field(c.field); // throws naming the missing field
    ds_.addObserver(this);
    lastFocused_ = focusedRow();
}

DataSetTableModel::~DataSetTableModel()
{
    ds_.removeObserver(this);
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ds_.recordCount();
}

int DataSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DataSetTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    return columnData(ds_, columns_[index.column()], ds_.bookmarkAt(index.row()), role);
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal && section >= 0 && section < columns_.size())
        return columns_[section].header.isEmpty() ? columns_[section].field : columns_[section].header;
    if (o == Qt::Vertical)
        return section + 1;
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return cellFlags(ds_, columns_[index.column()]) | Qt::ItemNeverHasChildren;
}

bool DataSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    return writeCell(ds_, ds_.bookmarkAt(index.row()), columns_[index.column()], value, role, &lastError_);
}

int DataSetTableModel::focusedRow() const
{
    return ds_.isEmpty() ? -1 : ds_.recNo() - 1;
}

void DataSetTableModel::setFocusedRow(int row)
{
    const Bookmark b = ds_.bookmarkAt(row);
    if (b != NoBookmark && b != ds_.bookmark())
        ds_.gotoBookmark(b);
}

void DataSetTableModel::setRowSelected(int row, bool on)
{
    const Bookmark b = ds_.bookmarkAt(row);
    if (b == NoBookmark)
        return;
    if (on)
        selected_.insert(b);
    else
        selected_.remove(b);
}

bool DataSetTableModel::isRowSelected(int row) const
{
    return selected_.contains(ds_.bookmarkAt(row));
}

void DataSetTableModel::clearSelection()
{
    selected_.clear();
}

QList<Bookmark> DataSetTableModel::selectedBookmarks() const
{
    QList<std::pair<int, Bookmark>> rows;
    for (Bookmark b : selected_) {
        const int r = ds_.positionOf(b);
        if (r >= 0)
            rows.append({r, b});
    }
    std::sort(rows.begin(), rows.end());
    QList<Bookmark> out;
    for (const auto &p : rows)
        out << p.second;
    return out;
}

void DataSetTableModel::dataSetChanged(ClientDataSet &)
{
    beginResetModel();
    endResetModel();
    cursorMoved(ds_);
}

void DataSetTableModel::recordChanged(ClientDataSet &, Bookmark row)
{
    // A record being inserted is not a row yet; it shows once posted.
    const int r = row == NoBookmark ? -1 : ds_.positionOf(row);
    if (r < 0)
        return;
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void DataSetTableModel::cursorMoved(ClientDataSet &)
{
    const int r = focusedRow();
    if (r != lastFocused_) {
        lastFocused_ = r;
        Q_EMIT focusedRowChanged(r);
    }
}

} // namespace qv
