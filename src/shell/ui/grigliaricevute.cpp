#include "shell/ui/grigliaricevute.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace qv
{

QStringList FileTrascinati(const QMimeData *dati)
{
    QStringList out;
    if (!dati || !dati->hasUrls())
        return out;
    for (const QUrl &u : dati->urls())
        if (u.isLocalFile())
            out << u.toLocalFile();
    return out;
}

GrigliaRicevute::GrigliaRicevute(QWidget *parent) : QTableView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
}

void GrigliaRicevute::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void GrigliaRicevute::dragMoveEvent(QDragMoveEvent *event)
{
    if (FileTrascinati(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void GrigliaRicevute::dropEvent(QDropEvent *event)
{
    const QStringList file = FileTrascinati(event->mimeData());
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    // The dropped files are copied, never moved away from where the user keeps them.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    Q_EMIT fileRilasciati(file);
}

} // namespace qv
