#pragma once
// .xlsx workbooks on libxlsxwriter: cells addressed by sheet, row and column (from 0), with
// the formatting the program's worksheets use. The file is written whole to a temporary name
// beside the destination and moved into place by save().
#include <QColor>
#include <QHash>
#include <QString>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace qv
{

struct CellStyle {
    enum HAlign { HGeneral, HLeft, HCenter, HRight, HFill, HJustify };
    enum VAlign { VTop, VCenter, VBottom, VJustify };
    enum FontStyle { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };

    HAlign halign = HGeneral;
    VAlign valign = VBottom;
    QColor fontColour;     // invalid: the default
    double fontSize = 0;   // 0: the default
    int fontStyle = 0;     // FontStyle bits
    QColor background;     // invalid: none
    QString numberFormat;  // a format code; empty: builtinFormat
    int builtinFormat = 0; // Excel's built-in number formats (0 General, 1 "0", 4 "#,##0.00", ...)
    // Border styles in the spreadsheet's numbering: 0 none, 1 thin, 2 medium, 3 dashed, 4 dotted,
    // 5 thick, 6 double, 7 hair, up to 13.
    int top = 0, bottom = 0, left = 0, right = 0;
    bool wrap = false;

    QString key() const;
};

class Spreadsheet
{
public:
    explicit Spreadsheet(const QString &path);
    ~Spreadsheet(); // without save() nothing is left on disk
    Spreadsheet(const Spreadsheet &) = delete;
    Spreadsheet &operator=(const Spreadsheet &) = delete;

    bool isOpen() const { return wb_ != nullptr; }
    const QString &errorString() const { return error_; }

    void setString(int sheet, int row, int col, const QString &text, const CellStyle &style = {});
    void setNumber(int sheet, int row, int col, double value, const CellStyle &style = {});
    void setBlank(int sheet, int row, int col, const CellStyle &style);
    void merge(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, const CellStyle &style = {});
    void setColumnWidth(int sheet, int col, double characters);
    void setColumnWidthPixels(int sheet, int col, int pixels);
    void setRowHeight(int sheet, int row, double points);
    void setRowHeightPixels(int sheet, int row, int pixels);
    // The caption of a sheet; given before anything is written on it (afterwards it stays
    // "FoglioN"). Names are cut to the 31 characters a sheet name may have.
    void setSheetName(int sheet, const QString &name);

    // False with an Italian message in *error when the file cannot be written.
    bool save(QString *error = nullptr);

private:
    QString path_, tmpPath_, error_;
    lxw_workbook *wb_ = nullptr;
    std::vector<lxw_worksheet *> sheets_;
    QHash<QString, lxw_format *> formats_;
    QHash<int, QString> names_;

    lxw_worksheet *sheet(int index);
    lxw_format *format(const CellStyle &style);
};

} // namespace qv
