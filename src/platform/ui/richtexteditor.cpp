#include "platform/ui/richtexteditor.h"

#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/spellchecker.h"

#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace qv
{

// Underlines misspelt words; display only, nothing of it reaches the document's formats.
class SpellHighlighter : public QSyntaxHighlighter
{
public:
    explicit SpellHighlighter(QTextDocument *doc) : QSyntaxHighlighter(doc) {}

    // Words are runs of letters, with the apostrophe of an elision ("dell'immobile"); "$NOME$"
    // markers, the letters' case markers ("PrimaLetteraMaiuscola[...]"), words with digits and
    // single letters are left alone.
    static const QRegularExpression &words()
    {
        static const QRegularExpression re(
            QStringLiteral(R"((?<![\p{L}\d$'’])(?:\p{L}+['’])?\p{L}{2,}(?![\p{L}\d$'’\[]))"));
        return re;
    }

protected:
    void highlightBlock(const QString &text) override
    {
        const SpellChecker &checker = SpellChecker::italian();
        if (!checker.isValid())
            return;
        QTextCharFormat wrong;
        wrong.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        wrong.setUnderlineColor(Qt::red);
        for (auto it = words().globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!checker.isCorrect(m.captured()))
                setFormat(int(m.capturedStart()), int(m.capturedLength()), wrong);
        }
    }
};

namespace
{

// The edit's context menu is the editor's own (Italian entries, spelling suggestions).
class SpellTextEdit : public QTextEdit
{
public:
    explicit SpellTextEdit(RichTextEditor *owner) : QTextEdit(owner), owner_(owner) {}
    bool spelling = true;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        std::unique_ptr<QMenu> menu(owner_->createContextMenu(event->pos()));
        menu->exec(event->globalPos());
    }

private:
    RichTextEditor *owner_;
};

QToolButton *makeButton(QWidget *bar, const QString &name, const QString &text, const QString &tip,
                        const QString &icon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setIcon(QIcon::fromTheme(icon));
    b->setToolButtonStyle(b->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the edit keeps the focus and its selection
    bar->layout()->addWidget(b);
    return b;
}

} // namespace

