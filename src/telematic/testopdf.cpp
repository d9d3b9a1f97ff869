#include "telematic/testopdf.h"

#include "platform/filewriting.h"
#include "platform/report.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <memory>

namespace qv
{

namespace
{

// Receipts are a few hundred kilobytes: a larger file is not one.
constexpr qint64 kMassimoPdf = 64LL * 1024 * 1024;

bool fallisci(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

QString daUstring(const poppler::ustring &u)
{
    const poppler::byte_array utf8 = u.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

struct Parola {
    QString testo;
    poppler::rectf box;
    bool spazioDopo;
};

// One line of a page: its words left to right, in blocks.
QString rigaABlocchi(std::vector<Parola> &parole)
{
    std::stable_sort(parole.begin(), parole.end(),
                     [](const Parola &a, const Parola &b) { return a.box.left() < b.box.left(); });
    QStringList blocchi;
    QString blocco;
    for (size_t i = 0; i < parole.size(); ++i) {
        const Parola &w = parole[i];
        if (i > 0) {
            const Parola &prima = parole[i - 1];
            const double distanza = w.box.left() - prima.box.right();
            // A blank is about a third of the line's height in the usual fonts.
            const double spazio = 0.3 * std::min(w.box.height(), prima.box.height());
            if (distanza > 2 * spazio) {
                blocchi << blocco;
                blocco.clear();
            } else if (prima.spazioDopo || distanza > 0.3 * spazio) {
                blocco += QLatin1Char(' ');
            }
        }
        blocco += w.testo;
    }
    blocchi << blocco;
    return QLatin1Char('"') + blocchi.join(QStringLiteral("\",\"")) + QLatin1Char('"');
}

QStringList righePagina(const poppler::page &pagina)
{
    std::vector<Parola> parole;
    for (const poppler::text_box &t : pagina.text_list()) {
        QString s = daUstring(t.text());
        s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        if (!s.trimmed().isEmpty())
            parole.push_back({s, t.bbox(), t.has_space_after()});
    }
    // Baselines: the bottoms of the words' boxes, top to bottom.
    std::stable_sort(parole.begin(), parole.end(),
                     [](const Parola &a, const Parola &b) { return a.box.bottom() < b.box.bottom(); });
    QStringList righe;
    std::vector<Parola> riga;
    for (const Parola &w : parole) {
        if (!riga.empty()) {
            const Parola &primo = riga.front();
            const double tolleranza = std::max(1.0, 0.3 * std::min(w.box.height(), primo.box.height()));
            if (w.box.bottom() - primo.box.bottom() > tolleranza) {
                righe << rigaABlocchi(riga);
                riga.clear();
            }
        }
        riga.push_back(w);
    }
    if (!riga.empty())
        righe << rigaABlocchi(riga);
    return righe;
}

} // namespace

bool LeggiTestoPdf(const QString &file, QString &testo, QString *errore)
{
    testo.clear();
    const QString nome = QDir::toNativeSeparators(file);
    QFile f(file);
    if (!QFileInfo(file).isFile() || !f.open(QIODevice::ReadOnly))
        return fallisci(errore, QStringLiteral("Impossibile leggere il file \"%1\"").arg(nome));
    if (f.size() > kMassimoPdf)
        return fallisci(errore,
                        QStringLiteral("Il file \"%1\" è troppo grande per essere una ricevuta").arg(nome));
    const QByteArray dati = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fallisci(errore, QStringLiteral("Impossibile leggere il file \"%1\"").arg(nome));
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(dati.constData(), int(dati.size())));
    if (!doc)
        return fallisci(errore,
                        QStringLiteral("Il file \"%1\" non è un documento PDF leggibile: potrebbe essere "
                                       "danneggiato")
                            .arg(nome));
    if (doc->is_locked())
        return fallisci(errore,
                        QStringLiteral("Il file \"%1\" è protetto da una password: impossibile leggerne "
                                       "il testo")
                            .arg(nome));
    const int pagine = std::min(doc->pages(), kPagineTestoPdf);
    for (int i = 0; i < pagine; ++i) {
        testo += QStringLiteral("\r\n");
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        if (p)
            testo += righePagina(*p).join(QStringLiteral("\r\n"));
    }
    return true;
}

QString NomeFileTestoPdf(const QString &file)
{
    const QFileInfo fi(file);
    const QString nome = fi.fileName();
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString cartella = file.left(file.size() - nome.size());
    return cartella + base + QStringLiteral(".PDF");
}

bool ScriviTestoPdf(const QString &file, const QStringList &righe, const QString &titolo, QString *errore)
{
    const QString destinazione = NomeFileTestoPdf(file);
    auto fallito = [&](const QString &perche) {
        return fallisci(errore, QStringLiteral("Impossibile scrivere il file \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(destinazione), perche));
    };
    constexpr int kDpi = 1200;
    constexpr double kPx = kDpi / 25.4; // per millimetre
    constexpr double kAltezzaPagina = 297, kMargineBasso = 10;
    constexpr double kSinistra = 10, kLarghezza = 190, kAltezzaRiga = 11, kPasso = 9;
    const QColor blu = QColor::fromRgbF(0, 0.251f, 0.502f);
    Report::Font carattereTitolo{QStringLiteral("Liberation Mono"), 14, true};
    Report::Font carattereTesto{QStringLiteral("Liberation Mono"), 11};
    auto box = [&](double x, double y, double w, double h) {
        return QRectF(x * kPx, y * kPx, w * kPx, h * kPx);
    };
    // The text sits on the bottom of its box and wraps at its width.
    const int allinea = Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap;

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter p(&writer);
        if (!p.isActive())
            return fallito(QStringLiteral("errore del motore PDF"));
        double alto = 2.5;
        if (!titolo.isEmpty()) {
            p.setFont(Report::qfont(carattereTitolo));
            p.setPen(blu);
            p.drawText(box(kSinistra, 5, kLarghezza, 14), allinea, titolo);
            p.setPen(QPen(blu, 0.5 * kPx));
            p.drawLine(QPointF(10 * kPx, 20 * kPx), QPointF(200 * kPx, 20 * kPx));
            alto = 17.5;
        }
        const QFont testo = Report::qfont(carattereTesto);
        p.setFont(testo);
        p.setPen(Qt::black);
        const QFontMetricsF misure(testo, &writer);
        const double altezzaUna = misure.height() / kPx;
        for (const QString &riga : righe) {
            // A line too long for its box wraps downwards: its box grows by the extra lines and
            // the lines after it move down, so that nothing overlaps.
            const double altezza =
                misure.boundingRect(box(kSinistra, 0, kLarghezza, kAltezzaPagina), allinea, riga).height() /
                kPx;
            const double extra = std::max(0.0, altezza - altezzaUna);
            if (alto + kAltezzaRiga + extra > kAltezzaPagina - kMargineBasso) {
                if (!writer.newPage())
                    return fallito(QStringLiteral("errore del motore PDF"));
                alto = 2.5;
            }
            p.drawText(box(kSinistra, alto, kLarghezza, kAltezzaRiga + extra), allinea, riga);
            alto += kPasso + extra;
        }
        if (!p.end())
            return fallito(QStringLiteral("errore del motore PDF"));
    }
    QSaveFile out(destinazione);
    if (!out.open(QIODevice::WriteOnly))
        return fallito(out.errorString());
    if (out.write(pdf.data()) != pdf.data().size() || !commitWhole(out))
        return fallito(out.errorString());
    return true;
}

} // namespace qv
