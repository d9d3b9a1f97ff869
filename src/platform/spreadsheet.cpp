#include "platform/spreadsheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace qv
{

namespace
{

lxw_color_t rgb(const QColor &c)
{
    return lxw_color_t(c.rgb() & 0xFFFFFF);
}

// The spreadsheet's limits; cells outside them are a programming error, refused quietly by
// libxlsxwriter, so they are clamped out here as well.
bool validCell(int row, int col)
{
    return row >= 0 && row < 1048576 && col >= 0 && col < 16384;
}

QString failure(const QString &path, const QString &why)
{
    return QStringLiteral("Impossibile scrivere il file \"%1\": %2").arg(QDir::toNativeSeparators(path), why);
}

} // namespace

QString CellStyle::key() const
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12|%13")
        .arg(halign)
        .arg(valign)
        .arg(fontColour.isValid() ? fontColour.name() : QString())
        .arg(fontSize)
        .arg(fontStyle)
        .arg(background.isValid() ? background.name() : QString())
        .arg(numberFormat)
        .arg(builtinFormat)
        .arg(top)
        .arg(bottom)
        .arg(left)
        .arg(right)
        .arg(wrap);
}

Spreadsheet::Spreadsheet(const QString &path) : path_(path)
{
    const QFileInfo info(path);
    tmpPath_ = info.absoluteDir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(info.fileName())
            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
    if (!info.absoluteDir().exists()) {
        error_ = failure(path_, QStringLiteral("la cartella non esiste"));
        return;
    }
    lxw_workbook_options options = {};
    const QByteArray tmpDir = QFile::encodeName(info.absolutePath());
    options.tmpdir = const_cast<char *>(tmpDir.constData());
    const QByteArray name = QFile::encodeName(tmpPath_);
    wb_ = workbook_new_opt(name.constData(), &options);
    if (!wb_)
        error_ = failure(path_, QStringLiteral("memoria insufficiente"));
}

Spreadsheet::~Spreadsheet()
{
    if (wb_) {
        workbook_close(wb_);
        QFile::remove(tmpPath_);
    }
}

lxw_worksheet *Spreadsheet::sheet(int index)
{
    if (!wb_ || index < 0 || index > 255)
        return nullptr;
    while (int(sheets_.size()) <= index) {
        const int n = int(sheets_.size());
        const QByteArray name = names_.value(n, QStringLiteral("Foglio%1").arg(n + 1)).toUtf8();
        sheets_.push_back(workbook_add_worksheet(wb_, name.constData()));
    }
    return sheets_[size_t(index)];
}

lxw_format *Spreadsheet::format(const CellStyle &s)
{
    if (!wb_)
        return nullptr;
    const QString k = s.key();
    if (lxw_format *f = formats_.value(k))
        return f;
    lxw_format *f = workbook_add_format(wb_);
    static const uint8_t horizontal[] = {LXW_ALIGN_NONE,  LXW_ALIGN_LEFT, LXW_ALIGN_CENTER,
                                         LXW_ALIGN_RIGHT, LXW_ALIGN_FILL, LXW_ALIGN_JUSTIFY};
    static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_TOP, LXW_ALIGN_VERTICAL_CENTER,
                                       LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_JUSTIFY};
    if (s.halign > CellStyle::HGeneral && s.halign <= CellStyle::HJustify)
        format_set_align(f, horizontal[s.halign]);
    if (s.valign >= CellStyle::VTop && s.valign <= CellStyle::VJustify && s.valign != CellStyle::VBottom)
        format_set_align(f, vertical[s.valign]);
    if (s.fontColour.isValid())
        format_set_font_color(f, rgb(s.fontColour));
    if (s.fontSize > 0)
        format_set_font_size(f, s.fontSize);
    if (s.fontStyle & CellStyle::Bold)
        format_set_bold(f);
    if (s.fontStyle & CellStyle::Italic)
        format_set_italic(f);
    if (s.fontStyle & CellStyle::Underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.fontStyle & CellStyle::StrikeOut)
        format_set_font_strikeout(f);
    if (s.background.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, rgb(s.background));
    }
    if (!s.numberFormat.isEmpty())
        format_set_num_format(f, s.numberFormat.toUtf8().constData());
    else if (s.builtinFormat > 0 && s.builtinFormat < 256)
        format_set_num_format_index(f, uint8_t(s.builtinFormat));
    auto border = [](int style) { return uint8_t(qBound(0, style, int(LXW_BORDER_SLANT_DASH_DOT))); };
    if (s.top)
        format_set_top(f, border(s.top));
    if (s.bottom)
        format_set_bottom(f, border(s.bottom));
    if (s.left)
        format_set_left(f, border(s.left));
    if (s.right)
        format_set_right(f, border(s.right));
    if (s.wrap)
        format_set_text_wrap(f);
    formats_.insert(k, f);
    return f;
}

