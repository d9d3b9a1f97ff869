#include "ricevutefinte.h"

#include "platform/report.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>

void qv::PrintTo(const DatiRicevuta &d, std::ostream *os)
{
    *os << "{tipo " << d.tipo << ", data " << d.data.toString("dd/MM/yyyy").toStdString() << ", protocollo "
        << d.protocollo.toStdString() << ", codice " << d.codice.toStdString() << ", registrazione "
        << d.dataRegistrazione.toString("dd/MM/yyyy").toStdString() << " serie " << d.serie.toStdString()
        << " n. " << d.numero.toStdString() << "}";
}

namespace qvtest
{

bool DisegnaPdf(const QString &file, const std::vector<PaginaPdf> &pagine)
{
    QPdfWriter pdf(file);
    constexpr int kDpi = 300;
    constexpr double kPx = kDpi / 25.4;
    pdf.setResolution(kDpi);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    QPainter p(&pdf);
    if (!p.isActive())
        return false;
    for (size_t i = 0; i < pagine.size(); ++i) {
        if (i > 0)
            pdf.newPage();
        double fine = 0, riga = 0;
        for (const Scritta &s : pagine[i]) {
            const QFont f = qv::Report::qfont({QStringLiteral("Liberation Sans"), s.punti});
            p.setFont(f);
            const QFontMetricsF m(f, &pdf);
            const double x = s.segue ? fine + m.horizontalAdvance(QLatin1Char(' ')) : s.x * kPx;
            if (!s.segue)
                riga = s.y * kPx;
            p.drawText(QPointF(x, riga), s.testo);
            fine = x + m.horizontalAdvance(s.testo);
        }
    }
    return p.end();
}

ParserRicevuteFinto::ParserRicevuteFinto() : precedente_(qv::servizi().telematici)
{
    qv::servizi().telematici = this;
}

ParserRicevuteFinto::~ParserRicevuteFinto()
{
    qv::servizi().telematici = precedente_;
}

int ParserRicevuteFinto::AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca,
                                                    qv::DatiRicevuta &dati, QString *errore)
{
    const QString nome = QFileInfo(file).fileName();
    chiamate.emplace_back(nome, testoRicerca);
    const auto it = risposte.constFind(nome);
    if (it == risposte.cend())
        return -1;
    if (errore)
        *errore = it->errore;
    dati = it->dati;
    return it->esito;
}

} // namespace qvtest
