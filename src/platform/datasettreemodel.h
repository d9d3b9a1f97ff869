#pragma once
// A tree model over a dataset whose records point at their parent (PADRE) and sort among
// siblings by ORDINE (in the dataset's order when there is no order field). Records whose parent is empty, 0 or missing are roots; records caught in
// a cycle of parents are shown as roots too, so that nothing is hidden.
#include "platform/datasetcolumns.h"

#include <QAbstractItemModel>
#include <QHash>

#include <vector>

namespace qv
{

class DataSetTreeModel : public QAbstractItemModel, private DataSetObserver
{
    Q_OBJECT
public:
    DataSetTreeModel(ClientDataSet &ds, QList<DataSetColumn> columns, QObject *parent = nullptr,
                     const QString &idField = QStringLiteral("IDUNICO"),
                     const QString &parentField = QStringLiteral("PADRE"),
                     const QString &orderField = QStringLiteral("ORDINE"));
    ~DataSetTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    ClientDataSet &dataSet() const { return ds_; }
    Bookmark bookmarkOf(const QModelIndex &index) const;
    QModelIndex indexOf(Bookmark b, int column = 0) const;
    QModelIndex focusedIndex() const { return indexOf(ds_.bookmark()); }
    void setFocusedIndex(const QModelIndex &index); // moves the dataset's cursor
    QString lastError() const { return lastError_; }

Q_SIGNALS:
    void focusedIndexChanged(const QModelIndex &index);

private:
    struct Node {
        Bookmark row;
        int parent; // node number, -1 for a root
        int rowInParent;
        std::vector<int> children;
    };
    void rebuild();
    const std::vector<int> &childrenOf(int node) const
    {
        return node < 0 ? roots_ : nodes_[size_t(node)].children;
    }
    void dataSetChanged(ClientDataSet &) override;
    void recordChanged(ClientDataSet &, Bookmark row) override;
    void cursorMoved(ClientDataSet &) override;

    ClientDataSet &ds_;
    QList<DataSetColumn> columns_;
    QString idField_, parentField_, orderField_;
    std::vector<Node> nodes_;
    std::vector<int> roots_;
    QHash<Bookmark, int> nodeOfRow_;
    QString lastError_;
    Bookmark lastFocused_ = NoBookmark;
};

} // namespace qv
