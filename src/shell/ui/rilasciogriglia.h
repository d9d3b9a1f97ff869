#pragma once
// Drops on a grid of the editor: the grid takes a drop only when `estrai` finds what it wants
// in it (files, or the text of a format of its own), always as a copy, and hands that text on.
#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QMimeData;

namespace qv
{

class RilascioGriglia : public QObject
{
    Q_OBJECT
public:
    // estrai: the text of the drop, empty when the grid refuses it.
    using Estrai = std::function<QString(const QMimeData *)>;
    RilascioGriglia(QAbstractItemView *vista, Estrai estrai, std::function<void(const QString &)> rilascia);

    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Estrai estrai_;
    std::function<void(const QString &)> rilascia_;
};

// The local files of a drop, joined by CR LF.
QString FileRilasciati(const QMimeData *dati);
// The text a drop carries in a format, empty when it carries none.
QString TestoNelFormato(const QMimeData *dati, const QString &formato);

} // namespace qv
