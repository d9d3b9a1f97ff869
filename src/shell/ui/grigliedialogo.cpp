#include "shell/ui/grigliedialogo.h"

#include "store/ui/eventicontrolli.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace qv
{

QPushButton *PulsanteDialogo(const QString &nome, const QString &testo)
{
    auto *b = new QPushButton(testo);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *RigaPulsanti(std::initializer_list<QPushButton *> pulsanti)
{
    auto *riga = new QHBoxLayout;
    riga->addStretch();
    for (QPushButton *b : pulsanti)
        riga->addWidget(b);
    return riga;
}

void PreparaGrigliaModificabile(QTableView *griglia, QList<int> larghezze)
{
    griglia->setItemDelegate(new DelegatoTesto(std::move(larghezze), griglia));
    griglia->setSortingEnabled(false);
    griglia->setSelectionBehavior(QAbstractItemView::SelectItems);
    griglia->setSelectionMode(QAbstractItemView::SingleSelection);
    griglia->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    griglia->horizontalHeader()->setSectionsMovable(false);
    griglia->verticalHeader()->hide();
    griglia->verticalHeader()->setDefaultSectionSize(22);
    InvioCellaSuccessiva(griglia);
    EventiControlli::istanza().collegaGriglia(griglia);
}

void ConfermaCellaInModifica(QAbstractItemView *vista)
{
    // Moving the current cell makes the view write and close its open editor.
    const QModelIndex corrente = vista->currentIndex();
    vista->setCurrentIndex(QModelIndex());
    vista->setCurrentIndex(corrente);
}

namespace
{

bool tastoInvio(const QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<const QKeyEvent *>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

class FiltroInvio : public QObject
{
public:
    explicit FiltroInvio(QAbstractItemView *vista) : QObject(vista), vista_(vista) {}

    bool eventFilter(QObject *, QEvent *e) override
    {
        if (!tastoInvio(e))
            return false;
        QAbstractItemModel *m = vista_->model();
        const QModelIndex i = vista_->currentIndex();
        if (!m || !i.isValid())
            return true;
        const int colonne = m->columnCount(), righe = m->rowCount();
        int r = i.row(), c = i.column();
        for (int n = 0; n < righe * colonne; ++n) {
            if (++c >= colonne)
                c = 0, ++r;
            if (r >= righe)
                break; // the last cell: the cursor stays
            const QModelIndex j = m->index(r, c);
            if (m->flags(j) & Qt::ItemIsEditable) {
                vista_->setCurrentIndex(j);
                break;
            }
        }
        return true;
    }

private:
    QAbstractItemView *vista_;
};

} // namespace

void InvioCellaSuccessiva(QAbstractItemView *vista)
{
    vista->installEventFilter(new FiltroInvio(vista));
}

QWidget *DelegatoTesto::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const int larghezza = larghezze_.value(index.column());
        if (larghezza > 0)
            e->setMaxLength(larghezza);
    }
    return w;
}

void DelegatoTesto::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // A value longer than the column was cut by the editor only on screen: unless the user
    // typed, the model keeps it whole.
    if (auto *e = qobject_cast<QLineEdit *>(editor); e && !e->isModified())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

bool DelegatoTesto::eventFilter(QObject *editor, QEvent *event)
{
    if (tastoInvio(event)) {
        if (auto *w = qobject_cast<QWidget *>(editor)) {
            Q_EMIT commitData(w);
            Q_EMIT closeEditor(w, QAbstractItemDelegate::EditNextItem);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}

} // namespace qv
