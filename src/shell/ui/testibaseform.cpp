/*
 * Runs two modal dialogs over the base texts: one picks a text to copy or delete, the other edits
 * a text as RTF. The dialogs hold no file logic; they call the functions that create, delete, read
 * and save, and use the returned value to decide whether to stay open. In the editor the
 * document's modified flag links saving and closing: loading and saving settle it, and closing
 * asks a question only when it is set.
 */
#include "shell/ui/testibaseform.h"

#include "platform/messaggi.h"
#include "platform/ui/richtexteditor.h"
#include "shell/testibase.h"
#include "store/settaggi.h"
#include "store/ui/menuvariabili.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qv
{

namespace
{

QHBoxLayout *rigaPulsanti(QPushButton *a, QPushButton *b)
{
    // The row has no parent yet; adding it to the dialog's layout hands over its ownership. The
    // leading stretch pushes both buttons to the right.
    auto *riga = new QHBoxLayout;
    riga->addStretch();
    riga->addWidget(a);
    riga->addWidget(b);
    return riga;
}

} // namespace

// --- selection ------------------------------------------------------------------------------

TSelezioneTestoBaseForm::TSelezioneTestoBaseForm(std::function<void()> aggiornaMenu, QWidget *parent)
    : QDialog(parent), aggiornaMenu_(std::move(aggiornaMenu))
{
    setWindowTitle(QStringLiteral("Selezione testo base di riferimento"));
    cxListBoxTESTI = new QListWidget(this);
    cxListBoxTESTI->setObjectName(QStringLiteral("cxListBoxTESTI"));
    cxListBoxTESTI->setSelectionMode(QAbstractItemView::SingleSelection);
    cxListBoxTESTI->setContextMenuPolicy(Qt::CustomContextMenu);
    cxListBoxTESTI->setMinimumSize(460, 300);
    connect(cxListBoxTESTI, &QListWidget::itemDoubleClicked, this, [this] { cxButtonOKClick(); });
    connect(cxListBoxTESTI, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // A right click does not have to land on the selected row, so the row under the pointer is
        // selected first and "Elimina" acts on what the user pointed at. A click on the empty area
        // keeps the selection.
        if (QListWidgetItem *it = cxListBoxTESTI->itemAt(pos))
            cxListBoxTESTI->setCurrentItem(it);
        QMenu menu;
        menu.addAction(QStringLiteral("Elimina"), this, &TSelezioneTestoBaseForm::EliminaClick)
            ->setEnabled(!selezionato().isEmpty());
        menu.exec(cxListBoxTESTI->viewport()->mapToGlobal(pos));
    });
    // The key of "Elimina" on the list itself.
    auto *elimina = new QAction(cxListBoxTESTI);
    elimina->setShortcut(QKeySequence::Delete);
    // Limits the key to the moment the list itself has the focus.
    elimina->setShortcutContext(Qt::WidgetShortcut);
    connect(elimina, &QAction::triggered, this, &TSelezioneTestoBaseForm::EliminaClick);
    cxListBoxTESTI->addAction(elimina);

    cxButtonOK = new QPushButton(QStringLiteral("Conferma"), this);
    cxButtonOK->setObjectName(QStringLiteral("cxButtonOK"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    cxButtonOK->setDefault(true);
    connect(cxButtonOK, &QPushButton::clicked, this, &TSelezioneTestoBaseForm::cxButtonOKClick);
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxListBoxTESTI, 1);
    layout->addLayout(rigaPulsanti(cxButtonOK, cxButtonCHIUDI));
    // Called once the list exists; it also selects the first row, so Enter on the default button
    // has a text to work on.
    riempi();
    cxListBoxTESTI->setFocus();
}

// Rebuilds the list from the stored texts and selects the given name. With no name, or one that is
// not found, the first row is chosen, and an empty list is left without a selection.
void TSelezioneTestoBaseForm::riempi(const QString &seleziona)
{
    cxListBoxTESTI->clear();
    cxListBoxTESTI->addItems(ElencoTestiBase());
    const QList<QListWidgetItem *> trovati = cxListBoxTESTI->findItems(seleziona, Qt::MatchExactly);
    if (!seleziona.isEmpty() && !trovati.isEmpty())
        cxListBoxTESTI->setCurrentItem(trovati.first());
    else if (cxListBoxTESTI->count() > 0)
        cxListBoxTESTI->setCurrentRow(0);
}

QString TSelezioneTestoBaseForm::selezionato() const
{
    const QList<QListWidgetItem *> scelti = cxListBoxTESTI->selectedItems();
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

void TSelezioneTestoBaseForm::cxButtonOKClick()
{
    const QString nuovo = CreaTestoBase(selezionato(), aggiornaMenu_);
    // An empty name means that nothing was created, so the dialog stays open for another attempt.
    if (nuovo.isEmpty())
        return;
    // Stored before closing, because SelezionaTestoBase reads it after exec and ignores the
    // dialog's result code.
    cResult = nuovo;
    accept();
}

void TSelezioneTestoBaseForm::EliminaClick()
{
    const QString nome = selezionato();
    if (nome.isEmpty())
        return;
    // Read before the list is rebuilt, since riempi moves the selection to the first row.
    const int riga = cxListBoxTESTI->currentRow();
    if (!EliminaTestoBase(nome, aggiornaMenu_))
        return;
    riempi();
    // The text that followed the deleted one takes its row. Deleting row 4 of five leaves four,
    // and min(4, 3) selects row 3, the new last one.
    if (cxListBoxTESTI->count() > 0)
        cxListBoxTESTI->setCurrentRow(std::min(riga, cxListBoxTESTI->count() - 1));
}

// --- editor ---------------------------------------------------------------------------------

TModificaTestiBaseForm::TModificaTestiBaseForm(const QString &file, QWidget *parent)
    : QDialog(parent), cFileName(file)
{
    setWindowTitle(QStringLiteral("Modifica testi base"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    cxRichEditTESTO = new RichTextEditor(this);
    cxRichEditTESTO->setObjectName(QStringLiteral("RichTextEditorTESTOBASE"));
    cxButtonSALVA = new QPushButton(QStringLiteral("Salva"), this);
    cxButtonSALVA->setObjectName(QStringLiteral("cxButtonSALVA"));
    cxButtonCHIUDI = new QPushButton(QStringLiteral("Chiudi"), this);
    cxButtonCHIUDI->setObjectName(QStringLiteral("cxButtonCHIUDI"));
    // Enter in the text is a new paragraph, never "Salva".
    cxButtonSALVA->setAutoDefault(false);
    cxButtonCHIUDI->setAutoDefault(false);
    connect(cxButtonSALVA, &QPushButton::clicked, this, [this] { cxButtonSALVAClick(); });
    connect(cxButtonCHIUDI, &QPushButton::clicked, this, &TModificaTestiBaseForm::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cxRichEditTESTO, 1);
    layout->addLayout(rigaPulsanti(cxButtonSALVA, cxButtonCHIUDI));
    resize(900, 680);
}

// To be called before exec, and the window is shown only on true. The variables menu is filled
// after the text has been accepted, so a file that cannot be read stops before that step.
bool TModificaTestiBaseForm::carica()
{
    QByteArray rtf;
    if (!LeggiTestoBase(cFileName, &rtf))
        return false;
    QString errore;
    if (!cxRichEditTESTO->setRtf(rtf, &errore)) {
        MostraErrore(errore);
        return false;
    }
    PopolaMenuVariabili(*cxRichEditTESTO, QStringLiteral("10"), cSystemPath, QString());
    cxRichEditTESTO->edit()->setFocus();
    return true;
}

bool TModificaTestiBaseForm::cxButtonSALVAClick()
{
    if (!SalvaTestoBase(cFileName, cxRichEditTESTO->rtf()))
        return false;
    // Clearing the flag keeps puoChiudere from asking about text already on disk. A failed save
    // returns earlier and leaves the flag set.
    cxRichEditTESTO->edit()->document()->setModified(false);
    return true;
}

bool TModificaTestiBaseForm::puoChiudere()
{
    // An untouched text is never written again.
    if (!cxRichEditTESTO->edit()->document()->isModified())
        return true;
    // Answering no lets the window close and drops the changes.
    if (!ConfermaSiNo(QStringLiteral("Salvare le modifiche?"), MessageButton::Yes))
        return true;
    // A text the disk refused stays open, so that nothing typed is lost.
    return cxButtonSALVAClick();
}

// The close box comes here too (QDialog's close event rejects).
void TModificaTestiBaseForm::reject()
{
    // "Chiudi" and Escape arrive here as well. When the answer is false the base reject is not
    // called and the window simply stays.
    if (puoChiudere())
        QDialog::reject();
}

// --- entries --------------------------------------------------------------------------------

QString SelezionaTestoBase(const std::function<void()> &aggiornaMenu)
{
    TSelezioneTestoBaseForm form(aggiornaMenu, QApplication::activeWindow());
    form.exec();
    // Still empty when the dialog was closed without creating a text, so the caller needs no
    // separate flag for that.
    return form.cResult;
}

void ModificaTestoBase(const QString &file)
{
    TModificaTestiBaseForm form(file, QApplication::activeWindow());
    if (form.carica())
        form.exec();
}

} // namespace qv
