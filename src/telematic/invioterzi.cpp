#include "telematic/invioterzi.h"

#include "platform/messaggi.h"
#include "shell/servizi.h"

namespace qv
{

namespace
{
FinestraInvioContoTerzi &finestraInstallata()
{
    static FinestraInvioContoTerzi f;
    return f;
}
} // namespace

void InstallaFinestraInvioContoTerzi(FinestraInvioContoTerzi finestra)
{
    finestraInstallata() = std::move(finestra);
}

bool ImpostaInvioContoTerzi(QString &codiceFiscale, QString &sede)
{
    const FinestraInvioContoTerzi &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(kFunzioneNonDisponibile);
        return false;
    }
    QString cf = codiceFiscale;
    QString s = sede.isEmpty() ? kSedePredefinita : sede;
    if (!finestra(cf, s))
        return false;
    codiceFiscale = cf.trimmed().toUpper();
    sede = s.trimmed();
    return true;
}

} // namespace qv
