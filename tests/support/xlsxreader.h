#pragma once
// Reads back what the spreadsheet layer wrote: the cells of one sheet of an .xlsx (a ZIP of
// XML parts), its merged areas and the number formats of its cells.
#include <QMap>
#include <QString>
#include <QStringList>

namespace qvtest
{

struct XlsxCell {
    QString value; // text, or the number as written
    bool number = false;
    int style = 0; // index into the cell formats
};

struct XlsxSheet {
    bool ok = false;
    QMap<QString, XlsxCell> cells; // "B3" -> cell
    QStringList merges;            // "B2:E2"
    QStringList numberFormats;     // per cell format: its number format code or built-in id
    QStringList sheetNames;
    QMap<int, double> rowHeights;   // row number from 1 -> height in points, where one is set
    QMap<int, double> columnWidths; // column number from 1 -> width in characters, where one is set
    QString cell(const QString &ref) const { return cells.value(ref).value; }
};

XlsxSheet readXlsx(const QString &path, int sheet = 1);

} // namespace qvtest