RichTextEditor::RichTextEditor(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("FormatBar"));
    auto *barLayout = new QHBoxLayout(bar_);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(1);
    edit_ = new SpellTextEdit(this);
    edit_->setObjectName(QStringLiteral("cxDBRichEditTESTO"));
    edit_->setAcceptRichText(true);
    layout->addWidget(bar_);
    layout->addWidget(edit_, 1);

    struct StyleButton {
        const char *name, *text, *tip, *icon;
        int style;
    } styles[] = {
        {"cxButtonBOLD", "G", "Grassetto", "format-text-bold", Bold},
        {"cxButtonITALIC", "C", "Corsivo", "format-text-italic", Italic},
        {"cxButtonUNDERLINE", "S", "Sottolineato", "format-text-underline", Underline},
    };
    for (const StyleButton &s : styles) {
        QToolButton *b = makeButton(bar_, QLatin1String(s.name), QLatin1String(s.text), QLatin1String(s.tip),
                                    QLatin1String(s.icon));
        b->setCheckable(true);
        QFont f = b->font();
        f.setBold(s.style == Bold);
        f.setItalic(s.style == Italic);
        f.setUnderline(s.style == Underline);
        b->setFont(f);
        // The button's state after the click says whether the style is added or removed:
        // down before the click removes it. Other styles of the selection stay as they are.
        connect(b, &QToolButton::clicked, this,
                [this, style = s.style](bool checked) { setSelectionStyle(style, checked); });
    }
    struct AlignButton {
        const char *name, *text, *tip, *icon;
        Qt::Alignment align;
    } aligns[] = {
        {"cxButtonLEFT", "Sx", "Allinea a sinistra", "format-justify-left", Qt::AlignLeft},
        {"cxButtonCENTER", "Ce", "Centra", "format-justify-center", Qt::AlignHCenter},
        {"cxButtonRIGHT", "Dx", "Allinea a destra", "format-justify-right", Qt::AlignRight},
    };
    for (const AlignButton &a : aligns) {
        QToolButton *b = makeButton(bar_, QLatin1String(a.name), QLatin1String(a.text), QLatin1String(a.tip),
                                    QLatin1String(a.icon));
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, align = a.align] { setParagraphAlignment(align); });
    }
    QToolButton *colour = makeButton(bar_, QStringLiteral("cxButtonCOLORE"), QStringLiteral("Colore"),
                                     QStringLiteral("Colore del testo"), QStringLiteral("format-text-color"));
    colourMenu_ = new QMenu(colour);
    colour->setMenu(colourMenu_);
    colour->setPopupMode(QToolButton::InstantPopup);
    QToolButton *undo = makeButton(bar_, QStringLiteral("cxButtonANNULLA"), QStringLiteral("Annulla"),
                                   QStringLiteral("Annulla"), QStringLiteral("edit-undo"));
    QToolButton *redo = makeButton(bar_, QStringLiteral("cxButtonRIPRISTINA"), QStringLiteral("Ripristina"),
                                   QStringLiteral("Ripristina"), QStringLiteral("edit-redo"));
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(undo, &QToolButton::clicked, edit_, &QTextEdit::undo);
    connect(redo, &QToolButton::clicked, edit_, &QTextEdit::redo);
    connect(edit_, &QTextEdit::undoAvailable, undo, &QWidget::setEnabled);
    connect(edit_, &QTextEdit::redoAvailable, redo, &QWidget::setEnabled);
    QToolButton *vars =
        makeButton(bar_, QStringLiteral("cxButtonVARIABILI"), QStringLiteral("Elenco variabili"),
                   QStringLiteral("Inserisci una variabile"), QString());
    variablesMenu_ = new QMenu(vars);
    vars->setMenu(variablesMenu_);
    vars->setPopupMode(QToolButton::InstantPopup);
    vars->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barLayout->addStretch(1);

    setColourEntries(standardColours());
    spell_ = new SpellHighlighter(edit_->document());

    // Shortcuts of the context menu that the edit has no binding for.
    auto *plainPaste = new QAction(edit_);
    plainPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    plainPaste->setShortcutContext(Qt::WidgetShortcut);
    connect(plainPaste, &QAction::triggered, this, &RichTextEditor::pasteAsPlainText);
    edit_->addAction(plainPaste);
    auto *selectAll = new QAction(edit_);
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, edit_, &QTextEdit::selectAll);
    edit_->addAction(selectAll);

    connect(edit_, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::updateFormatBar);
    connect(edit_, &QTextEdit::selectionChanged, this, &RichTextEditor::updateFormatBar);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::updateFormatBar);
    updateFormatBar();
}

QToolButton *RichTextEditor::button(const QString &name) const
{
    return bar_->findChild<QToolButton *>(name);
}

void RichTextEditor::setColourEntries(const QList<ColourEntry> &entries)
{
    colourMenu_->clear();
    for (const ColourEntry &e : entries) {
        QPixmap swatch(16, 16);
        swatch.fill(e.colour);
        QAction *a = colourMenu_->addAction(QIcon(swatch), e.caption);
        a->setData(e.colour);
        connect(a, &QAction::triggered, this, [this, c = e.colour] { setSelectionColour(c); });
    }
}

QList<RichTextEditor::ColourEntry> RichTextEditor::standardColours()
{
    return {{QStringLiteral("Nero"), QColor(0, 0, 0)},
            {QStringLiteral("Marrone"), QColor(128, 0, 0)},
            {QStringLiteral("Verde"), QColor(0, 128, 0)},
            {QStringLiteral("Verde oliva"), QColor(128, 128, 0)},
            {QStringLiteral("Blu scuro"), QColor(0, 0, 128)},
            {QStringLiteral("Viola"), QColor(128, 0, 128)},
            {QStringLiteral("Verde azzuro"), QColor(0, 128, 128)},
            {QStringLiteral("Grigio"), QColor(128, 128, 128)},
            {QStringLiteral("Argento"), QColor(192, 192, 192)},
            {QStringLiteral("Rosso"), QColor(255, 0, 0)},
            {QStringLiteral("Verde limone"), QColor(0, 255, 0)},
            {QStringLiteral("Giallo"), QColor(255, 255, 0)},
            {QStringLiteral("Blu"), QColor(0, 0, 255)},
            {QStringLiteral("Fucsia"), QColor(255, 0, 255)},
            {QStringLiteral("Celeste"), QColor(0, 255, 255)},
            {QStringLiteral("Bianco"), QColor(255, 255, 255)}};
}

