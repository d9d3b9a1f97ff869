#pragma once
// A table model over a dataset for the grids: one row per visible record, the focused row
// following the dataset's cursor, a multi-row selection kept by bookmark.
#include "platform/datasetcolumns.h"

#include <QAbstractTableModel>
#include <QSet>

namespace qv
{

class DataSetTableModel : public QAbstractTableModel, private DataSetObserver
{
    Q_OBJECT
public:
    DataSetTableModel(ClientDataSet &ds, QList<DataSetColumn> columns, QObject *parent = nullptr);
    ~DataSetTableModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Writes straight into the record (edit, assign, post); false with lastError() on refusal.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    ClientDataSet &dataSet() const { return ds_; }
    Bookmark bookmarkAt(int row) const { return ds_.bookmarkAt(row); }
    int rowOf(Bookmark b) const { return ds_.positionOf(b); }

    int focusedRow() const;
    void setFocusedRow(int row); // moves the dataset's cursor

    void setRowSelected(int row, bool on);
    bool isRowSelected(int row) const;
    void clearSelection();
    QList<Bookmark> selectedBookmarks() const; // in display order; gone records dropped

    QString lastError() const { return lastError_; }

Q_SIGNALS:
    void focusedRowChanged(int row);

private:
    void dataSetChanged(ClientDataSet &) override;
    void recordChanged(ClientDataSet &, Bookmark row) override;
    void cursorMoved(ClientDataSet &) override;

    ClientDataSet &ds_;
    QList<DataSetColumn> columns_;
    QSet<Bookmark> selected_;
    QString lastError_;
    int lastFocused_ = -1;
};

} // namespace qv
