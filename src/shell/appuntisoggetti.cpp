#include "shell/appuntisoggetti.h"

#include "store/nuovapratica.h"

namespace qv
{

AppuntiSoggetti &AppuntiSoggetti::condivisi()
{
    static AppuntiSoggetti appunti;
    return appunti;
}

void AppuntiSoggetti::svuota()
{
    if (ds_.active())
        ds_.emptyDataSet();
    else
        CreaFileSoggetti(&ds_, QString());
}

} // namespace qv
