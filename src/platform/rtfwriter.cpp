#include "platform/rtfwriter.h"

#include "platform/windows1252.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace qv
{

namespace
{

qint64 pxToTwips(qreal px)
{
    return qRound64(px * 15.0);
}

void appendEscaped(QByteArray &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n') {
            out += "\\line ";
        } else if (u == QChar::Nbsp) {
            out += "\\~";
        } else if (u == '\r' || u == QChar::ObjectReplacementCharacter) {
            continue;
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u < 0x20) {
            continue;
        } else if (const int b = toWindows1252(c); b >= 0) {
            out += QByteArray("\\'") + QByteArray::number(b, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument &doc) : doc_(doc) {}
    QByteArray run();

private:
    const QTextDocument &doc_;
    QStringList fonts_;
    QList<QRgb> colours_;
    QByteArray body_;

    QString familyOf(const QTextCharFormat &f) const
    {
        const QStringList fam = f.fontFamilies().toStringList();
        if (!fam.isEmpty() && !fam.first().isEmpty())
            return fam.first();
        return doc_.defaultFont().family();
    }
    int fontIndex(const QString &family)
    {
        int i = int(fonts_.indexOf(family));
        if (i < 0) {
            fonts_.append(family);
            i = int(fonts_.size()) - 1;
        }
        return i;
    }
    // Index in the colour table; entry 0 is "automatic".
    int colourIndex(const QColor &c)
    {
        const QRgb rgb = c.rgb();
        int i = int(colours_.indexOf(rgb));
        if (i < 0) {
            colours_.append(rgb);
            i = int(colours_.size()) - 1;
        }
        return i + 1;
    }
    void frame(QTextFrame *f, bool inTable);
    void table(QTextTable *t);
    void block(const QTextBlock &b, bool inTable);
};

void Writer::block(const QTextBlock &b, bool inTable)
{
    const QTextBlockFormat bf = b.blockFormat();
    body_ += "\\pard";
    if (inTable)
        body_ += "\\intbl";
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        body_ += "\\pagebb";
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        body_ += "\\qc";
    else if (a & Qt::AlignRight)
        body_ += "\\qr";
    else if (a & Qt::AlignJustify)
        body_ += "\\qj";
    auto length = [&](const char *word, qreal px) {
        if (const qint64 tw = pxToTwips(px); tw != 0)
            body_ += QByteArray("\\") + word + QByteArray::number(tw);
    };
    length("li", bf.leftMargin());
    length("ri", bf.rightMargin());
    length("fi", bf.textIndent());
    length("sb", bf.topMargin());
    length("sa", bf.bottomMargin());
    for (const QTextOption::Tab &t : bf.tabPositions()) {
        if (t.type == QTextOption::RightTab)
            body_ += "\\tqr";
        else if (t.type == QTextOption::CenterTab)
            body_ += "\\tqc";
        body_ += "\\tx" + QByteArray::number(pxToTwips(t.position));
    }
    body_ += ' ';
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat f = frag.charFormat();
        body_ += "\\plain\\f" + QByteArray::number(fontIndex(familyOf(f)));
        qreal pt = f.fontPointSize();
        if (pt <= 0)
            pt = doc_.defaultFont().pointSizeF() > 0 ? doc_.defaultFont().pointSizeF() : 12;
        body_ += "\\fs" + QByteArray::number(qMax(1, qRound(pt * 2)));
        if (f.fontWeight() >= QFont::DemiBold)
            body_ += "\\b";
        if (f.fontItalic())
            body_ += "\\i";
        if (f.fontUnderline())
            body_ += "\\ul";
        if (f.fontStrikeOut())
            body_ += "\\strike";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            body_ += "\\cf" + QByteArray::number(colourIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            body_ += "\\highlight" + QByteArray::number(colourIndex(f.background().color()));
        body_ += ' ';
        appendEscaped(body_, frag.text());
    }
}

void Writer::table(QTextTable *t)
{
    const QTextTableFormat tf = t->format();
    const int cols = t->columns();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    // Without fixed widths the columns share the width of an A4 page within 2 cm margins.
    constexpr qint64 kTextWidth = 9638;
    for (int r = 0; r < t->rows(); ++r) {
        body_ += "\\trowd\\trgaph70";
        qint64 edge = 0;
        for (int c = 0; c < cols; ++c) {
            if (tf.border() > 0)
                body_ += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                         "\\clbrdrr\\brdrs\\brdrw10";
            if (widths.size() == cols && widths[c].type() == QTextLength::FixedLength)
                edge += qMax<qint64>(1, pxToTwips(widths[c].rawValue()));
            else
                edge += kTextWidth / cols;
            body_ += "\\cellx" + QByteArray::number(edge);
        }
        body_ += '\n';
        for (int c = 0; c < cols; ++c) {
            const QTextTableCell cell = t->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                bool first = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextBlock b = it.currentBlock(); b.isValid()) {
                        if (!first)
                            body_ += "\\par\n";
                        block(b, true);
                        first = false;
                    }
                }
            } else {
                body_ += "\\pard\\intbl ";
            }
            body_ += "\\cell\n";
        }
        body_ += "\\row\n";
    }
}

void Writer::frame(QTextFrame *f, bool inTable)
{
    for (auto it = f->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *t = qobject_cast<QTextTable *>(child))
                table(t);
            else
                frame(child, inTable);
        } else if (QTextBlock b = it.currentBlock(); b.isValid()) {
            block(b, inTable);
            body_ += "\\par\n";
        }
    }
}

QByteArray Writer::run()
{
    frame(doc_.rootFrame(), false);
    if (fonts_.isEmpty())
        fonts_.append(doc_.defaultFont().family());
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040{\\fonttbl";
    for (int i = 0; i < fonts_.size(); ++i) {
        QString name = fonts_[i];
        name.remove(u';');
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        appendEscaped(out, name);
        out += ";}";
    }
    out += "}\n";
    if (!colours_.isEmpty()) {
        out += "{\\colortbl ;";
        for (QRgb c : colours_)
            out += "\\red" + QByteArray::number(qRed(c)) + "\\green" + QByteArray::number(qGreen(c)) +
                   "\\blue" + QByteArray::number(qBlue(c)) + ';';
        out += "}\n";
    }
    if (const QSizeF page = doc_.pageSize(); page.isValid() && page.width() > 0 && page.height() > 0) {
        // Paper and margins of a document laid out for print (pixels at 96 dpi, as everywhere).
        const QByteArray m = QByteArray::number(pxToTwips(doc_.documentMargin()));
        out += "\\paperw" + QByteArray::number(pxToTwips(page.width())) + "\\paperh" +
               QByteArray::number(pxToTwips(page.height())) + "\\margl" + m + "\\margr" + m + "\\margt" + m +
               "\\margb" + m + '\n';
    }
    out += "\\viewkind4\\uc1\n";
    out += body_;
    out += "}\n";
    return out;
}

} // namespace

QByteArray rtfEscape(const QString &text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

QByteArray writeRtf(const QTextDocument &doc)
{
    return Writer(doc).run();
}

} // namespace qv
