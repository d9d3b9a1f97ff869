#pragma once
// Reports drawn by code in millimetres on A4 pages: 15 mm margins, a header with the title on
// the left and the letterhead on the right, the footer "Pagina n di N", each with its rule.
// Drawing is recorded page by page and rendered when saved, so the footer knows the total and
// the same report can be written as PDF, RTF or spreadsheet.
#include "platform/pdfinfo.h"

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <vector>

class QFont;

namespace qv
{

class Report
{
public:
    enum class Align { Left, Center, Right };

    struct Font {
        QString family = QStringLiteral("Liberation Sans"); // or "Liberation Mono"
        double pointSize = 10;
        bool bold = false, italic = false, underline = false;
        QColor colour = Qt::black;
        bool operator==(const Font &) const = default;
    };

    struct Text {
        double x = 0, y = 0; // anchor in mm: left, centre or right end of the baseline
        QString text;
        Font font;
        Align align = Align::Left;
    };
    struct Line {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0.2;
    };
    struct Box {
        double x = 0, y = 0, w = 0, h = 0;
        QColor fill;   // invalid: not filled
        QColor stroke; // invalid: no outline
    };
    struct Page {
        std::vector<Text> texts;
        std::vector<Line> lines;
        std::vector<Box> boxes;
    };

    // The look of the header and the footer. By default the title is bold 9 pt, the letterhead
    // 9 pt and the page number 8 pt, all flush with the margins.
    struct HeaderFooter {
        Font title{QStringLiteral("Liberation Sans"), 9, true};
        Font letterhead{QStringLiteral("Liberation Sans"), 9};
        Font footer{QStringLiteral("Liberation Sans"), 8};
        double inset = 0; // mm between the margins and the texts
    };

    // The PDF's document information, apart from the page header. By default the title is the
    // report's and the creator the program; empty values are left out.
    using DocumentInfo = PdfInfo;

    static constexpr double kMargin = 15.0;

    Report(const QString &title, const QString &letterhead,
           QPageLayout::Orientation orientation = QPageLayout::Portrait);

    const QString &title() const { return title_; }
    void setDocumentInfo(const DocumentInfo &info) { info_ = info; }
    const DocumentInfo &documentInfo() const { return info_; }
    void setHeaderFooter(const HeaderFooter &d) { headerFooter_ = d; }
    const HeaderFooter &headerFooter() const { return headerFooter_; }
    const QString &letterhead() const { return letterhead_; }
    double pageWidth() const;
    double pageHeight() const;
    double left() const { return kMargin; }
    double right() const { return pageWidth() - kMargin; }
    double bodyTop() const { return kMargin + 10.0; }                  // below the header line
    double bodyBottom() const { return pageHeight() - kMargin - 8.0; } // above the footer

    void setFont(const Font &font) { font_ = font; }
    const Font &font() const { return font_; }
    void setFontSize(double points) { font_.pointSize = points; }

    // y is the baseline in mm.
    void text(double x, double y, const QString &text, Align align = Align::Left);
    void line(double x1, double y1, double x2, double y2, double width = 0.2);
    void box(double x, double y, double w, double h, const QColor &fill, const QColor &stroke = QColor());
    // Width of a text in mm and height of a line in mm, in the current font.
    double textWidth(const QString &text) const;
    double lineHeight() const;
    static double textWidth(const QString &text, const Font &font);
    static double lineHeight(const Font &font);
    // From the top of a line to its baseline, in mm.
    static double ascent(const Font &font);

    void newPage();
    int pageCount() const { return int(pages_.size()); }
    int currentPage() const { return int(pages_.size()); } // from 1
    const std::vector<Page> &pages() const { return pages_; }

    // The header and footer texts of a page (1-based), as drawn.
    std::vector<Text> decorations(int page) const;
    // The texts of a page (1-based) grouped into lines of one baseline, top to bottom, each
    // left to right; the exports lay out the report from these.
    std::vector<std::vector<Text>> textLines(int page, bool withDecorations) const;

    // Whole file written to a temporary name and moved into place; false with an Italian
    // message when the file cannot be written.
    bool savePdf(const QString &path, QString *error = nullptr) const;
    QByteArray toRtf() const;
    bool saveRtf(const QString &path, QString *error = nullptr) const;

    static QFont qfont(const Font &font);

private:
    QString title_, letterhead_;
    DocumentInfo info_;
    HeaderFooter headerFooter_;
    QPageLayout::Orientation orientation_;
    Font font_;
    std::vector<Page> pages_;
};

} // namespace qv
