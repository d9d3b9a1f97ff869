#include "shell/ui/rilasciogriglia.h"

#include "shell/ui/grigliaricevute.h"

#include <QAbstractItemView>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace qv
{

RilascioGriglia::RilascioGriglia(QAbstractItemView *vista, Estrai estrai,
                                 std::function<void(const QString &)> rilascia)
    : QObject(vista), estrai_(std::move(estrai)), rilascia_(std::move(rilascia))
{
    vista->setAcceptDrops(true);
    vista->viewport()->setAcceptDrops(true);
    vista->viewport()->installEventFilter(this);
}

bool RilascioGriglia::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *d = static_cast<QDragMoveEvent *>(e);
        if (estrai_(d->mimeData()).isEmpty()) {
            d->ignore();
        } else {
            d->setDropAction(Qt::CopyAction);
            d->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto *d = static_cast<QDropEvent *>(e);
        const QString testo = estrai_(d->mimeData());
        if (testo.isEmpty()) {
            d->ignore();
            return true;
        }
        // What is dropped is copied, never taken away from where it came from.
        d->setDropAction(Qt::CopyAction);
        d->accept();
        // After the drop is over: the import may ask or tell the user, which a drag still in
        // progress would hold up.
        QMetaObject::invokeMethod(
            this, [f = rilascia_, testo] { f(testo); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return QObject::eventFilter(o, e);
    }
}

QString FileRilasciati(const QMimeData *dati)
{
    return FileTrascinati(dati).join(QStringLiteral("\r\n"));
}

QString TestoNelFormato(const QMimeData *dati, const QString &formato)
{
    return dati && dati->hasFormat(formato) ? QString::fromUtf8(dati->data(formato)) : QString();
}

} // namespace qv
