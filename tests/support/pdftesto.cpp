#include "pdftesto.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <memory>

namespace qvtest
{

namespace
{

QString testo(const poppler::ustring &u)
{
    const poppler::byte_array utf8 = u.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

} // namespace

QStringList RighePdf(const QString &path)
{
    QStringList righe;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path.toStdString()));
    if (!doc)
        return righe;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        std::vector<poppler::text_box> parole = p->text_list();
        // Words whose baselines lie within a point and a half stand on one line.
        std::stable_sort(parole.begin(), parole.end(),
                         [](const poppler::text_box &a, const poppler::text_box &b) {
                             return a.bbox().bottom() < b.bbox().bottom();
                         });
        std::vector<std::vector<const poppler::text_box *>> linee;
        for (const poppler::text_box &w : parole) {
            if (linee.empty() || w.bbox().bottom() - linee.back().front()->bbox().bottom() > 1.5)
                linee.emplace_back();
            linee.back().push_back(&w);
        }
        for (auto &l : linee) {
            std::stable_sort(l.begin(), l.end(), [](const poppler::text_box *a, const poppler::text_box *b) {
                return a->bbox().left() < b->bbox().left();
            });
            QStringList testi;
            for (const poppler::text_box *w : l)
                testi << testo(w->text());
            righe << testi.join(QLatin1Char(' '));
        }
        righe << QString();
    }
    return righe;
}

QString InfoPdf(const QString &path, const char *chiave)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path.toStdString()));
    return doc ? testo(doc->info_key(chiave)) : QString();
}

bool InOrdine(const QStringList &righe, const QStringList &attese, QString *mancante)
{
    qsizetype da = 0;
    for (const QString &a : attese) {
        const qsizetype i = righe.indexOf(a, da);
        if (i < 0) {
            if (mancante)
                *mancante = a;
            return false;
        }
        da = i + 1;
    }
    return true;
}

} // namespace qvtest