void RichTextEditor::setAlignmentButtonsVisible(bool visible)
{
    for (const char *name : {"cxButtonLEFT", "cxButtonCENTER", "cxButtonRIGHT"})
        button(QLatin1String(name))->setVisible(visible);
}

void RichTextEditor::setExtendedEditor(std::function<void()> open)
{
    openExtended_ = std::move(open);
    if (!openExtended_) {
        delete extended_;
        extended_ = nullptr;
        return;
    }
    if (extended_)
        return;
    extended_ = new QToolButton(bar_);
    extended_->setObjectName(QStringLiteral("btnEditorEsteso"));
    extended_->setText(QStringLiteral("Visualizza editor esteso"));
    extended_->setToolTip(QStringLiteral("Apre il testo in una finestra più grande"));
    extended_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    extended_->setAutoRaise(true);
    extended_->setFocusPolicy(Qt::NoFocus);
    extended_->setEnabled(!isReadOnly());
    // After the stretch: at the right end of the bar.
    bar_->layout()->addWidget(extended_);
    connect(extended_, &QToolButton::clicked, this, [this] {
        if (openExtended_)
            openExtended_();
    });
}

void RichTextEditor::setReadOnly(bool on)
{
    edit_->setReadOnly(on);
    for (QToolButton *b : bar_->findChildren<QToolButton *>())
        b->setEnabled(!on);
    if (!on) {
        button(QStringLiteral("cxButtonANNULLA"))->setEnabled(edit_->document()->isUndoAvailable());
        button(QStringLiteral("cxButtonRIPRISTINA"))->setEnabled(edit_->document()->isRedoAvailable());
    }
}

bool RichTextEditor::isReadOnly() const
{
    return edit_->isReadOnly();
}

QMenu *RichTextEditor::createContextMenu(const QPoint &pos)
{
    auto *menu = new QMenu(this);
    QTextCursor word = edit_->cursorForPosition(pos);
    word.select(QTextCursor::WordUnderCursor);
    const QString text = word.selectedText();
    const SpellChecker &checker = SpellChecker::italian();
    if (static_cast<SpellTextEdit *>(edit_)->spelling && !text.isEmpty() &&
        SpellHighlighter::words().match(text).capturedLength() == text.size() && !checker.isCorrect(text)) {
        const QStringList suggestions = checker.suggestions(text);
        for (const QString &s : suggestions) {
            connect(menu->addAction(s), &QAction::triggered, this, [word, s]() mutable {
                QTextCursor at(word);
                at.setPosition(word.selectionStart() + 1);
                const QTextCharFormat fmt = at.charFormat();
                word.insertText(s, fmt);
            });
        }
        if (suggestions.isEmpty())
            menu->addAction(QStringLiteral("(nessun suggerimento)"))->setEnabled(false);
        menu->addSeparator();
    }
    const bool scrivibile = !isReadOnly();
    menu->addAction(QStringLiteral("Annulla"), QKeySequence::Undo, edit_, &QTextEdit::undo)
        ->setEnabled(scrivibile && edit_->document()->isUndoAvailable());
    menu->addSeparator();
    const bool selection = edit_->textCursor().hasSelection();
    menu->addAction(QStringLiteral("Taglia"), QKeySequence::Cut, edit_, &QTextEdit::cut)
        ->setEnabled(scrivibile && selection);
    menu->addAction(QStringLiteral("Copia"), QKeySequence::Copy, edit_, &QTextEdit::copy)
        ->setEnabled(selection);
    const bool paste = edit_->canPaste();
    menu->addAction(QStringLiteral("Incolla"), QKeySequence::Paste, edit_, &QTextEdit::paste)
        ->setEnabled(paste);
    menu->addAction(QStringLiteral("Incolla come testo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V),
                    this, &RichTextEditor::pasteAsPlainText)
        ->setEnabled(paste);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Seleziona tutto"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A), edit_,
                    &QTextEdit::selectAll);
    if (openExtended_) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("Visualizza editor ..."), this, [this] {
                if (openExtended_)
                    openExtended_();
            })->setEnabled(!isReadOnly());
    }
    return menu;
}

