#pragma once
// The attachments page's list: the entries of the pratica's working folder as the core lists
// them (shell/allegati.h), in columns name, size, type and date, taking files and folders
// dropped on it.
#include "shell/allegati.h"

#include <QTreeWidget>

namespace qv
{

class ListaAllegati : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListaAllegati(QWidget *parent = nullptr);

    // Shows the entries, in their order; the name column is 500 pixels wide once there is one.
    void mostra(const QList<VoceAllegato> &voci);
    // The full path of a row's entry.
    static QString percorso(const QTreeWidgetItem *riga);

Q_SIGNALS:
    // Local files and folders dropped on the list, in the order of the drop.
    void fileRilasciati(const QStringList &percorsi);
    // A row double-clicked or confirmed with Enter.
    void apertura(const QString &percorso);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qv
