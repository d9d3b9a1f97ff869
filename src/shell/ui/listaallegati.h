#pragma once
// The attachments page's list: the entries of the pratica's working folder as the core lists
// them (shell/allegati.h), in columns name, size, type and date. Drops are taken by the page
// (RilascioGriglia).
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
    // A row double-clicked or confirmed with Enter.
    void apertura(const QString &percorso);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace qv
