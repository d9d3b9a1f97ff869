#pragma once
// Output helpers shared by the printed reports and the worksheets: a text fitted into a report
// column, one formatted spreadsheet cell, and the RTF and spreadsheet exports of a report.
#include <QColor>
#include <QString>

namespace qv
{

class Report;
class Spreadsheet;

// Prints text into the column x1..x2 (mm) on baseline y; alignment 1 left, 2 centre, 3 right.
// With shrink the font is reduced a point at a time, never below 1 pt, until the text fits;
// otherwise with cut the text is shortened to fit and ends with " ...". The report's font is
// as before afterwards.
void StampaTestoInColonna(Report &report, const QString &text, int alignment, double x1, double x2, double y,
                          bool shrink, bool cut);

// Writes one cell and advances col by one (also over a merged area). Alignments are the
// spreadsheet's (CellStyle::HAlign, CellStyle::VAlign); fontStyle holds CellStyle::FontStyle
// bits; an invalid or black font colour and an invalid or white background leave the defaults.
// formatCode: 100 integer, 101 "#,#0.0", 102 two decimals with thousands, 103 "#,###0.000",
// 104 "#,####0.0000", any other the built-in number format of that number (0 General). Under
// a number format, texts that are Italian numbers ("1.234,50") are written as numbers.
// Borders use the spreadsheet's style numbers, 0 none.
void ScriviCellaFoglio(Spreadsheet &sheet, int sheetIndex, const QString &text, int row, int &col, int halign,
                       int valign, const QColor &fontColour, double fontSize, int fontStyle,
                       const QColor &background, int formatCode, int top, int bottom, int left, int right,
                       bool merge, int extraCols, int extraRows, int mergeBorder, bool wordWrap);

// The report as RTF into fileName with its last four characters replaced by ".RTF". Returns the
// path written, or an empty string with an Italian message in *error.
QString EsportaReportRtf(const Report &report, const QString &fileName, QString *error = nullptr);
// The same as a spreadsheet: ".XLSX" in place of the last four characters (the old binary
// .XLS has no maintained writer). One row per report line, one column per text position.
QString EsportaReportXls(const Report &report, const QString &fileName, QString *error = nullptr);

} // namespace qv
