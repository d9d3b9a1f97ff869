#pragma once
// The one rich-text editor of the program: a QTextEdit with the format bar every clause,
// base-text and letter editor has (bold, italic, underline, the three alignments, the text
// colour menu, undo, redo and the variables menu), RTF in and out through our reader and
// writer, and Italian spell checking (misspelt words underlined, suggestions in the context
// menu). The child widgets carry the component names the windows look up
// ("cxDBRichEditTESTO", "FormatBar", "cxButtonBOLD", ...).
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QWidget>

#include <memory>

class QMenu;
class QSyntaxHighlighter;
class QTextEdit;
class QToolButton;

namespace qv
{

class SpellChecker;
struct VoceMenuVariabili;

// A span of a checkable word in a line of text; "$...$" tokens and words with digits are no
// words to check.
struct WordSpan {
    int start = 0;
    int length = 0;
};
QList<WordSpan> wordsToCheck(const QString &text);

class RichTextEditor : public QWidget
{
    Q_OBJECT
public:
    explicit RichTextEditor(QWidget *parent = nullptr);
    ~RichTextEditor() override;

    QTextEdit *textEdit() const { return edit_; }

    // Replaces the whole content; the undo history starts again and the text is unmodified.
    // False with an Italian message when the RTF cannot be read (the editor is then empty).
    bool setRtf(const QByteArray &rtf, QString *error = nullptr);
    QByteArray rtf() const;
    bool loadFile(const QString &path, QString *error = nullptr);
    // Written whole to a temporary name and moved into place.
    bool saveFile(const QString &path, QString *error = nullptr) const;

    // The variables menu for the editor kind ("01" contract clauses, "10" base texts) from the
    // program's table in cSystemPath and, for clauses, the pratica's variables of praticaFolder.
    // False with the message when a table cannot be read: the menu is then empty.
    bool PopolaMenuVariabili(const QString &tipo, const QString &praticaFolder, QString *error = nullptr);
    QMenu *variablesMenu() const { return variablesMenu_; }

    // The contract page shows the alignment buttons for articles only.
    void setAlignmentButtonsVisible(bool visible);

    // The shared Italian checker is used unless another is set; a disabled one turns checking off.
    void setSpellChecker(std::shared_ptr<SpellChecker> checker);
    SpellChecker *spellChecker() const { return checker_.get(); }

    // The context menu for a point of the text (viewport coordinates): spelling suggestions
    // for a misspelt word there, then the editing commands. The caller owns it.
    QMenu *createContextMenu(const QPoint &pos);

    // The sixteen colours of the colour menu, with their captions.
    static QList<std::pair<QString, QColor>> textColours();

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(const char *name, const QString &text, const QString &tip, bool checkable);
    void applyStyle(int which, bool on);
    void applyAlignment(Qt::Alignment a);
    void applyColour(const QColor &c);
    void updateFormatBar();
    void insertVariable(const QString &text);
    void pasteAsPlainText();

    QTextEdit *edit_ = nullptr;
    QWidget *bar_ = nullptr;
    QToolButton *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr;
    QToolButton *left_ = nullptr, *centre_ = nullptr, *right_ = nullptr;
    QToolButton *undo_ = nullptr, *redo_ = nullptr, *variables_ = nullptr;
    QMenu *variablesMenu_ = nullptr;
    std::shared_ptr<SpellChecker> checker_;
    QSyntaxHighlighter *highlighter_ = nullptr;
};

} // namespace qv
