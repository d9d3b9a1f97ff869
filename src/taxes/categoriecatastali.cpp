#include "taxes/categoriecatastali.h"

namespace qv
{

namespace
{
// "a/2", " A / 2 " and "A02" all read as "A/2".
QString normalizzata(const QString &categoria)
{
    QString c = categoria.toUpper().remove(QLatin1Char(' '));
    if (c.size() >= 2 && c[0].isLetter() && !c.contains(QLatin1Char('/'))) {
        bool ok = false;
        const int n = c.mid(1).toInt(&ok);
        if (ok)
            c = QString(c[0]) + QLatin1Char('/') + QString::number(n);
    }
    return c;
}
} // namespace

bool ImmobileIdoneoCedolare(const QString &categoria)
{
    const QString c = normalizzata(categoria);
    if (c.startsWith(QLatin1Char('A')))
        return c != QLatin1String("A/10");
    return c == QLatin1String("C/2") || c == QLatin1String("C/6") || c == QLatin1String("C/7");
}

bool ImmobileStrumentale(const QString &categoria)
{
    const QString c = normalizzata(categoria);
    if (c.isEmpty())
        return false;
    const QChar gruppo = c[0];
    return c == QLatin1String("A/10") || gruppo == QLatin1Char('B') || gruppo == QLatin1Char('C') ||
           gruppo == QLatin1Char('D') || gruppo == QLatin1Char('E');
}

} // namespace qv
