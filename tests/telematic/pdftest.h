#pragma once
// PDFs and pictures made for the attachment tests, and reading PDFs back with poppler-cpp.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <vector>

namespace qvtest
{

// A PDF of pages of that size and orientation, each with a red frame 12 points wide along its
// edges and its number in the middle.
inline void scriviPdfConCornice(const QString &file, const std::vector<QPageLayout::Orientation> &pagine,
                                QPageSize::PageSizeId formato = QPageSize::A4)
{
    QPdfWriter w(file);
    w.setResolution(72);
    w.setPageLayout(QPageLayout(QPageSize(formato), pagine.front(), QMarginsF(0, 0, 0, 0)));
    QPainter p(&w);
    for (size_t i = 0; i < pagine.size(); ++i) {
        if (i > 0) {
            w.setPageLayout(QPageLayout(QPageSize(formato), pagine[i], QMarginsF(0, 0, 0, 0)));
            w.newPage();
        }
        const QRect r(0, 0, w.width(), w.height());
        p.fillRect(r, Qt::white);
        const QColor rosso(255, 0, 0);
        p.fillRect(QRect(0, 0, r.width(), 12), rosso);
        p.fillRect(QRect(0, r.height() - 12, r.width(), 12), rosso);
        p.fillRect(QRect(0, 0, 12, r.height()), rosso);
        p.fillRect(QRect(r.width() - 12, 0, 12, r.height()), rosso);
        QFont f = p.font();
        f.setPointSize(40);
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("Pagina %1").arg(i + 1));
    }
}

inline void scriviImmagine(const QString &file, int w, int h, const QColor &colore, const char *formato)
{
    QImage i(w, h, QImage::Format_ARGB32);
    i.fill(colore);
    i.save(file, formato);
}

struct PdfLetto {
    std::unique_ptr<poppler::document> documento;
    int pagine() const { return documento ? documento->pages() : -1; }
    // The media box of a page in points, rounded.
    QSize formato(int pagina) const
    {
        std::unique_ptr<poppler::page> p(documento->create_page(pagina));
        const poppler::rectf r = p->page_rect(poppler::media_box);
        return QSize(qRound(r.width()), qRound(r.height()));
    }
    // A page rendered by poppler at that resolution, as the user would see it.
    QImage render(int pagina, double dpi = 72) const
    {
        std::unique_ptr<poppler::page> p(documento->create_page(pagina));
        poppler::page_renderer r;
        r.set_image_format(poppler::image::format_rgb24);
        const poppler::image i = r.render_page(p.get(), dpi, dpi);
        return QImage(reinterpret_cast<const uchar *>(i.const_data()), i.width(), i.height(),
                      i.bytes_per_row(), QImage::Format_RGB888)
            .copy();
    }
};

inline PdfLetto leggiPdf(const QString &file)
{
    return PdfLetto{
        std::unique_ptr<poppler::document>(poppler::document::load_from_file(file.toStdString()))};
}

inline bool rosso(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) < 100 && qBlue(c) < 100;
}
inline bool bianco(QRgb c)
{
    return qRed(c) > 220 && qGreen(c) > 220 && qBlue(c) > 220;
}

} // namespace qvtest
