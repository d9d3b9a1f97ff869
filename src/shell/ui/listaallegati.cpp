#include "shell/ui/listaallegati.h"

#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>

namespace qv
{

ListaAllegati::ListaAllegati(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("ShellListViewALLEGATI"));
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Dimensione"), QStringLiteral("Tipo"),
                     QStringLiteral("Ultima modifica")});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The date takes what the name leaves, at least room for "dd/mm/yyyy hh:mm".
    header()->setStretchLastSection(true);
    header()->setMinimumSectionSize(60);
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    setColumnWidth(1, 90);
    setColumnWidth(2, 170);
    setColumnWidth(3, fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00")) + 24);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *riga) { Q_EMIT apertura(percorso(riga)); });
}

void ListaAllegati::mostra(const QList<VoceAllegato> &voci)
{
    clear();
    QFileIconProvider icone;
    QList<QTreeWidgetItem *> righe;
    for (const VoceAllegato &v : voci) {
        auto *r = new QTreeWidgetItem({v.nome, TestoDimensione(v.dimensione, v.cartella), v.tipo,
                                       v.modificato.toString(QStringLiteral("dd/MM/yyyy HH:mm"))});
        r->setData(0, Qt::UserRole, v.percorso);
        r->setIcon(0, v.cartella ? icone.icon(QFileIconProvider::Folder) : icone.icon(QFileIconProvider::File));
        r->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        righe << r;
    }
    addTopLevelItems(righe);
    if (!righe.isEmpty())
        setColumnWidth(0, 500);
}

QString ListaAllegati::percorso(const QTreeWidgetItem *riga)
{
    return riga ? riga->data(0, Qt::UserRole).toString() : QString();
}

void ListaAllegati::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        Q_EMIT apertura(percorso(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace qv
