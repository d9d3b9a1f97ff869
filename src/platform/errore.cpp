#include "platform/errore.h"

namespace qv
{

QString MessaggioErrore(const std::exception &e)
{
    if (const auto *errore = dynamic_cast<const Errore *>(&e))
        return errore->messaggio();
    return QString::fromLocal8Bit(e.what());
}

} // namespace qv
