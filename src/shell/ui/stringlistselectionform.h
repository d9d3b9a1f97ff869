#pragma once
// The single choice from a list: the entries one per row, "OK" and "Annulla". The answer is the
// position of the chosen row, so two entries with the same text stay apart. The program's
// user-interaction service shows every list choice through this window.
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace qv
{

class TStringListSelectionForm : public QDialog
{
    Q_OBJECT
public:
    explicit TStringListSelectionForm(const QStringList &elenco,
                                      const QString &caption = QStringLiteral("Selezione"),
                                      QWidget *parent = nullptr);

    QLabel *etichetta; // the question above the list; hidden when there is none
    QListWidget *elenco;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonANNULLA;
    int nSelezione = -1; // the chosen position, -1 when none

    void impostaDomanda(const QString &domanda);
    void selezionaRiga(int riga);
    // "OK", also on a double click on a row: the selected position, -1 with no row.
    void cxButtonOKClick();
};

// Shows the window over the active one and returns the chosen position, -1 when cancelled.
// The row selected at the start is corrente (the first one when out of the list).
int MostraSelezioneDaElenco(const QString &caption, const QString &domanda, const QStringList &elenco,
                            int corrente = 0);

} // namespace qv
