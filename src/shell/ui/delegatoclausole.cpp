#include "shell/ui/delegatoclausole.h"

#include "platform/datasettreemodel.h"

#include <QApplication>
#include <QStyle>

namespace qv
{

DelegatoClausole::DelegatoClausole(DataSetTreeModel *modello, QObject *parent)
    : QStyledItemDelegate(parent), modello_(modello)
{
}

QStyleOptionViewItem DelegatoClausole::aspetto(const QModelIndex &indice) const
{
    QStyleOptionViewItem o;
    initStyleOption(&o, indice);
    return o;
}

void DelegatoClausole::initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const
{
    QStyledItemDelegate::initStyleOption(o, i);
    const ClientDataSet &ds = modello_->dataSet();
    const Bookmark riga = modello_->bookmarkOf(i);
    if (riga == NoBookmark)
        return;
    auto valore = [&](const char *campo) {
        const int f = ds.fieldIndex(QString::fromLatin1(campo));
        if (f < 0)
            return Value();
        // The record being edited shows what is typed.
        const bool inModifica = ds.state() == DataSetState::Edit && riga == ds.bookmark();
        return inModifica ? ds.value(f) : ds.valueAt(riga, f);
    };
    const Value tipo = valore("TIPONODO");
    const QStyle *stile = o->widget ? o->widget->style() : QApplication::style();
    const bool intestazione = !tipo.isNull() && tipo.toInt() == 0;
    o->icon = stile->standardIcon(intestazione ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    o->features |= QStyleOptionViewItem::HasDecoration;
    const Value stampa = valore("DASTAMPARE");
    if (!stampa.isNull() && stampa.toInt() == 0)
        o->font.setStrikeOut(true);
}

} // namespace qv
