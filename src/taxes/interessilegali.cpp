#include "taxes/interessilegali.h"

#include "store/numeri.h"
#include "taxes/tassilegali.h"

#include <QStringList>

#include <algorithm>

namespace qv
{

double InteressiLegali::su(double importo) const
{
    double r = 0;
    for (const FasciaInteressi &f : fasce)
        r += importo * f.tasso / 100 * f.giorni / 365;
    return r;
}

QString InteressiLegali::testoFasce() const
{
    QStringList termini;
    for (const FasciaInteressi &f : fasce)
        termini << QString::number(f.giorni) + QStringLiteral("/365 x ") +
                       QString::number(f.tasso, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
                       QLatin1Char('%');
    return termini.join(QStringLiteral(" + "));
}

QString InteressiLegali::formula(double importo) const
{
    if (!(su(importo) > 0))
        return {};
    return QStringLiteral("€ ") + FormattaImporto(Fixed::fromDouble(importo, 2)) + QStringLiteral(" x (") +
           testoFasce() + QLatin1Char(')');
}

InteressiLegali CalcolaInteressiLegali(const QDate &scadenza, const QDate &pagamento,
                                       const TassiLegali &tassi)
{
    InteressiLegali r;
    if (!scadenza.isValid() || !pagamento.isValid() || pagamento <= scadenza)
        return r;
    // Each decree's band [from, next from) intersected with the days (due date, payment date].
    const QDate primo = scadenza.addDays(1);
    const auto &righe = tassi.righe();
    for (size_t i = 0; i < righe.size(); ++i) {
        const QDate dal = std::max(primo, righe[i].dal);
        const QDate al = i + 1 < righe.size() ? std::min(pagamento, righe[i + 1].dal.addDays(-1)) : pagamento;
        if (al < dal)
            continue;
        r.fasce.push_back({righe[i].tasso, int(dal.daysTo(al)) + 1});
    }
    return r;
}

} // namespace qv
