#include "telematic/produttoresoftware.h"

#include "platform/settings.h"

namespace qv
{

QString PartitaIvaProduttoreSoftware()
{
    const QString valore =
        Settings::value(SettingsScope::Machine, kChiaveProgramma, kValorePartitaIvaProduttore, QString())
            .trimmed();
    return valore.isEmpty() ? kPartitaIvaProduttorePredefinita : valore;
}

} // namespace qv
