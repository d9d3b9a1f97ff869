#include "platform/report.h"

#include "platform/filewriting.h"
#include "platform/rtfwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace qv
{

namespace
{

constexpr int kDpi = 1200;
constexpr double kMmPerInch = 25.4;
constexpr double kPxPerMm = kDpi / kMmPerInch;
constexpr double kDocPxPerMm = 96.0 / kMmPerInch; // QTextDocument lays out at 96 dpi

// The fonts of the reports, from the system or, when fontconfig does not list them, from the
// files of the Liberation package.
void ensureFonts()
{
    static const bool done = [] {
        const QStringList families = QFontDatabase::families();
        if (!families.contains(QStringLiteral("Liberation Sans")) ||
            !families.contains(QStringLiteral("Liberation Mono"))) {
            const QDir dir(QStringLiteral("/usr/share/fonts/truetype/liberation2"));
            for (const QString &f : dir.entryList({QStringLiteral("Liberation*.ttf")}, QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(f));
        }
        return true;
    }();
    (void)done;
}

// Widths are measured on a device of the PDF's resolution, so that measuring and drawing agree.
const QPaintDevice *metricDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(kDpi / 0.0254));
        img.setDotsPerMeterY(qRound(kDpi / 0.0254));
        return img;
    }();
    return &device;
}

QPageSize a4()
{
    return QPageSize(QPageSize::A4);
}

} // namespace

