#include "platform/rtfreader.h"

#include "platform/windows1252.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>
#include <algorithm>
#include <memory>
#include <vector>

namespace qv
{

namespace
{

// Deep enough for anything an editor writes, shallow enough that hostile input cannot
// exhaust the state stack.
constexpr int kMaxDepth = 200;
constexpr int kMaxWordLength = 32;
constexpr int kMaxColumns = 64;

// Lengths in RTF are twips; QTextDocument lays out in pixels at 96 dpi.
qreal twipsToPx(qint64 twips)
{
    return twips / 15.0;
}

enum class Dest { Text, Skip, FontTable, ColorTable };

struct CharProps {
    bool bold = false, italic = false, underline = false, strike = false;
    int halfPoints = 24;
    int font = -1;
    int colour = 0;    // colour-table index, 0 = automatic
    int highlight = 0; // colour-table index, 0 = none
    bool operator==(const CharProps &) const = default;
};

struct ParaProps {
    Qt::Alignment align = Qt::AlignLeft;
    qint64 left = 0, right = 0, first = 0, before = 0, after = 0;
    QList<QTextOption::Tab> tabs;
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    bool inTable = false;
    bool pageBreakBefore = false;
};

struct State {
    Dest dest = Dest::Text;
    CharProps ch;
    ParaProps para;
    int uc = 1;
};

// Where text goes: the document itself or the cell being read.
struct Sink {
    QTextCursor cursor;
    bool pendingBreak = false; // a \par was read; the next paragraph starts with the next text
    bool touched = false;
};

enum Word {
    W_None,
    W_Rtf,
    W_FontTable,
    W_ColorTable,
    W_SkipDest,
    W_Fldrslt,
    W_B,
    W_I,
    W_Ul,
    W_UlNone,
    W_Strike,
    W_Fs,
    W_F,
    W_Deff,
    W_Cf,
    W_Highlight,
    W_Cb,
    W_Plain,
    W_Pard,
    W_Par,
    W_Line,
    W_Tab,
    W_Ql,
    W_Qc,
    W_Qr,
    W_Qj,
    W_Li,
    W_Ri,
    W_Fi,
    W_Sb,
    W_Sa,
    W_Tx,
    W_Tqr,
    W_Tqc,
    W_Red,
    W_Green,
    W_Blue,
    W_U,
    W_Uc,
    W_Bin,
    W_Intbl,
    W_Cell,
    W_Row,
    W_Trowd,
    W_Cellx,
    W_Border,
    W_PageBreakBefore,
    W_Char, // a word that stands for one character
};

struct WordInfo {
    Word word;
    char16_t ch = 0;
};

const QHash<QByteArray, WordInfo> &wordTable()
{
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t;
        t.insert("rtf", {W_Rtf});
        t.insert("fonttbl", {W_FontTable});
        t.insert("colortbl", {W_ColorTable});
        for (const char *d : {"stylesheet",
                              "info",
                              "pict",
                              "object",
                              "objdata",
                              "header",
                              "headerl",
                              "headerr",
                              "headerf",
                              "footer",
                              "footerl",
                              "footerr",
                              "footerf",
                              "footnote",
                              "fldinst",
                              "xe",
                              "tc",
                              "txe",
                              "rxe",
                              "annotation",
                              "atnid",
                              "atnauthor",
                              "nonshppict",
                              "shp",
                              "shpinst",
                              "shppict",
                              "themedata",
                              "colorschememapping",
                              "datastore",
                              "latentstyles",
                              "listtable",
                              "listoverridetable",
                              "revtbl",
                              "rsidtbl",
                              "generator",
                              "filetbl",
                              "pgdsctbl",
                              "xmlnstbl",
                              "bkmkstart",
                              "bkmkend",
                              "pn",
                              "pntxta",
                              "pntxtb",
                              "userprops",
                              "docvar",
                              "template",
                              "comment",
                              "title",
                              "subject",
                              "operator",
                              "keywords",
                              "company",
                              "author",
                              "do",
                              "nesttableprops",
                              "result",
                              "fldtype"})
            t.insert(d, {W_SkipDest});
        t.insert("fldrslt", {W_Fldrslt});
        t.insert("b", {W_B});
        t.insert("i", {W_I});
        for (const char *u : {"ul", "uld", "uldash", "uldashd", "uldashdd", "uldb", "ulhwave", "ulldash",
                              "ulth", "ulthd", "ulthdash", "ulw", "ulwave"})
            t.insert(u, {W_Ul});
        t.insert("ulnone", {W_UlNone});
        t.insert("strike", {W_Strike});
        t.insert("striked", {W_Strike});
        t.insert("fs", {W_Fs});
        t.insert("f", {W_F});
        t.insert("deff", {W_Deff});
        t.insert("cf", {W_Cf});
        t.insert("highlight", {W_Highlight});
        t.insert("cb", {W_Cb});
        t.insert("chcbpat", {W_Cb});
        t.insert("plain", {W_Plain});
        t.insert("pard", {W_Pard});
        t.insert("par", {W_Par});
        t.insert("sect", {W_Par});
        t.insert("page", {W_Par});
        t.insert("pagebb", {W_PageBreakBefore});
        t.insert("line", {W_Line});
        t.insert("tab", {W_Tab});
        t.insert("ql", {W_Ql});
        t.insert("qc", {W_Qc});
        t.insert("qr", {W_Qr});
        t.insert("qj", {W_Qj});
        t.insert("li", {W_Li});
        t.insert("ri", {W_Ri});
        t.insert("fi", {W_Fi});
        t.insert("sb", {W_Sb});
        t.insert("sa", {W_Sa});
        t.insert("tx", {W_Tx});
        t.insert("tqr", {W_Tqr});
        t.insert("tqc", {W_Tqc});
        t.insert("red", {W_Red});
        t.insert("green", {W_Green});
        t.insert("blue", {W_Blue});
        t.insert("u", {W_U});
        t.insert("uc", {W_Uc});
        t.insert("bin", {W_Bin});
        t.insert("intbl", {W_Intbl});
        t.insert("cell", {W_Cell});
        // Tables inside cells are flattened into their cell.
        t.insert("nestcell", {W_Tab});
        t.insert("nestrow", {W_Line});
        t.insert("row", {W_Row});
        t.insert("trowd", {W_Trowd});
        t.insert("cellx", {W_Cellx});
        for (const char *b : {"clbrdrt", "clbrdrb", "clbrdrl", "clbrdrr", "trbrdrt", "trbrdrb", "trbrdrl",
                              "trbrdrr", "trbrdrh", "trbrdrv"})
            t.insert(b, {W_Border});
        t.insert("emdash", {W_Char, 0x2014});
        t.insert("endash", {W_Char, 0x2013});
        t.insert("bullet", {W_Char, 0x2022});
        t.insert("lquote", {W_Char, 0x2018});
        t.insert("rquote", {W_Char, 0x2019});
        t.insert("ldblquote", {W_Char, 0x201C});
        t.insert("rdblquote", {W_Char, 0x201D});
        t.insert("emspace", {W_Char, 0x2003});
        t.insert("enspace", {W_Char, 0x2002});
        t.insert("qmspace", {W_Char, 0x2005});
        return t;
    }();
    return table;
}

class Reader
{
public:
    Reader(const QByteArray &in, QTextDocument &doc) : in_(in), doc_(doc)
    {
        main_.cursor = QTextCursor(&doc_);
    }

