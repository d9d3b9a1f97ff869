#pragma once
// The rich-text editor every window uses for clauses, base texts and letters: the edit
// "cxDBRichEditTESTO" under a "FormatBar" with bold, italic, underline, the three alignments,
// a text-colour menu and the text-variables popup, with Italian spell checking.
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

class QMenu;
class QTextEdit;
class QToolButton;

namespace qv
{

class SpellHighlighter;

class RichTextEditor : public QWidget
{
    Q_OBJECT
public:
    struct ColourEntry {
        QString caption;
        QColor colour;
    };

    explicit RichTextEditor(QWidget *parent = nullptr);

    QTextEdit *edit() const { return edit_; }
    QWidget *formatBar() const { return bar_; }
    // "cxButtonBOLD", "cxButtonITALIC", "cxButtonUNDERLINE", "cxButtonLEFT", "cxButtonCENTER",
    // "cxButtonRIGHT", "cxButtonCOLORE", "cxButtonANNULLA", "cxButtonRIPRISTINA", "cxButtonVARIABILI".
    QToolButton *button(const QString &name) const;

    // The entries of the colour menu; the sixteen named colours of the clause editor unless a
    // window sets its own.
    void setColourEntries(const QList<ColourEntry> &entries);
    static QList<ColourEntry> standardColours();
    QMenu *colourMenu() const { return colourMenu_; }

    // One entry of the text-variables popup: a section title, or a variable whose caption is
    // the text a click inserts, with its description as the screen tip.
    struct VariableEntry {
        bool section = false;
        QString caption;
        QString description;
    };
    // Rebuilds the variables popup from the entries given; the program reads them from its
    // variables tables (store/ui/menuvariabili.h).
    void setVariables(const QList<VariableEntry> &entries);
    QMenu *variablesMenu() const { return variablesMenu_; }

    // The text as RTF; false with an Italian message when the RTF cannot be read.
    bool setRtf(const QByteArray &rtf, QString *error = nullptr);
    QByteArray rtf() const;

    void setSpellChecking(bool on);

    // The contract page shows the alignment buttons for articles only.
    void setAlignmentButtonsVisible(bool visible);

    // The button "Visualizza editor esteso" ("btnEditorEsteso") on the format bar and the entry
    // "Visualizza editor ..." at the end of the context menu, both calling `open`; an empty
    // function removes them (the default).
    void setExtendedEditor(std::function<void()> open);

    // A read-only editor takes no typing and its format bar is disabled.
    void setReadOnly(bool on);
    bool isReadOnly() const;

    // The context menu for a point of the edit's viewport: the dictionary's suggestions for a
    // misspelt word there, then "Annulla", "Taglia", "Copia", "Incolla", "Incolla come testo",
    // "Seleziona tutto". The caller owns it.
    QMenu *createContextMenu(const QPoint &pos);
    void pasteAsPlainText();

    // Format-bar behaviour, also reachable from menus and shortcuts.
    void setSelectionStyle(int style, bool on); // style: CellStyle-like bits 1 bold, 2 italic, 4 underline
    void setParagraphAlignment(Qt::Alignment alignment);
    void setSelectionColour(const QColor &colour);
    void insertVariable(const QString &caption);

    enum Style { Bold = 1, Italic = 2, Underline = 4 };

private:
    QTextEdit *edit_ = nullptr;
    QWidget *bar_ = nullptr;
    QMenu *colourMenu_ = nullptr;
    QMenu *variablesMenu_ = nullptr;
    SpellHighlighter *spell_ = nullptr;
    QToolButton *extended_ = nullptr;
    std::function<void()> openExtended_;

    void updateFormatBar();
};

} // namespace qv
