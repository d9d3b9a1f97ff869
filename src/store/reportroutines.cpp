#include "store/reportroutines.h"

#include "platform/report.h"
#include "platform/spreadsheet.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>

namespace qv
{

namespace
{

// "1.234,56", "-12", "0,5": Italian numbers as the reports print them.
bool parseItalianNumber(const QString &text, double *value, int *decimals)
{
    static const QRegularExpression re(QStringLiteral(R"(^-?(\d{1,3}(\.\d{3})+|\d+)(,(\d+))?$)"));
    const QString t = text.trimmed();
    const QRegularExpressionMatch m = re.match(t);
    if (!m.hasMatch())
        return false;
    // Codes with leading zeros ("00123") stay texts.
    const QString whole = m.captured(1);
    if (whole.size() > 1 && whole.startsWith(u'0'))
        return false;
    bool ok = false;
    *value = QString(t).remove(u'.').replace(u',', u'.').toDouble(&ok);
    *decimals = int(m.captured(4).size());
    return ok;
}

QString withExtension(const QString &fileName, const QString &extension)
{
    return (fileName.size() >= 4 ? fileName.chopped(4) : fileName) + extension;
}

} // namespace

void StampaTestoInColonna(Report &report, const QString &text, int alignment, double x1, double x2, double y,
                          bool shrink, bool cut)
{
    const double w = x2 - x1;
    if (w <= 0)
        return;
    const Report::Font saved = report.font();
    if (shrink) {
        bool reduced = false;
        while (report.textWidth(text) + 0.8 > w && report.font().pointSize > 1) {
            report.setFontSize(std::max(1.0, report.font().pointSize - 1));
            reduced = true;
        }
        const double v = report.textWidth(text) + (reduced ? 0.8 : 0.0);
        const double x = alignment == 2 ? (x1 + x2 - v) / 2 : alignment == 3 ? x2 - v : x1;
        report.text(x, y, text, Report::Align::Left);
        report.setFont(saved);
        return;
    }
    QString shown = text;
    if (cut) {
        bool removed = false;
        while (!shown.isEmpty() && report.textWidth(shown) + 2 > w) {
            shown.chop(1);
            removed = true;
        }
        if (removed)
            shown = shown.left(std::max<qsizetype>(0, shown.size() - 4)) + QStringLiteral(" ...");
    }
    if (alignment == 2)
        report.text(x1 + w / 2, y, shown, Report::Align::Center);
    else if (alignment == 3)
        report.text(x2, y, shown, Report::Align::Right);
    else
        report.text(x1, y, shown, Report::Align::Left);
}

void ScriviCellaFoglio(Spreadsheet &sheet, int sheetIndex, const QString &text, int row, int &col, int halign,
                       int valign, const QColor &fontColour, double fontSize, int fontStyle,
                       const QColor &background, int formatCode, int top, int bottom, int left, int right,
                       bool merge, int extraCols, int extraRows, int mergeBorder, bool wordWrap)
{
    const bool merged = merge && (extraCols > 0 || extraRows > 0);
    CellStyle style;
    style.halign = CellStyle::HAlign(std::clamp(halign, 0, int(CellStyle::HJustify)));
    style.valign = CellStyle::VAlign(std::clamp(valign, 0, int(CellStyle::VJustify)));
    if (fontColour.isValid() && fontColour.rgb() != QColor(Qt::black).rgb())
        style.fontColour = fontColour;
    style.fontSize = fontSize;
    style.fontStyle = fontStyle;
    if (background.isValid() && background.rgb() != QColor(Qt::white).rgb())
        style.background = background;
    switch (formatCode) {
    case 100:
        style.builtinFormat = 1;
        break;
    case 101:
        style.numberFormat = QStringLiteral("#,#0.0");
        break;
    case 102:
        style.builtinFormat = 4;
        break;
    case 103:
        style.numberFormat = QStringLiteral("#,###0.000");
        break;
    case 104:
        style.numberFormat = QStringLiteral("#,####0.0000");
        break;
    default:
        style.builtinFormat = formatCode;
        break;
    }
    if (!merged) {
        style.top = top;
        style.bottom = bottom;
        style.left = left;
        style.right = right;
    }
    style.wrap = wordWrap;

    if (merged) {
        sheet.merge(sheetIndex, row, col, row + extraRows, col + extraCols, style);
        if (mergeBorder != 0) {
            CellStyle edge;
            edge.top = edge.bottom = edge.left = edge.right = mergeBorder;
            if (extraCols > 0)
                for (int c = col + 1; c <= col + extraCols; ++c)
                    sheet.setBlank(sheetIndex, row, c, edge);
            if (extraRows > 0)
                for (int r = row + 1; r <= row + extraRows; ++r)
                    sheet.setBlank(sheetIndex, r, col, edge);
            style.top = style.bottom = style.left = style.right = mergeBorder;
        }
    }
    double number = 0;
    int decimals = 0;
    const bool numeric =
        (!style.numberFormat.isEmpty() || (style.builtinFormat != 0 && style.builtinFormat != 49)) &&
        parseItalianNumber(text, &number, &decimals);
    if (numeric)
        sheet.setNumber(sheetIndex, row, col, number, style);
    else
        sheet.setString(sheetIndex, row, col, text, style);
    ++col;
}

QString EsportaReportRtf(const Report &report, const QString &fileName, QString *error)
{
    const QString path = withExtension(fileName, QStringLiteral(".RTF"));
    return report.saveRtf(path, error) ? path : QString();
}

QString EsportaReportXls(const Report &report, const QString &fileName, QString *error)
{
    const QString path = withExtension(fileName, QStringLiteral(".XLSX"));
    // One column per distinct text position (alignment and anchor to the half millimetre),
    // in the order of the positions across the page.
    using Anchor = std::pair<int, int>; // anchor in half millimetres, alignment
    std::map<Anchor, int> columns;
    for (int page = 1; page <= report.pageCount(); ++page)
        for (const auto &line : report.textLines(page, false))
            for (const Report::Text &t : line)
                columns.emplace(Anchor{int(std::lround(t.x * 2)), int(t.align)}, 0);
    int next = 0;
    for (auto &[anchor, index] : columns)
        index = next++;

    Spreadsheet sheet(path);
    std::vector<qsizetype> widths(size_t(std::max(next, 1)), 8);
    auto style = [](const Report::Text &t) {
        CellStyle s;
        s.halign = t.align == Report::Align::Left     ? CellStyle::HLeft
                   : t.align == Report::Align::Center ? CellStyle::HCenter
                                                      : CellStyle::HRight;
        s.fontSize = t.font.pointSize;
        s.fontStyle = (t.font.bold ? CellStyle::Bold : 0) | (t.font.italic ? CellStyle::Italic : 0) |
                      (t.font.underline ? CellStyle::Underline : 0);
        if (t.font.colour.isValid() && t.font.colour.rgb() != QColor(Qt::black).rgb())
            s.fontColour = t.font.colour;
        return s;
    };
    int row = 0;
    CellStyle head;
    head.fontStyle = CellStyle::Bold;
    sheet.setString(0, row, 0, report.title(), head);
    if (!report.letterhead().isEmpty()) {
        CellStyle right;
        right.halign = CellStyle::HRight;
        sheet.setString(0, row, std::max(1, next - 1), report.letterhead(), right);
    }
    row += 2;
    for (int page = 1; page <= report.pageCount(); ++page) {
        for (const auto &line : report.textLines(page, false)) {
            for (const Report::Text &t : line) {
                const int col = columns.at(Anchor{int(std::lround(t.x * 2)), int(t.align)});
                CellStyle s = style(t);
                double number = 0;
                int decimals = 0;
                if (parseItalianNumber(t.text, &number, &decimals)) {
                    // Plain integers (years, tax codes) are shown without grouping.
                    s.numberFormat = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0')
                                     : t.text.contains(u'.') ? QStringLiteral("#,##0")
                                                             : QStringLiteral("0");
                    sheet.setNumber(0, row, col, number, s);
                } else {
                    sheet.setString(0, row, col, t.text, s);
                }
                widths[size_t(col)] = std::max(widths[size_t(col)], t.text.size() + 2);
            }
            ++row;
        }
    }
    for (int c = 0; c < next; ++c)
        sheet.setColumnWidth(0, c, double(std::min<qsizetype>(widths[size_t(c)], 60)));
    return sheet.save(error) ? path : QString();
}

} // namespace qv
