#pragma once
// The window the municipalities and offices tables share: the quick search, the grid that
// edits the table in place (Enter moves to the next cell, every change posted at once), the
// pop-up menu that appends and deletes, and the table saved whenever the window closes.
#include "platform/datasetcolumns.h"
#include "shell/tabellariferimento.h"
#include "platform/messaggi.h"

#include <QApplication>

#include <QDialog>
#include <QList>
#include <QTableView>

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;

namespace qv
{

class DataSetTableModel;

// How a grid column shows and edits its field.
struct ColonnaTabella {
    QString campo;
    QString intestazione;
    int larghezza = 100; // pixels
    bool maiuscolo = false;
};

// The grid of a table window: Enter, in a cell or in its editor, moves on to the next cell.
class GrigliaTabella : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Writes what the open cell editor holds, if any, and closes it.
    void scriviModifica();
    void cellaSuccessiva();
    // The cell an editor is writing: a written record refreshes the whole grid, so the cell is
    // found again by its record.
    void cellaInScrittura(Bookmark riga, int colonna);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    Bookmark rigaScritta_ = NoBookmark;
    int colonnaScritta_ = -1;
};

class TTabellaRiferimentoForm : public QDialog
{
    Q_OBJECT
public:
    // The grid's model; a window may draw some rows its own way.
    using CreaModello =
        std::function<DataSetTableModel *(ClientDataSet &, const QList<DataSetColumn> &, QObject *)>;

    // voceAppendi and voceElimina are the pop-up menu's captions.
    TTabellaRiferimentoForm(TabellaRiferimento &tabella, const QList<ColonnaTabella> &colonne,
                            const QString &voceAppendi, const QString &voceElimina, QWidget *parent = nullptr,
                            const CreaModello &creaModello = {});
    ~TTabellaRiferimentoForm() override;

    TabellaRiferimento &tabella() const { return tabella_; }

    QLineEdit *cxTextEditRICERCAVELOCE = nullptr;
    GrigliaTabella *griglia = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *azioneAppendi = nullptr;
    QAction *azioneElimina = nullptr;
    QPushButton *cxButtonOK = nullptr; // "Chiudi"

    void done(int r) override;

    DataSetTableModel *modello() const { return modello_; }

private:
    void costruisci(const QList<ColonnaTabella> &colonne, const QString &voceAppendi,
                    const QString &voceElimina, const CreaModello &creaModello);
    void ricerca(const QString &testo);
    // Runs a command with the open cell written first and errors shown here.
    void esegui(const std::function<void()> &comando);

    TabellaRiferimento &tabella_;
    DataSetTableModel *modello_ = nullptr;
    bool chiusa_ = false;
};

// Shows a table's window modally, unless the table could not be read (then the user is told).
template <typename Finestra> void MostraTabellaRiferimento(TabellaRiferimento tabella)
{
    QString errore;
    if (!tabella.Disponibile(&errore)) {
        MostraErrore(errore);
        return;
    }
    Finestra form(tabella, QApplication::activeWindow());
    form.exec();
}

} // namespace qv
