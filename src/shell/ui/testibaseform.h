#pragma once
// The base-text windows: the selection of the base text a new one is copied from (with
// "Elimina" in its context menu) and the editor of one base text. Every rule is the core's
// (shell/testibase.h); the windows show the list and the text.
#include <QDialog>

#include <functional>

class QListWidget;
class QPushButton;

namespace qv
{

class RichTextEditor;

class TSelezioneTestoBaseForm : public QDialog
{
    Q_OBJECT
public:
    // aggiornaMenu rebuilds the main window's two base-text menus after a creation or deletion.
    explicit TSelezioneTestoBaseForm(std::function<void()> aggiornaMenu, QWidget *parent = nullptr);

    QListWidget *cxListBoxTESTI;
    QPushButton *cxButtonOK;
    QPushButton *cxButtonCHIUDI;
    QString cResult; // the new base text's file; empty when none was made

    // "Conferma", also on a double click: asks the name and copies the selected text; the
    // dialog stays when nothing was made.
    void cxButtonOKClick();
    // "Elimina" of the context menu, on the selected name.
    void EliminaClick();

private:
    void riempi(const QString &seleziona = {});
    QString selezionato() const;
    std::function<void()> aggiornaMenu_;
};

class TModificaTestiBaseForm : public QDialog
{
    Q_OBJECT
public:
    // Loads the file; false from carica (the user told why) when it cannot be shown.
    explicit TModificaTestiBaseForm(const QString &file, QWidget *parent = nullptr);
    bool carica();

    QString cFileName;
    RichTextEditor *cxRichEditTESTO;
    QPushButton *cxButtonSALVA;
    QPushButton *cxButtonCHIUDI;

    // "Salva": the text written back whole; false (the user told) when the disk refused it.
    bool cxButtonSALVAClick();
    // "Chiudi" (also the close box and Escape): after a change asks "Salvare le modifiche?".
    void reject() override;

private:
    // True when the window may go.
    bool puoChiudere();
};

// Shows the selection dialog modally over the active window; returns its cResult.
QString SelezionaTestoBase(const std::function<void()> &aggiornaMenu);
// Shows the editor modally on the file; nothing when the file cannot be opened.
void ModificaTestoBase(const QString &file);

} // namespace qv
