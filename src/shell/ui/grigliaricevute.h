#pragma once
// The receipts grid of the fulfilments page: a table that takes files dropped on it (files
// only: other drops are refused). While it has no rows it says how receipts are added.
#include <QStringList>
#include <QTableView>

namespace qv
{

inline const QString kTestoNessunaRicevuta =
    QStringLiteral("Nessuna ricevuta presente. Utilizzare il tasto destro del mouse o il drag and drop ");

class GrigliaRicevute : public QTableView
{
    Q_OBJECT
public:
    explicit GrigliaRicevute(QWidget *parent = nullptr);

Q_SIGNALS:
    // Local files dropped on the grid, in the order of the drop.
    void fileRilasciati(const QStringList &percorsi);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The local files a drop carries; empty when it carries none.
QStringList FileTrascinati(const QMimeData *dati);

} // namespace qv