QFont Report::qfont(const Font &font)
{
    ensureFonts();
    QFont f(font.family);
    f.setPointSizeF(font.pointSize > 0 ? font.pointSize : 1.0);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

Report::Report(const QString &title, const QString &letterhead, QPageLayout::Orientation orientation)
    : title_(title), letterhead_(letterhead), orientation_(orientation)
{
    info_.title = title;
    info_.creator = QStringLiteral("Qualtavo");
    decorations_ = standardDecorations();
    pages_.emplace_back();
}

Report::Decorations Report::standardDecorations() const
{
    Decorations d;
    d.headerLeft = title_;
    d.headerRight = letterhead_;
    d.headerRightFont.pointSize = 9;
    d.headerLeftFont = d.headerRightFont;
    d.headerLeftFont.bold = true;
    d.pageFont.pointSize = 8;
    d.footerLeftFont = d.pageFont;
    d.headerBaseline = kMargin + 4.0;
    d.headerRule = kMargin + 6.0;
    d.footerBaseline = kMargin;
    d.footerRule = kMargin + 5.0;
    return d;
}

double Report::pageWidth() const
{
    const QSizeF s = a4().size(QPageSize::Millimeter);
    return orientation_ == QPageLayout::Portrait ? s.width() : s.height();
}

double Report::pageHeight() const
{
    const QSizeF s = a4().size(QPageSize::Millimeter);
    return orientation_ == QPageLayout::Portrait ? s.height() : s.width();
}

void Report::text(double x, double y, const QString &text, Align align)
{
    pages_.back().texts.push_back({x, y, text, font_, align});
}

void Report::line(double x1, double y1, double x2, double y2, double width)
{
    pages_.back().lines.push_back({x1, y1, x2, y2, width});
}

void Report::box(double x, double y, double w, double h, const QColor &fill, const QColor &stroke)
{
    pages_.back().boxes.push_back({x, y, w, h, fill, stroke});
}

double Report::textWidth(const QString &text, const Font &font)
{
    return QFontMetricsF(qfont(font), metricDevice()).horizontalAdvance(text) / kPxPerMm;
}

double Report::lineHeight(const Font &font)
{
    return QFontMetricsF(qfont(font), metricDevice()).height() / kPxPerMm;
}

double Report::ascent(const Font &font)
{
    return QFontMetricsF(qfont(font), metricDevice()).ascent() / kPxPerMm;
}

QStringList Report::wrapText(const QString &text, double width, const Font &font)
{
    const QFontMetricsF fm(qfont(font), metricDevice());
    const double limit = width * kPxPerMm;
    auto wide = [&](const QString &s) { return fm.horizontalAdvance(s) > limit; };
    QStringList lines;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &paragraph : normalised.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!wide(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // A word wider than the line is broken where it must, keeping at least one
            // character on every line.
            line = word;
            while (wide(line) && line.size() > 1) {
                qsizetype n = 1;
                while (n < line.size() && !wide(line.left(n + 1)))
                    ++n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        lines << line;
    }
    return lines;
}

double Report::textWidth(const QString &text) const
{
    return textWidth(text, font_);
}
double Report::lineHeight() const
{
    return lineHeight(font_);
}

void Report::newPage()
{
    pages_.emplace_back();
}

std::vector<Report::Text> Report::decorations(int page) const
{
    const Decorations &d = decorations_;
    const double head = d.headerBaseline, foot = pageHeight() - d.footerBaseline;
    std::vector<Text> out = {
        {left() + d.inset, head, d.headerLeft, d.headerLeftFont, Align::Left},
        {right() - d.inset, head, d.headerRight, d.headerRightFont, Align::Right},
    };
    if (!d.footerLeft.isEmpty())
        out.push_back({left() + d.inset, foot, d.footerLeft, d.footerLeftFont, Align::Left});
    out.push_back({right() - d.inset, foot,
                   QStringLiteral("Pagina ") + QString::number(page) + QStringLiteral(" di ") +
                       QString::number(pageCount()),
                   d.pageFont, Align::Right});
    return out;
}

std::vector<std::vector<Report::Text>> Report::textLines(int page, bool withDecorations) const
{
    std::vector<Text> all = pages_.at(page - 1).texts;
    if (withDecorations)
        for (const Text &t : decorations(page))
            all.push_back(t);
    std::stable_sort(all.begin(), all.end(), [](const Text &a, const Text &b) { return a.y < b.y; });
    std::vector<std::vector<Text>> lines;
    // Texts whose baselines lie within half a millimetre stand on one line.
    for (const Text &t : all) {
        if (lines.empty() || t.y - lines.back().front().y > 0.5)
            lines.emplace_back();
        lines.back().push_back(t);
    }
    auto start = [](const Text &t) {
        const double w = textWidth(t.text, t.font);
        return t.align == Align::Left ? t.x : t.align == Align::Center ? t.x - w / 2 : t.x - w;
    };
    for (auto &l : lines)
        std::stable_sort(l.begin(), l.end(),
                         [&](const Text &a, const Text &b) { return start(a) < start(b); });
    return lines;
}

bool Report::savePdf(const QString &path, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    QBuffer rendered;
    rendered.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&rendered);
        pdf.setResolution(kDpi);
        pdf.setPageLayout(QPageLayout(a4(), orientation_, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        pdf.setTitle(info_.title);
        pdf.setCreator(info_.creator);
        QPainter p(&pdf);
        if (!p.isActive())
            return fail(QStringLiteral("errore del motore PDF"));
        p.setRenderHint(QPainter::Antialiasing);
        auto drawText = [&](const Text &t) {
            const QFont f = qfont(t.font);
            p.setFont(f);
            p.setPen(t.font.colour.isValid() ? t.font.colour : QColor(Qt::black));
            const double w = QFontMetricsF(f, &pdf).horizontalAdvance(t.text) / kPxPerMm;
            const double x = t.align == Align::Left ? t.x : t.align == Align::Center ? t.x - w / 2 : t.x - w;
            p.drawText(QPointF(x * kPxPerMm, t.y * kPxPerMm), t.text);
        };
        for (int i = 0; i < pageCount(); ++i) {
            if (i > 0 && !pdf.newPage())
                return fail(QStringLiteral("errore del motore PDF"));
            const Page &page = pages_[size_t(i)];
            for (const Box &b : page.boxes) {
                p.setPen(b.stroke.isValid() ? QPen(b.stroke, 0.2 * kPxPerMm) : QPen(Qt::NoPen));
                p.setBrush(b.fill.isValid() ? QBrush(b.fill) : QBrush(Qt::NoBrush));
                p.drawRect(QRectF(b.x * kPxPerMm, b.y * kPxPerMm, b.w * kPxPerMm, b.h * kPxPerMm));
            }
            p.setBrush(Qt::NoBrush);
            for (const Line &l : page.lines) {
                p.setPen(QPen(Qt::black, l.width * kPxPerMm));
                p.drawLine(QPointF(l.x1 * kPxPerMm, l.y1 * kPxPerMm),
                           QPointF(l.x2 * kPxPerMm, l.y2 * kPxPerMm));
            }
            // The header's rule under its line, the footer's over its line, in the colour of
            // their texts.
            const Decorations &d = decorations_;
            auto regola = [&](double y, const QColor &colore) {
                p.setPen(QPen(colore.isValid() ? colore : QColor(Qt::black), 0.2 * kPxPerMm));
                p.drawLine(QPointF(left() * kPxPerMm, y * kPxPerMm),
                           QPointF(right() * kPxPerMm, y * kPxPerMm));
            };
            if (d.headerRule >= 0)
                regola(d.headerRule, d.headerRightFont.colour);
            if (d.footerRule >= 0)
                regola(pageHeight() - d.footerRule, d.pageFont.colour);
            for (const Text &t : page.texts)
                drawText(t);
            for (const Text &t : decorations(i + 1))
                drawText(t);
        }
        if (!p.end())
            return fail(QStringLiteral("errore del motore PDF"));
    }
    QByteArray bytes;
    try {
        bytes = ImpostaInfoPdf(rendered.data(), info_);
    } catch (const std::exception &e) {
        return fail(QStringLiteral("errore del motore PDF (%1)").arg(QString::fromLocal8Bit(e.what())));
    }
    // Only the finished document reaches the destination, moved into place whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !commitWhole(file))
        return fail(file.errorString());
    return true;
}

QByteArray Report::toRtf() const
{
    QTextDocument doc;
    doc.setPageSize(QSizeF(pageWidth() * kDocPxPerMm, pageHeight() * kDocPxPerMm));
    doc.setDocumentMargin(kMargin * kDocPxPerMm);
    QTextCursor c(&doc);
    bool firstBlock = true;
    for (int page = 1; page <= pageCount(); ++page) {
        double lastY = -1, lastHeight = 0;
        bool pageStart = true;
        for (const std::vector<Text> &line : textLines(page, true)) {
            const double y = line.front().y;
            // Keep larger vertical gaps as empty paragraphs (a few at most).
            int empty = 0;
            if (lastY >= 0 && lastHeight > 0)
                empty = std::clamp(int(std::lround((y - lastY) / lastHeight)) - 1, 0, 3);
            QTextBlockFormat bf;
            QList<QTextOption::Tab> tabs;
            std::vector<std::pair<QString, QTextCharFormat>> runs;
            double lastStop = 0;
            for (size_t i = 0; i < line.size(); ++i) {
                const Text &t = line[i];
                const double at = t.x - kMargin;
                QString sep;
                if (i > 0 || t.align != Align::Left || at > 0.5) {
                    if (at > lastStop + 0.5) {
                        const auto type = t.align == Align::Left     ? QTextOption::LeftTab
                                          : t.align == Align::Center ? QTextOption::CenterTab
                                                                     : QTextOption::RightTab;
                        tabs.append(QTextOption::Tab(at * kDocPxPerMm, type));
                        lastStop = at;
                        sep = QStringLiteral("\t");
                    } else if (i > 0) {
                        sep = QStringLiteral(" ");
                    }
                }
                QTextCharFormat cf;
                cf.setFontFamilies({t.font.family});
                cf.setFontPointSize(t.font.pointSize);
                cf.setFontWeight(t.font.bold ? QFont::Bold : QFont::Normal);
                cf.setFontItalic(t.font.italic);
                cf.setFontUnderline(t.font.underline);
                if (t.font.colour.isValid() && t.font.colour != QColor(Qt::black))
                    cf.setForeground(t.font.colour);
                runs.emplace_back(sep + t.text, cf);
            }
            bf.setTabPositions(tabs);
            for (int e = 0; e < empty; ++e) {
                c.insertBlock(QTextBlockFormat());
            }
            if (pageStart && page > 1)
                bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (firstBlock)
                c.setBlockFormat(bf);
            else
                c.insertBlock(bf);
            for (const auto &[text, cf] : runs)
                c.insertText(text, cf);
            firstBlock = false;
            pageStart = false;
            lastY = y;
            lastHeight = 0;
            for (const Text &t : line)
                lastHeight = std::max(lastHeight, lineHeight(t.font));
        }
    }
    return writeRtf(doc);
}

bool Report::saveRtf(const QString &path, QString *error) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(toRtf()) < 0 || !commitWhole(file)) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                         .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace qv
