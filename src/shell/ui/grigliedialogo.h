#pragma once
// What the editor's small grid dialogs share: a cell being typed in is written before the
// dialog reads its rows, Enter moves on to the next cell, and a cell editor may keep a value
// longer than the column allows until the user changes it.
#include <QStyledItemDelegate>

#include <initializer_list>

class QAbstractItemView;
class QHBoxLayout;
class QPushButton;
class QTableView;

namespace qv
{

// A dialog's button with its object name; it does not take Enter by itself.
QPushButton *PulsanteDialogo(const QString &nome, const QString &testo);
// The buttons at the right of a row.
QHBoxLayout *RigaPulsanti(std::initializer_list<QPushButton *> pulsanti);
// A grid whose cells are typed in: a text editor per cell within the widths given (0: any
// length), typing or F2 opens it, Enter moves on, the wheel moves the current row, no column
// moves or sorting.
void PreparaGrigliaModificabile(QTableView *griglia, QList<int> larghezze);

// Writes the text of a cell being edited into the model.
void ConfermaCellaInModifica(QAbstractItemView *vista);
// Enter and Return on the grid move to the next editable cell, row by row (inside a cell
// editor the delegate below does the same).
void InvioCellaSuccessiva(QAbstractItemView *vista);

// A line editor limited to a number of characters per column (0: no limit) that writes back
// only what the user changed; Enter writes the cell and edits the next one.
class DelegatoTesto : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegatoTesto(QList<int> larghezze, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), larghezze_(std::move(larghezze))
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    QList<int> larghezze_;
};

} // namespace qv
