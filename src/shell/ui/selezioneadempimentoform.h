#pragma once
// The kind dialog: the thirteen fulfilment kinds in a list, "Conferma" and "Chiudi". Every rule
// is the core's (shell/selezioneadempimento.h); the window only shows the list and closes when
// the choice was taken.
#include <QDialog>

#include <exception>

class QListWidget;
class QPushButton;

namespace qv
{

class Pratica;

class TSelezioneAdempimentoForm : public QDialog
{
    Q_OBJECT
public:
    // A default index 0..12 appends a fulfilment with that kind preselected; below 0 retypes
    // the current fulfilment of the pratica.
    TSelezioneAdempimentoForm(Pratica &pratica, int indicePredefinito, QWidget *parent = nullptr);

    QListWidget *cxListBox1;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonCHIUDI;
    bool lResult = false;
    // A failure of the datasets while confirming: the dialog closes and the entry function
    // raises it again to its caller, since it cannot cross the event loop.
    std::exception_ptr errore;

    // "Conferma", also on a double click: closes when the choice was taken; a refused choice
    // leaves the list without a selection.
    void cxButtonOKClick();

private:
    Pratica &pratica_;
    int indicePredefinito_;
};

// Creates the dialog over the active window, shows it modally and returns its result.
bool MostraSelezioneAdempimento(Pratica &pratica, int indicePredefinito);

} // namespace qv
