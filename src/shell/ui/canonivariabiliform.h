#pragma once
// "Canoni annuali variabili": nine edits bound to the yearly rents of the contract (DATI) or of
// the current prorogation, "OK" and "Annulla". The rules are the core's (shell/canonivariabili.h).
#include "shell/canonivariabili.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace qv
{

class DataBindingGroup;
class Pratica;

class TCanoniVariabiliForm : public QDialog
{
    Q_OBJECT
public:
    TCanoniVariabiliForm(Pratica &pratica, const QString &codice, bool registrazione,
                         QWidget *parent = nullptr);

    std::array<QLineEdit *, 9> canoni{}; // "1° annualità:" .. "9° annualità:"
    QPushButton *cxButton1;              // "OK"
    QPushButton *cxButton2;              // "Annulla"
    EsitoCanoniVariabili esito;

    // "OK": closes when the rents match the length; otherwise the user is told and it stays.
    void cxButton1Click();
    // "Annulla", Esc and the close box keep what was typed and give no rent.
    void reject() override;

private:
    Pratica &pratica_;
    QString codice_;
    bool registrazione_;
    DataBindingGroup *legami_;
};

// Creates the dialog over the active window and shows it modally: true after "OK".
bool MostraCanoniVariabili(Pratica &pratica, const QString &codice, bool registrazione,
                           EsitoCanoniVariabili &esito);

} // namespace qv
