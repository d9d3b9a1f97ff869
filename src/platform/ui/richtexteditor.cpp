#include "platform/ui/richtexteditor.h"

#include "platform/packetfile.h"
#include "platform/rtfreader.h"
#include "platform/rtfwriter.h"
#include "platform/spellchecker.h"
#include "store/menuvariabili.h"
#include "store/settaggi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QSaveFile>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv
{

namespace
{

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

// Loading the Italian dictionary takes a while: one checker serves every editor.
std::shared_ptr<SpellChecker> sharedChecker()
{
    static std::weak_ptr<SpellChecker> shared;
    std::shared_ptr<SpellChecker> c = shared.lock();
    if (!c) {
        c = std::make_shared<SpellChecker>();
        shared = c;
    }
    return c;
}

class SpellHighlighter : public QSyntaxHighlighter
{
public:
    SpellHighlighter(QTextDocument *doc, const SpellChecker *checker)
        : QSyntaxHighlighter(doc), checker_(checker)
    {
        misspelt_.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        misspelt_.setUnderlineColor(Qt::red);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        for (const WordSpan &w : wordsToCheck(text))
            if (!checker_->isCorrect(text.mid(w.start, w.length)))
                setFormat(w.start, w.length, misspelt_);
    }

private:
    const SpellChecker *checker_;
    QTextCharFormat misspelt_;
};

bool setError(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QList<WordSpan> wordsToCheck(const QString &text)
{
    QList<WordSpan> words;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('$')) {
            // A variable token such as $DATI-IMMOBILE$ is written on purpose.
            int j = i + 1;
            while (j < n && (text.at(j).isLetterOrNumber() || text.at(j) == QLatin1Char('-')))
                ++j;
            i = (j < n && text.at(j) == QLatin1Char('$') && j > i + 1) ? j + 1 : j;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            ++i;
            continue;
        }
        const int start = i;
        bool digits = false;
        while (i < n) {
            const QChar d = text.at(i);
            if (d.isLetterOrNumber()) {
                digits = digits || d.isDigit();
                ++i;
            } else if (isApostrophe(d) && i + 1 < n && text.at(i + 1).isLetter()) {
                ++i;
            } else {
                break;
            }
        }
        if (!digits)
            words.append({start, i - start});
    }
    return words;
}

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
    layout->addWidget(bar_);

    edit_ = new QTextEdit(this);
    edit_->setObjectName(QStringLiteral("cxDBRichEditTESTO"));
    edit_->setAcceptRichText(true);
    edit_->installEventFilter(this);
    edit_->viewport()->installEventFilter(this);
    layout->addWidget(edit_, 1);

    bold_ = addButton("cxButtonBOLD", QStringLiteral("G"), QStringLiteral("Grassetto"), true);
    italic_ = addButton("cxButtonITALIC", QStringLiteral("C"), QStringLiteral("Corsivo"), true);
    underline_ = addButton("cxButtonUNDERLINE", QStringLiteral("S"), QStringLiteral("Sottolineato"), true);
    QFont f = bold_->font();
    f.setBold(true);
    bold_->setFont(f);
    f.setBold(false);
    f.setItalic(true);
    italic_->setFont(f);
    f.setItalic(false);
    f.setUnderline(true);
    underline_->setFont(f);
    // A checkable button's new state tells what the click wants: down adds the style, up
    // removes it; the other styles of the selection stay as they are.
    connect(bold_, &QToolButton::clicked, this, [this](bool on) { applyStyle(0, on); });
    connect(italic_, &QToolButton::clicked, this, [this](bool on) { applyStyle(1, on); });
    connect(underline_, &QToolButton::clicked, this, [this](bool on) { applyStyle(2, on); });
    barLayout->addSpacing(6);

    left_ = addButton("cxButtonLEFT", QStringLiteral("Sx"), QStringLiteral("Allinea a sinistra"), true);
    centre_ = addButton("cxButtonCENTER", QStringLiteral("Centro"), QStringLiteral("Centra"), true);
    right_ = addButton("cxButtonRIGHT", QStringLiteral("Dx"), QStringLiteral("Allinea a destra"), true);
    connect(left_, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignLeft); });
    connect(centre_, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignHCenter); });
    connect(right_, &QToolButton::clicked, this, [this] { applyAlignment(Qt::AlignRight); });
    barLayout->addSpacing(6);

    QToolButton *colours =
        addButton("cxButtonCOLORI", QStringLiteral("Colore"), QStringLiteral("Colore del testo"), false);
    auto *colourMenu = new QMenu(colours);
    colourMenu->setObjectName(QStringLiteral("PopupMenuCOLORI"));
    for (const auto &[caption, colour] : textColours()) {
        QPixmap swatch(14, 14);
        swatch.fill(colour);
        QAction *a = colourMenu->addAction(QIcon(swatch), caption);
        a->setData(colour);
        const QColor c = colour;
        connect(a, &QAction::triggered, this, [this, c] { applyColour(c); });
    }
    colours->setMenu(colourMenu);
    colours->setPopupMode(QToolButton::InstantPopup);
    barLayout->addSpacing(6);

    undo_ = addButton("cxButtonANNULLA", QStringLiteral("Annulla"), QStringLiteral("Annulla"), false);
    redo_ =
        addButton("cxButtonRIPRISTINA", QStringLiteral("Ripristina"), QStringLiteral("Ripristina"), false);
    undo_->setEnabled(false);
    redo_->setEnabled(false);
    connect(undo_, &QToolButton::clicked, edit_, &QTextEdit::undo);
    connect(redo_, &QToolButton::clicked, edit_, &QTextEdit::redo);
    connect(edit_, &QTextEdit::undoAvailable, undo_, &QWidget::setEnabled);
    connect(edit_, &QTextEdit::redoAvailable, redo_, &QWidget::setEnabled);
    barLayout->addSpacing(6);

    variables_ = addButton("cxButtonVARIABILI", QStringLiteral("Elenco variabili"),
                           QStringLiteral("Inserisce una variabile nel testo"), false);
    variablesMenu_ = new QMenu(variables_);
    variablesMenu_->setObjectName(QStringLiteral("PopupMenuVARIABILI"));
    variablesMenu_->setToolTipsVisible(true);
    variables_->setMenu(variablesMenu_);
    variables_->setPopupMode(QToolButton::InstantPopup);
    barLayout->addStretch(1);

    connect(edit_, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::updateFormatBar);
    connect(edit_, &QTextEdit::selectionChanged, this, &RichTextEditor::updateFormatBar);
    connect(edit_, &QTextEdit::currentCharFormatChanged, this, &RichTextEditor::updateFormatBar);
    connect(edit_, &QTextEdit::textChanged, this, &RichTextEditor::changed);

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

    setSpellChecker(sharedChecker());
    updateFormatBar();
}

