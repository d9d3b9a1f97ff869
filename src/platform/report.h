#pragma once
// Reports drawn by code in millimetres on A4 pages: 15 mm margins, a header with the title on
// the left and the letterhead on the right, the footer "Pagina n di N" (each report may lay its
// header and footer out its own way). Drawing is recorded page by page and rendered when saved,
// so the footer knows the total and the same report can be written as PDF, RTF or spreadsheet.
#include "platform/pdfinfo.h"

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QStringList>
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

    // What every page carries above and below its body: a header line with a text on the left
    // and one on the right, a footer line with a text on the left and "Pagina n di N" on the
    // right, each with an optional rule. Header positions are millimetres from the page's top
    // edge, footer positions millimetres from its bottom edge; a negative rule is not drawn.
    struct Decorations {
        QString headerLeft, headerRight, footerLeft;
        Font headerLeftFont, headerRightFont, footerLeftFont, pageFont;
        double headerBaseline = 0, headerRule = -1;
        double footerBaseline = 0, footerRule = -1;
        double inset = 0; // mm between the margins and the texts (the rules keep to the margins)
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
    const QString &letterhead() const { return letterhead_; }
    // The standard layout: the title in bold on the left, the letterhead on the right, a rule
    // under them; a rule over the page number.
    Decorations standardDecorations() const;
    void setDecorations(const Decorations &d) { decorations_ = d; }
    const Decorations &decorationLayout() const { return decorations_; }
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
    // The distance from the top of a line to its baseline, in mm.
    static double ascent(const Font &font);
    // The text broken into lines no wider than width (mm): at its line breaks, then between
    // words, and inside a word only where the word alone is too wide. An empty text is one
    // empty line.
    static QStringList wrapText(const QString &text, double width, const Font &font);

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
    QPageLayout::Orientation orientation_;
    Font font_;
    Decorations decorations_;
    std::vector<Page> pages_;
};

} // namespace qv