void RichTextEditor::pasteAsPlainText()
{
    if (isReadOnly())
        return;
    // Only the clipboard's text, in the format of the place it goes to.
    edit_->textCursor().insertText(QApplication::clipboard()->text());
}

void RichTextEditor::setVariables(const QList<VariableEntry> &entries)
{
    variablesMenu_->clear();
    for (const VariableEntry &v : entries) {
        if (v.section) {
            variablesMenu_->addSection(v.caption);
            continue;
        }
        QAction *a = variablesMenu_->addAction(v.caption);
        a->setToolTip(v.description);
        a->setStatusTip(v.description);
        connect(a, &QAction::triggered, this, [this, c = v.caption] { insertVariable(c); });
    }
    variablesMenu_->setToolTipsVisible(true);
}

bool RichTextEditor::setRtf(const QByteArray &rtf, QString *error)
{
    QTextDocument doc;
    if (!readRtf(rtf, doc, error))
        return false;
    edit_->document()->clear();
    QTextCursor c(edit_->document());
    c.insertFragment(QTextDocumentFragment(&doc));
    edit_->document()->clearUndoRedoStacks();
    edit_->document()->setModified(false);
    edit_->moveCursor(QTextCursor::Start);
    return true;
}

QByteArray RichTextEditor::rtf() const
{
    return writeRtf(*edit_->document());
}

void RichTextEditor::setSpellChecking(bool on)
{
    static_cast<SpellTextEdit *>(edit_)->spelling = on;
    spell_->setDocument(on ? edit_->document() : nullptr);
}

void RichTextEditor::setSelectionStyle(int style, bool on)
{
    if (isReadOnly())
        return;
    QTextCharFormat f;
    if (style & Bold)
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    if (style & Italic)
        f.setFontItalic(on);
    if (style & Underline)
        f.setFontUnderline(on);
    edit_->mergeCurrentCharFormat(f);
    updateFormatBar();
}

void RichTextEditor::setParagraphAlignment(Qt::Alignment alignment)
{
    if (isReadOnly())
        return;
    edit_->setAlignment(alignment);
    updateFormatBar();
}

void RichTextEditor::setSelectionColour(const QColor &colour)
{
    if (isReadOnly())
        return;
    QTextCharFormat f;
    f.setForeground(colour);
    edit_->mergeCurrentCharFormat(f);
}

void RichTextEditor::insertVariable(const QString &caption)
{
    if (isReadOnly())
        return;
    edit_->textCursor().insertText(caption);
    edit_->setFocus();
}

void RichTextEditor::updateFormatBar()
{
    const QTextCharFormat f = edit_->currentCharFormat();
    button(QStringLiteral("cxButtonBOLD"))->setChecked(f.fontWeight() >= QFont::DemiBold);
    button(QStringLiteral("cxButtonITALIC"))->setChecked(f.fontItalic());
    button(QStringLiteral("cxButtonUNDERLINE"))->setChecked(f.fontUnderline());
    const Qt::Alignment a = edit_->alignment() & Qt::AlignHorizontal_Mask;
    button(QStringLiteral("cxButtonCENTER"))->setChecked(a & Qt::AlignHCenter);
    button(QStringLiteral("cxButtonRIGHT"))->setChecked(bool(a & Qt::AlignRight) && !(a & Qt::AlignHCenter));
    button(QStringLiteral("cxButtonLEFT"))
        ->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight)) || bool(a & Qt::AlignLeft));
}

} // namespace qv