RichTextEditor::~RichTextEditor() = default;

QList<std::pair<QString, QColor>> RichTextEditor::textColours()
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

QToolButton *RichTextEditor::addButton(const char *name, const QString &text, const QString &tip,
                                       bool checkable)
{
    auto *b = new QToolButton(bar_);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus); // the selection must stay in the text while the bar is used
    bar_->layout()->addWidget(b);
    return b;
}

void RichTextEditor::applyStyle(int which, bool on)
{
    QTextCharFormat f;
    if (which == 0)
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (which == 1)
        f.setFontItalic(on);
    else
        f.setFontUnderline(on);
    edit_->mergeCurrentCharFormat(f);
    updateFormatBar();
}

void RichTextEditor::applyAlignment(Qt::Alignment a)
{
    edit_->setAlignment(a);
    updateFormatBar();
}

void RichTextEditor::applyColour(const QColor &c)
{
    QTextCharFormat f;
    f.setForeground(c);
    edit_->mergeCurrentCharFormat(f);
}

void RichTextEditor::updateFormatBar()
{
    const QTextCharFormat f = edit_->currentCharFormat();
    bold_->setChecked(f.fontWeight() >= QFont::Bold);
    italic_->setChecked(f.fontItalic());
    underline_->setChecked(f.fontUnderline());
    const Qt::Alignment a = edit_->alignment() & Qt::AlignHorizontal_Mask;
    centre_->setChecked(a == Qt::AlignHCenter);
    right_->setChecked(a == Qt::AlignRight);
    left_->setChecked(!(a & (Qt::AlignHCenter | Qt::AlignRight | Qt::AlignJustify)));
}

void RichTextEditor::setAlignmentButtonsVisible(bool visible)
{
    left_->setVisible(visible);
    centre_->setVisible(visible);
    right_->setVisible(visible);
}

bool RichTextEditor::setRtf(const QByteArray &rtf, QString *error)
{
    const QSignalBlocker block(edit_);
    const bool ok = readRtf(rtf, *edit_->document(), error);
    edit_->document()->clearUndoRedoStacks();
    edit_->document()->setModified(false);
    edit_->moveCursor(QTextCursor::Start);
    undo_->setEnabled(false);
    redo_->setEnabled(false);
    updateFormatBar();
    return ok;
}