    bool run(QString *error);

private:
    const QByteArray &in_;
    qsizetype pos_ = 0;
    QTextDocument &doc_;
    std::vector<State> stack_;
    State st_;
    int deff_ = 0;
    QHash<int, QString> fonts_;
    int fontIndex_ = -1;
    QString fontName_;
    QList<QColor> colours_;
    int red_ = 0, green_ = 0, blue_ = 0;
    bool colourSet_ = false;
    int skipFallback_ = 0; // characters still to skip after a \u
    bool groupStart_ = false;

    Sink main_;
    std::unique_ptr<QTextDocument> cellDoc_;
    Sink cell_;
    std::vector<QTextDocumentFragment> rowCells_;
    std::vector<qint64> cellEdges_;
    bool rowBorders_ = false;
    QTextTable *table_ = nullptr;

    QString text_;
    CharProps textProps_;

    void fail(QString *error, const QString &msg)
    {
        if (error)
            *error = msg;
    }
    Sink &sink() { return cellDoc_ ? cell_ : main_; }

    void controlWord(const QByteArray &word, bool hasParam, qint64 param);
    void addChar(QChar c);
    void flushText();
    void paragraphEnd();
    void beginText();
    void startCellIfNeeded();
    void endCell();
    void endRow();
    void leaveTable();
    QTextCharFormat charFormat(const CharProps &p) const;
    QTextBlockFormat blockFormat() const;
};

QTextCharFormat Reader::charFormat(const CharProps &p) const
{
    QTextCharFormat f;
    f.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(p.italic);
    f.setFontUnderline(p.underline);
    f.setFontStrikeOut(p.strike);
    f.setFontPointSize(p.halfPoints > 0 ? p.halfPoints / 2.0 : 12.0);
    const int font = p.font >= 0 ? p.font : deff_;
    if (const auto it = fonts_.constFind(font); it != fonts_.constEnd() && !it->isEmpty())
        f.setFontFamilies({*it});
    if (p.colour > 0 && p.colour < colours_.size() && colours_[p.colour].isValid())
        f.setForeground(colours_[p.colour]);
    if (p.highlight > 0 && p.highlight < colours_.size() && colours_[p.highlight].isValid())
        f.setBackground(colours_[p.highlight]);
    return f;
}

QTextBlockFormat Reader::blockFormat() const
{
    const ParaProps &p = st_.para;
    QTextBlockFormat f;
    f.setAlignment(p.align);
    f.setLeftMargin(twipsToPx(p.left));
    f.setRightMargin(twipsToPx(p.right));
    f.setTextIndent(twipsToPx(p.first));
    f.setTopMargin(twipsToPx(p.before));
    f.setBottomMargin(twipsToPx(p.after));
    if (!p.tabs.isEmpty())
        f.setTabPositions(p.tabs);
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return f;
}

void Reader::startCellIfNeeded()
{
    if (cellDoc_)
        return;
    cellDoc_ = std::make_unique<QTextDocument>();
    cellDoc_->setUndoRedoEnabled(false);
    cell_ = Sink();
    cell_.cursor = QTextCursor(cellDoc_.get());
    // Inside an edit block the cursor does not lay the text out after every insertion.
    cell_.cursor.beginEditBlock();
}

void Reader::beginText()
{
    if (st_.para.inTable)
        startCellIfNeeded();
    else if (table_ || !rowCells_.empty())
        leaveTable();
    Sink &s = sink();
    if (s.pendingBreak) {
        s.cursor.insertBlock();
        s.pendingBreak = false;
    }
    s.touched = true;
}

void Reader::flushText()
{
    if (text_.isEmpty())
        return;
    const QString t = std::exchange(text_, QString());
    beginText();
    sink().cursor.insertText(t, charFormat(textProps_));
}

void Reader::addChar(QChar c)
{
    if (st_.dest == Dest::FontTable) {
        if (c == u';') {
            if (fontIndex_ >= 0 && !fonts_.contains(fontIndex_))
                fonts_.insert(fontIndex_, fontName_.trimmed());
            fontName_.clear();
        } else if (fontName_.size() < 256) {
            fontName_ += c;
        }
        return;
    }
    if (st_.dest == Dest::ColorTable) {
        if (c == u';') {
            colours_.append(colourSet_ ? QColor(red_, green_, blue_) : QColor());
            red_ = green_ = blue_ = 0;
            colourSet_ = false;
        }
        return;
    }
    if (st_.dest != Dest::Text)
        return;
    if (!text_.isEmpty() && !(textProps_ == st_.ch))
        flushText();
    if (text_.isEmpty())
        textProps_ = st_.ch;
    text_ += c;
}

void Reader::paragraphEnd()
{
    flushText();
    if (st_.para.inTable)
        startCellIfNeeded();
    else if (table_ || !rowCells_.empty())
        leaveTable();
    Sink &s = sink();
    if (s.pendingBreak)
        s.cursor.insertBlock();
    s.cursor.setBlockFormat(blockFormat());
    s.pendingBreak = true;
    s.touched = true;
}

void Reader::endCell()
{
    flushText();
    if (cellDoc_) {
        if (!cell_.pendingBreak)
            cell_.cursor.setBlockFormat(blockFormat());
        cell_.cursor.endEditBlock();
        rowCells_.emplace_back(cellDoc_.get());
        cellDoc_.reset();
    } else {
        rowCells_.emplace_back();
    }
    cell_ = Sink();
}

void Reader::endRow()
{
    flushText();
    if (cellDoc_ && cell_.touched)
        endCell();
    cellDoc_.reset();
    if (rowCells_.empty())
        return;
    const int n = int(rowCells_.size());
    if (!table_) {
        QTextTableFormat tf;
        tf.setBorder(rowBorders_ ? 1 : 0);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        if (int(cellEdges_.size()) == n) {
            QList<QTextLength> widths;
            qint64 prev = 0;
            for (qint64 e : cellEdges_) {
                widths.append(QTextLength(QTextLength::FixedLength, twipsToPx(qMax<qint64>(e - prev, 1))));
                prev = e;
            }
            tf.setColumnWidthConstraints(widths);
        }
        main_.pendingBreak = false;
        table_ = main_.cursor.insertTable(1, n, tf);
    } else {
        table_->appendRows(1);
        if (table_->columns() < n)
            table_->appendColumns(n - table_->columns());
    }
    const int row = table_->rows() - 1;
    for (int c = 0; c < n; ++c) {
        if (rowCells_[c].isEmpty())
            continue;
        QTextCursor cc = table_->cellAt(row, c).firstCursorPosition();
        cc.insertFragment(rowCells_[c]);
    }
    rowCells_.clear();
    main_.cursor = table_->lastCursorPosition();
    main_.cursor.movePosition(QTextCursor::NextBlock);
    main_.pendingBreak = false;
    main_.touched = true;
}

void Reader::leaveTable()
{
    // Cells without a closing \row still keep their text.
    if (!rowCells_.empty() || cellDoc_) {
        ParaProps saved = st_.para;
        st_.para.inTable = true;
        endRow();
        st_.para = saved;
    }
    table_ = nullptr;
}

void Reader::controlWord(const QByteArray &word, bool hasParam, qint64 param)
{
    if (skipFallback_ > 0) {
        --skipFallback_;
        return;
    }
    const auto it = wordTable().constFind(word);
    if (it == wordTable().constEnd()) {
        // An unknown destination marked ignorable is skipped whole; other unknown words
        // are formatting we do not keep.
        return;
    }
    if (it->word != W_Char && it->word != W_U && it->word != W_Tab && it->word != W_Line)
        flushText();
    const int p = int(std::clamp<qint64>(param, -1000000, 1000000));
    const bool on = !hasParam || param != 0;
    CharProps &ch = st_.ch;
    ParaProps &pa = st_.para;
    switch (it->word) {
    case W_FontTable:
        st_.dest = Dest::FontTable;
        break;
    case W_ColorTable:
        st_.dest = Dest::ColorTable;
        break;
    case W_SkipDest:
        st_.dest = Dest::Skip;
        break;
    case W_Fldrslt:
        if (st_.dest != Dest::Skip)
            st_.dest = Dest::Text;
        break;
    case W_B:
        ch.bold = on;
        break;
    case W_I:
        ch.italic = on;
        break;
    case W_Ul:
        ch.underline = on;
        break;
    case W_UlNone:
        ch.underline = false;
        break;
    case W_Strike:
        ch.strike = on;
        break;
    case W_Fs:
        ch.halfPoints = hasParam && p > 0 && p <= 3276 ? p : 24;
        break;
    case W_F:
        if (st_.dest == Dest::FontTable) {
            fontIndex_ = p;
            fontName_.clear();
        } else {
            ch.font = p;
        }
        break;
    case W_Deff:
        deff_ = p;
        break;
    case W_Cf:
        ch.colour = p;
        break;
    case W_Highlight:
    case W_Cb:
        ch.highlight = p;
        break;
    case W_Plain:
        ch = CharProps();
        break;
    case W_Pard:
        pa = ParaProps();
        break;
    case W_Par:
        if (st_.dest == Dest::Text)
            paragraphEnd();
        break;
    case W_Line:
        addChar(QChar::LineSeparator);
        break;
    case W_Tab:
        addChar(u'\t');
        break;
    case W_Ql:
        pa.align = Qt::AlignLeft;
        break;
    case W_Qc:
        pa.align = Qt::AlignHCenter;
        break;
    case W_Qr:
        pa.align = Qt::AlignRight;
        break;
    case W_Qj:
        pa.align = Qt::AlignJustify;
        break;
    case W_Li:
        pa.left = p;
        break;
    case W_Ri:
        pa.right = p;
        break;
    case W_Fi:
        pa.first = p;
        break;
    case W_Sb:
        pa.before = p;
        break;
    case W_Sa:
        pa.after = p;
        break;
    case W_Tx:
        if (pa.tabs.size() < 64)
            pa.tabs.append(QTextOption::Tab(twipsToPx(p), pa.nextTabType));
        pa.nextTabType = QTextOption::LeftTab;
        break;
    case W_Tqr:
        pa.nextTabType = QTextOption::RightTab;
        break;
    case W_Tqc:
        pa.nextTabType = QTextOption::CenterTab;
        break;
    case W_Red:
        red_ = qBound(0, p, 255);
        colourSet_ = true;
        break;
    case W_Green:
        green_ = qBound(0, p, 255);
        colourSet_ = true;
        break;
    case W_Blue:
        blue_ = qBound(0, p, 255);
        colourSet_ = true;
        break;
    case W_U: {
        // A signed 16-bit code unit; the next \uc characters are the fallback for old readers.
        const int unit = int(param < 0 ? param + 65536 : param) & 0xFFFF;
        addChar(QChar(char16_t(unit)));
        skipFallback_ = st_.uc;
        break;
    }
    case W_Uc:
        st_.uc = qBound(0, p, 16);
        break;
    case W_Bin:
        break; // handled by the scanner
    case W_Intbl:
        pa.inTable = true;
        break;
    case W_PageBreakBefore:
        pa.pageBreakBefore = true;
        break;
    case W_Cell:
        if (st_.dest != Dest::Text)
            break;
        if (rowCells_.size() + 1 >= size_t(kMaxColumns))
            addChar(u'\t'); // more cells than any editor makes: the rest share the last one
        else
            endCell();
        break;
    case W_Row:
        if (st_.dest == Dest::Text)
            endRow();
        break;
    case W_Trowd:
        cellEdges_.clear();
        rowBorders_ = false;
        break;
    case W_Cellx:
        if (cellEdges_.size() < 64)
            cellEdges_.push_back(param);
        break;
    case W_Border:
        rowBorders_ = true;
        break;
    case W_Char:
        addChar(QChar(it->ch));
        break;
    case W_Rtf:
    case W_None:
        break;
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool Reader::run(QString *error)
{
    const qsizetype n = in_.size();
    const char *d = in_.constData();
    while (pos_ < n) {
        const char c = d[pos_];
        if (c == '{') {
            ++pos_;
            if (stack_.size() >= size_t(kMaxDepth)) {
                fail(error, QStringLiteral("Il testo RTF è danneggiato: troppi livelli di gruppi annidati."));
                return false;
            }
            stack_.push_back(st_);
            groupStart_ = true;
            skipFallback_ = 0;
            continue;
        }
        if (c == '}') {
            ++pos_;
            groupStart_ = false;
            skipFallback_ = 0;
            if (st_.dest == Dest::FontTable && fontIndex_ >= 0 && !fontName_.trimmed().isEmpty() &&
                !fonts_.contains(fontIndex_))
                fonts_.insert(fontIndex_, fontName_.trimmed());
            if (st_.dest == Dest::FontTable)
                fontName_.clear();
            if (stack_.empty())
                break; // a stray closing brace before any group
            if (!(stack_.back().ch == st_.ch) || stack_.back().dest != st_.dest)
                flushText();
            st_ = stack_.back();
            stack_.pop_back();
            if (stack_.empty())
                break; // the end of the document; what follows is not part of it
            continue;
        }
        if (c == '\\') {
            ++pos_;
            if (pos_ >= n)
                break;
            const char s = d[pos_];
            const bool atGroupStart = std::exchange(groupStart_, false);
            if ((s >= 'a' && s <= 'z') || (s >= 'A' && s <= 'Z')) {
                const qsizetype start = pos_;
                while (pos_ < n && ((d[pos_] >= 'a' && d[pos_] <= 'z') || (d[pos_] >= 'A' && d[pos_] <= 'Z')))
                    ++pos_;
                // Longer words are none we know; they are consumed whole all the same.
                const QByteArray word(d + start, qMin<qsizetype>(pos_ - start, kMaxWordLength + 1));
                bool hasParam = false;
                bool negative = false;
                qint64 param = 0;
                if (pos_ < n && d[pos_] == '-') {
                    negative = true;
                    ++pos_;
                }
                int digits = 0;
                while (pos_ < n && d[pos_] >= '0' && d[pos_] <= '9') {
                    if (digits < 12)
                        param = param * 10 + (d[pos_] - '0');
                    ++digits;
                    ++pos_;
                }
                hasParam = digits > 0;
                if (negative)
                    param = -param;
                if (pos_ < n && d[pos_] == ' ')
                    ++pos_;
                if (word == "bin") {
                    // Raw bytes: skipped, never read as RTF.
                    if (param < 0 || param > n - pos_) {
                        fail(error, QStringLiteral("Il testo RTF è danneggiato: dati binari oltre la fine."));
                        return false;
                    }
                    pos_ += param;
                    continue;
                }
                if (st_.dest == Dest::Skip)
                    continue;
                controlWord(word, hasParam, param);
                continue;
            }
            ++pos_;
            if (st_.dest == Dest::Skip)
                continue;
            switch (s) {
            case '*':
                if (atGroupStart) {
                    flushText();
                    st_.dest = Dest::Skip;
                }
                break;
            case '\'': {
                const int h = pos_ + 1 < n ? hexValue(d[pos_]) : -1;
                const int l = pos_ + 1 < n ? hexValue(d[pos_ + 1]) : -1;
                if (h >= 0 && l >= 0) {
                    pos_ += 2;
                    if (skipFallback_ > 0)
                        --skipFallback_;
                    else
                        addChar(fromWindows1252(uchar(h * 16 + l)));
                }
                break;
            }
            case '~':
                addChar(QChar::Nbsp);
                break;
            case '_':
                addChar(u'-');
                break;
            case '-':
                break; // optional hyphen
            case '\n':
            case '\r':
                if (st_.dest == Dest::Text)
                    paragraphEnd();
                break;
            default:
                if (skipFallback_ > 0)
                    --skipFallback_;
                else if (s == '\\' || s == '{' || s == '}')
                    addChar(QChar(char16_t(uchar(s))));
                break;
            }
            continue;
        }
        ++pos_;
        groupStart_ = false;
        if (c == '\r' || c == '\n' || st_.dest == Dest::Skip)
            continue;
        if (skipFallback_ > 0) {
            --skipFallback_;
            continue;
        }
        const uchar b = uchar(c);
        if (b < 0x20 && b != '\t')
            continue;
        addChar(b == '\t' ? QChar(u'\t') : fromWindows1252(b));
    }
    flushText();
    if (table_ || !rowCells_.empty() || cellDoc_)
        leaveTable();
    if (!main_.pendingBreak)
        main_.cursor.setBlockFormat(blockFormat());
    return true;
}

} // namespace

bool looksLikeRtf(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool readRtf(const QByteArray &rtf, QTextDocument &doc, QString *error)
{
    doc.clear();
    if (!looksLikeRtf(rtf)) {
        doc.setPlainText(decodeWindows1252(rtf).remove(u'\r'));
        return true;
    }
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    bool ok;
    {
        // One edit block for the whole reading: without it every insertion lays the growing
        // paragraph out again, which makes long paragraphs quadratic.
        QTextCursor block(&doc);
        block.beginEditBlock();
        ok = Reader(rtf, doc).run(error);
        block.endEditBlock();
    }
    if (!ok)
        doc.clear();
    doc.setUndoRedoEnabled(undo);
    return ok;
}

} // namespace qv
