#include "shell/ui/dialoghipratica.h"

#include "shell/datigaranzia.h"
#include "shell/particellegraffate.h"
#include "shell/quotepossesso.h"
#include "shell/soggetticessione.h"
#include "shell/ui/datigaranziaform.h"
#include "shell/ui/particellegraffateform.h"
#include "shell/ui/quotepossessoform.h"
#include "shell/ui/selezionesoggettiform.h"
#include "shell/ui/soggetticessioneform.h"

namespace qv
{

void InstallaFinestreImmobiliEGaranzie()
{
    InstallaFinestraParticelleGraffate(MostraParticelleGraffate);
    InstallaFinestraQuotePossesso(MostraQuotePossesso);
    InstallaFinestraSelezioneSoggetti(MostraSelezioneSoggetti);
    InstallaFinestraSoggettiCessione(MostraSoggettiCessione);
    InstallaFinestraDatiGaranzia(MostraDatiGaranzia);
    InstallaFinestraNumeroAllegati(MostraNumeroAllegati);
}

void RimuoviFinestreImmobiliEGaranzie()
{
    InstallaFinestraParticelleGraffate({});
    InstallaFinestraQuotePossesso({});
    InstallaFinestraSelezioneSoggetti({});
    InstallaFinestraSoggettiCessione({});
    InstallaFinestraDatiGaranzia({});
    InstallaFinestraNumeroAllegati({});
}

} // namespace qv
