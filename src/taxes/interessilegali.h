#pragma once
// The legal interest on a late payment: it accrues day by day at the legal rate in force on each
// calendar day after the due date up to the payment date, so a delay across several decrees is
// split into bands, one per rate of TASSILEGALI.TXT (the same table the whole-period discount
// reads). The divisor is 365 in every year, leap years included.
#include <QDate>
#include <QString>

#include <vector>

namespace qv
{

class TassiLegali;

struct FasciaInteressi {
    double tasso = 0; // percent a year
    int giorni = 0;   // days of the delay at this rate
};

struct InteressiLegali {
    std::vector<FasciaInteressi> fasce; // in date order, only those with days
    // The interest on an amount, not rounded.
    double su(double importo) const;
    // The band terms as the formula texts show them: "11/365 x 0,80% + 10/365 x 0,05%".
    QString testoFasce() const;
    // "€ " + amount + " x (" + band terms + ")" when the interest on the amount is above zero,
    // else empty.
    QString formula(double importo) const;
};

// The days strictly after the due date up to and including the payment date, by rate band.
// Days before the table's first decree bear no interest; the last rate holds from its date on.
// No days when either date is missing or the payment is not after the due date.
InteressiLegali CalcolaInteressiLegali(const QDate &scadenza, const QDate &pagamento,
                                       const TassiLegali &tassi);

} // namespace qv
