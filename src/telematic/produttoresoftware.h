#pragma once
// The software producer's VAT number that the telematic files carry: an installation setting
// ("PartitaIvaProduttoreSoftware" of the program key in the machine settings).
#include <QString>

namespace qv
{

inline const QString kValorePartitaIvaProduttore = QStringLiteral("PartitaIvaProduttoreSoftware");
inline const QString kPartitaIvaProduttorePredefinita = QStringLiteral("04718263590");

// The setting, or the producer's number when the installation sets none.
QString PartitaIvaProduttoreSoftware();

} // namespace qv
