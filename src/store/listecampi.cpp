#include "store/listecampi.h"

#include "platform/value.h"

#include <cmath>

namespace qv
{

namespace
{

const QString kFineRiga = QStringLiteral("\r\n");

// A value kept on one line of its packed text.
QString suUnaRiga(QString v)
{
    for (QChar &c : v)
        if (c == u'\t' || c == u'\r' || c == u'\n')
            c = u' ';
    return v;
}

} // namespace

QStringList RigheLista(const QString &testo)
{
    QStringList righe;
    qsizetype inizio = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && testo[i] != u'\r' && testo[i] != u'\n')
            continue;
        if (i > inizio)
            righe << testo.mid(inizio, i - inizio);
        if (i + 1 < n && testo[i] == u'\r' && testo[i + 1] == u'\n')
            ++i;
        inizio = i + 1;
    }
    return righe;
}

std::optional<double> LeggiPercentuale(const QString &testo)
{
    const bool virgola = testo.contains(u',');
    const bool unPunto = !virgola && testo.count(u'.') == 1;
    bool negativo = false, decimale = false, cifre = false;
    QString numero;
    for (const QChar ch : testo) {
        if (ch >= u'0' && ch <= u'9') {
            numero += ch;
            cifre = true;
        } else if (ch == u'-' && !cifre) {
            negativo = true; // a minus after the digits is a stray character ("4-2")
        } else if (!decimale && ((virgola && ch == u',') || (unPunto && ch == u'.'))) {
            numero += u'.';
            decimale = true;
        }
        // thousands dots, further commas, blanks, brackets, signs and letters are dropped
    }
    if (!cifre)
        return std::nullopt;
    if (numero.startsWith(u'.'))
        numero.prepend(u'0');
    if (numero.endsWith(u'.'))
        numero.chop(1);
    bool ok = false;
    const double v = numero.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negativo ? -v : v;
}

std::optional<qint64> LeggiId(const QString &testo)
{
    bool ok = false;
    const qint64 id = testo.trimmed().toLongLong(&ok);
    if (ok)
        return id;
    // Read as the shares are and truncated ("12,9" names 12); beyond the range of an id the
    // value means nothing.
    const std::optional<double> v = LeggiPercentuale(testo);
    if (!v || !(std::abs(*v) < 9.0e18))
        return std::nullopt;
    return qint64(*v);
}

double NumeroPercentuale(const QString &testo)
{
    return LeggiPercentuale(testo).value_or(0);
}

QString TestoPercentuale(double percentuale)
{
    if (!std::isfinite(percentuale))
        return QStringLiteral("0");
    QString s;
    if (std::abs(percentuale) < 1e15) {
        s = Fixed::fromDouble(percentuale, 2).toItalian(false);
    } else {
        s = QString::number(percentuale, 'f', 0);
    }
    if (s.contains(u',')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u','))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

bool ParticellaGraffata::vuota() const
{
    return foglio.trimmed().isEmpty() && mappale.trimmed().isEmpty() && sub.trimmed().isEmpty();
}

QList<ParticellaGraffata> ScomponiGraffati(const QString &graffati)
{
    QList<ParticellaGraffata> out;
    for (const QString &riga : RigheLista(graffati)) {
        const QStringList pezzi = riga.split(u'\t');
        ParticellaGraffata p;
        p.foglio = pezzi.value(0);
        p.mappale = pezzi.value(1);
        p.sub = pezzi.value(2);
        if (!p.vuota())
            out << p;
    }
    return out;
}

QString ComponiGraffati(const QList<ParticellaGraffata> &particelle)
{
    QStringList righe;
    for (const ParticellaGraffata &p : particelle)
        righe << suUnaRiga(p.foglio) + u'\t' + suUnaRiga(p.mappale) + u'\t' + suUnaRiga(p.sub);
    return righe.join(kFineRiga);
}

QList<RigaQuota> ScomponiQuote(const QString &quote)
{
    QList<RigaQuota> out;
    for (const QString &riga : RigheLista(quote)) {
        const qsizetype tab = riga.indexOf(u'\t');
        const QString id = tab < 0 ? riga : riga.left(tab);
        const QString percentuale = tab < 0 ? QString() : riga.mid(tab + 1).section(u'\t', 0, 0);
        if (id.trimmed().isEmpty() && percentuale.trimmed().isEmpty())
            continue;
        out << RigaQuota{LeggiId(id), percentuale};
    }
    return out;
}

QString ComponiQuote(const QList<QuotaLocatore> &quote)
{
    QStringList righe;
    for (const QuotaLocatore &q : quote)
        righe << QString::number(q.id) + u'\t' + TestoPercentuale(q.percentuale);
    return righe.join(kFineRiga);
}

QString ComponiListaId(const QList<qint64> &ids)
{
    QString out;
    for (qint64 id : ids)
        out += QString::number(id) + u'\t';
    return out;
}

QList<qint64> ScomponiListaId(const QString &lista)
{
    QList<qint64> ids;
    for (const QString &pezzo : lista.split(u'\t', Qt::SkipEmptyParts))
        if (const auto id = LeggiId(pezzo))
            ids << *id;
    return ids;
}

QString ComponiListaLocatoriCS(const QList<SceltaCedolareLocatore> &scelte)
{
    QString out;
    for (const SceltaCedolareLocatore &s : scelte)
        if (!s.scelta.isNull())
            out += s.id + QChar(kPuntoCedolare) + s.scelta + u'\t';
    return out;
}

QList<SceltaCedolareLocatore> ScomponiListaLocatoriCS(const QString &lista)
{
    QList<SceltaCedolareLocatore> scelte;
    for (const QString &voce : lista.split(u'\t', Qt::SkipEmptyParts)) {
        const qsizetype punto = voce.indexOf(QChar(kPuntoCedolare));
        SceltaCedolareLocatore s;
        s.id = punto < 0 ? voce : voce.left(punto);
        if (punto >= 0 && punto + 1 < voce.size())
            s.scelta = voce.back();
        scelte << s;
    }
    return scelte;
}

} // namespace qv
