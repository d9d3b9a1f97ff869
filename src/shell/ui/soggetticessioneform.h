#pragma once
// "Gestione cessione/subentro del contratto di locazione": the parties leaving and entering the
// lease with the current fulfilment, in two grids with "Appendi soggetto" and "Elimina" in their
// context menus. Every change is written into the fulfilment by the core's SoggettiCessione.
#include <QDialog>

class QAction;
class QPushButton;
class QTableWidget;

namespace qv
{

class SoggettiCessione;

class TSoggettiCessioneForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSoggettiCessioneForm(SoggettiCessione &cessione, QWidget *parent = nullptr);

    QTableWidget *cxGridCEDENTI = nullptr;
    QTableWidget *cxGridCESSIONARI = nullptr;
    QPushButton *cxButtonCHIUDI = nullptr;
    // The context-menu actions of each grid (Ctrl+Ins, Ctrl+Del).
    QAction *appendi(QTableWidget *griglia) const;
    QAction *elimina(QTableWidget *griglia) const;

    void Appendi(QTableWidget *griglia);
    void Elimina(QTableWidget *griglia);

protected:
    void done(int r) override;

private:
    QTableWidget *griglia(const QString &nome);
    void mostra(QTableWidget *griglia);
    int elenco(const QTableWidget *griglia) const;

    SoggettiCessione &cessione_;
};

void MostraSoggettiCessione(SoggettiCessione &cessione);

} // namespace qv