QByteArray RichTextEditor::rtf() const
{
    return writeRtf(*edit_->document());
}

bool RichTextEditor::loadFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return setError(
            error, QStringLiteral("Impossibile aprire il file \"%1\".").arg(QDir::toNativeSeparators(path)));
    QString why;
    if (!setRtf(f.readAll(), &why))
        return setError(error, QStringLiteral("Il file \"%1\" non è un testo leggibile: %2")
                                   .arg(QDir::toNativeSeparators(path), why));
    return true;
}

bool RichTextEditor::saveFile(const QString &path, QString *error) const
{
    QSaveFile f(path);
    const QByteArray bytes = rtf();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return setError(error,
                        QStringLiteral("Impossibile salvare il file \"%1\". Verificare i permessi e lo "
                                       "spazio libero sul disco.")
                            .arg(QDir::toNativeSeparators(path)));
    edit_->document()->setModified(false);
    return true;
}

bool RichTextEditor::PopolaMenuVariabili(const QString &tipo, const QString &praticaFolder, QString *error)
{
    variablesMenu_->clear();
    QList<VoceMenuVariabili> voci;
    try {
        voci = VociMenuVariabili(tipo, cSystemPath, praticaFolder);
    } catch (const PacketError &e) {
        return setError(error, e.message());
    }
    for (const VoceMenuVariabili &v : voci) {
        if (v.separatore) {
            variablesMenu_->addSection(v.titolo);
            continue;
        }
        QString caption = v.titolo;
        QAction *a = variablesMenu_->addAction(caption.replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setData(v.titolo);
        a->setToolTip(v.descrizione);
        const QString text = v.titolo;
        connect(a, &QAction::triggered, this, [this, text] { insertVariable(text); });
    }
    return true;
}

void RichTextEditor::insertVariable(const QString &text)
{
    edit_->textCursor().insertText(text);
    edit_->setFocus();
}

void RichTextEditor::setSpellChecker(std::shared_ptr<SpellChecker> checker)
{
    delete highlighter_;
    highlighter_ = nullptr;
    checker_ = std::move(checker);
    if (checker_ && checker_->isEnabled())
        highlighter_ = new SpellHighlighter(edit_->document(), checker_.get());
}

void RichTextEditor::pasteAsPlainText()
{
    // Only the text of the clipboard, in the format of the place it goes to.
    edit_->textCursor().insertText(QApplication::clipboard()->text());
}

QMenu *RichTextEditor::createContextMenu(const QPoint &pos)
{
    auto *menu = new QMenu(this);
    QTextCursor at = edit_->cursorForPosition(pos);
    if (checker_ && checker_->isEnabled()) {
        const QTextBlock block = at.block();
        const int offset = at.position() - block.position();
        for (const WordSpan &w : wordsToCheck(block.text())) {
            if (offset < w.start || offset > w.start + w.length)
                continue;
            const QString word = block.text().mid(w.start, w.length);
            if (checker_->isCorrect(word))
                break;
            const QStringList hints = checker_->suggestions(word);
            for (const QString &s : hints.mid(0, 8)) {
                QAction *a = menu->addAction(s);
                const int start = block.position() + w.start, length = w.length;
                connect(a, &QAction::triggered, this, [this, start, length, s] {
                    QTextCursor c(edit_->document());
                    c.setPosition(start);
                    c.setPosition(start + length, QTextCursor::KeepAnchor);
                    c.insertText(s);
                });
            }
            if (hints.isEmpty())
                menu->addAction(QStringLiteral("(nessun suggerimento)"))->setEnabled(false);
            menu->addSeparator();
            break;
        }
    }
    QAction *a = menu->addAction(QStringLiteral("Annulla"), QKeySequence::Undo, edit_, &QTextEdit::undo);
    a->setEnabled(edit_->document()->isUndoAvailable());
    menu->addSeparator();
    const bool selection = edit_->textCursor().hasSelection();
    menu->addAction(QStringLiteral("Taglia"), QKeySequence::Cut, edit_, &QTextEdit::cut)
        ->setEnabled(selection);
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
    return menu;
}

bool RichTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ContextMenu && (watched == edit_ || watched == edit_->viewport())) {
        auto *e = static_cast<QContextMenuEvent *>(event);
        const QPoint pos = watched == edit_ ? edit_->viewport()->mapFrom(edit_, e->pos()) : e->pos();
        QMenu *menu = createContextMenu(pos);
        menu->exec(e->globalPos());
        delete menu;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qv