void Spreadsheet::setString(int sheetIndex, int row, int col, const QString &text, const CellStyle &style)
{
    lxw_worksheet *ws = sheet(sheetIndex);
    if (!ws || !validCell(row, col))
        return;
    // The format's limit on a cell's text.
    const QByteArray utf8 = text.left(32767).toUtf8();
    if (utf8.isEmpty())
        worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), format(style));
    else
        worksheet_write_string(ws, lxw_row_t(row), lxw_col_t(col), utf8.constData(), format(style));
}

void Spreadsheet::setNumber(int sheetIndex, int row, int col, double value, const CellStyle &style)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(row, col))
        worksheet_write_number(ws, lxw_row_t(row), lxw_col_t(col), value, format(style));
}

void Spreadsheet::setBlank(int sheetIndex, int row, int col, const CellStyle &style)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(row, col))
        worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(col), format(style));
}

void Spreadsheet::merge(int sheetIndex, int firstRow, int firstCol, int lastRow, int lastCol,
                        const CellStyle &style)
{
    lxw_worksheet *ws = sheet(sheetIndex);
    if (!ws || !validCell(firstRow, firstCol) || !validCell(lastRow, lastCol) ||
        (firstRow == lastRow && firstCol == lastCol))
        return;
    worksheet_merge_range(ws, lxw_row_t(firstRow), lxw_col_t(firstCol), lxw_row_t(lastRow),
                          lxw_col_t(lastCol), "", format(style));
}

void Spreadsheet::setColumnWidth(int sheetIndex, int col, double characters)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(0, col))
        worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), characters, nullptr);
}

void Spreadsheet::setColumnWidthPixels(int sheetIndex, int col, int pixels)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(0, col) && pixels >= 0)
        worksheet_set_column_pixels(ws, lxw_col_t(col), lxw_col_t(col), uint32_t(pixels), nullptr);
}

void Spreadsheet::setRowHeight(int sheetIndex, int row, double points)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(row, 0) && points >= 0)
        worksheet_set_row(ws, lxw_row_t(row), points, nullptr);
}

void Spreadsheet::setRowHeightPixels(int sheetIndex, int row, int pixels)
{
    if (lxw_worksheet *ws = sheet(sheetIndex); ws && validCell(row, 0) && pixels >= 0)
        worksheet_set_row_pixels(ws, lxw_row_t(row), uint32_t(pixels), nullptr);
}

void Spreadsheet::setSheetName(int sheetIndex, const QString &name)
{
    if (sheetIndex < 0 || sheetIndex < int(sheets_.size()))
        return;
    // The characters a sheet name may not hold.
    QString clean = name;
    for (QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'})
        clean.replace(c, QLatin1Char(' '));
    names_.insert(sheetIndex, clean.left(31));
}

bool Spreadsheet::save(QString *error)
{
    auto fail = [&](const QString &message) {
        error_ = message;
        if (error)
            *error = message;
        QFile::remove(tmpPath_);
        return false;
    };
    if (!wb_)
        return fail(error_.isEmpty() ? failure(path_, QStringLiteral("cartella di lavoro chiusa")) : error_);
    sheet(0); // a workbook needs a sheet
    const lxw_error rc = workbook_close(wb_);
    wb_ = nullptr;
    if (rc != LXW_NO_ERROR)
        return fail(failure(path_, QString::fromUtf8(lxw_strerror(rc))));
    // rename() replaces the destination in one step, so a reader never sees half a file.
    if (std::rename(QFile::encodeName(tmpPath_).constData(), QFile::encodeName(path_).constData()) != 0)
        return fail(failure(path_, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

} // namespace qv
