#include "platform/ui/richtexteditor.h"

#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/spellchecker.h"
#include "store/messaggi.h"
#include "store/variabilipopup.h"

#include <QActionGroup>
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
    // markers, words with digits and single letters are left alone.
    static const QRegularExpression &words()
    {
        static const QRegularExpression re(
            QStringLiteral(R"((?<![\p{L}\d$'’])(?:\p{L}+['’])?\p{L}{2,}(?![\p{L}\d$'’]))"));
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
            if (!checker.isCorrect(QString(m.captured()).replace(u'\u2019', u'\'')))
                setFormat(int(m.capturedStart()), int(m.capturedLength()), wrong);
        }
    }
};

namespace
{

// The edit offers the dictionary's suggestions for a misspelt word on its context menu.
class SpellTextEdit : public QTextEdit
{
public:
    using QTextEdit::QTextEdit;
    bool spelling = true;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
        QTextCursor word = cursorForPosition(event->pos());
        word.select(QTextCursor::WordUnderCursor);
        const QString text = word.selectedText();
        const SpellChecker &checker = SpellChecker::italian();
        if (spelling && !text.isEmpty() &&
            SpellHighlighter::words().match(text).capturedLength() == text.size() &&
            !checker.isCorrect(text)) {
            QAction *first = menu->actions().value(0);
            const QStringList suggestions = checker.suggestions(text);
            for (const QString &s : suggestions) {
                QAction *a = new QAction(s, menu.get());
                connect(a, &QAction::triggered, this, [word, s]() mutable {
                    QTextCursor at(word);
                    at.setPosition(word.selectionStart() + 1);
                    const QTextCharFormat fmt = at.charFormat();
                    word.insertText(s, fmt);
                });
                menu->insertAction(first, a);
            }
            if (suggestions.isEmpty()) {
                QAction *none = new QAction(QStringLiteral("(nessun suggerimento)"), menu.get());
                none->setEnabled(false);
                menu->insertAction(first, none);
            }
            menu->insertSeparator(first);
        }
        menu->exec(event->globalPos());
    }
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
    QToolButton *vars = makeButton(bar_, QStringLiteral("cxButtonVARIABILI"), QStringLiteral("Variabili"),
                                   QStringLiteral("Inserisci una variabile"), QString());
    variablesMenu_ = new QMenu(vars);
    vars->setMenu(variablesMenu_);
    vars->setPopupMode(QToolButton::InstantPopup);
    vars->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barLayout->addStretch(1);

    setColourEntries({{QStringLiteral("Nero"), Qt::black},
                      {QStringLiteral("Rosso"), Qt::red},
                      {QStringLiteral("Blu"), Qt::blue},
                      {QStringLiteral("Verde"), QColor(0, 128, 0)}});
    spell_ = new SpellHighlighter(edit_->document());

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

void RichTextEditor::populateVariables(const QString &kind, const QString &tableFolder,
                                       const QString &praticaFolder)
{
    variablesMenu_->clear();
    QString error;
    for (const VoceMenuVariabili &v : VociMenuVariabili(kind, tableFolder, praticaFolder, &error)) {
        if (v.separatore) {
            variablesMenu_->addSection(v.caption);
            continue;
        }
        QAction *a = variablesMenu_->addAction(v.caption);
        a->setToolTip(v.descrizione);
        a->setStatusTip(v.descrizione);
        connect(a, &QAction::triggered, this, [this, c = v.caption] { insertVariable(c); });
    }
    variablesMenu_->setToolTipsVisible(true);
    if (!error.isEmpty())
        MostraErrore(error);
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
    edit_->setAlignment(alignment);
    updateFormatBar();
}

void RichTextEditor::setSelectionColour(const QColor &colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    edit_->mergeCurrentCharFormat(f);
}

void RichTextEditor::insertVariable(const QString &caption)
{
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
