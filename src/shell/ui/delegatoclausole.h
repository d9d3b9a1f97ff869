#pragma once
// The contract tree's painting: each node's picture tells a heading (TIPONODO 0) from a clause,
// and a clause marked "Da non stampare" (DASTAMPARE 0) is struck out; the flat-rate variants
// are printed in their case and are drawn plain.
#include <QStyledItemDelegate>

namespace qv
{

class DataSetTreeModel;

class DelegatoClausole : public QStyledItemDelegate
{
public:
    DelegatoClausole(DataSetTreeModel *modello, QObject *parent);
    // How a node is drawn.
    QStyleOptionViewItem aspetto(const QModelIndex &indice) const;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override;

private:
    DataSetTreeModel *modello_;
};

} // namespace qv
