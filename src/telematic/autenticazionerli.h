#pragma once
// The authentication of a controlled RLI file (<CONTROLLATI>/<base>.dcm) with the filing
// intermediary's security environment, through the toolkit's authentication run: the .dcm alone
// in file_da_autenticare, the environment password upper-cased on the run's standard input, the
// log judged by its phrases and by the authenticated <base>.ccf in file_da_inviare, a copy of
// it in the desktop archive's DA INVIARE, the certificate's expiry read from the log. A file
// that was authenticated goes on to the transmission when the intermediary allows it.
#include "telematic/controllorli.h"
#include "telematic/sessioneentratel.h"

namespace qv
{

class Pratica;

enum class EsitoAutenticazione {
    Autenticato,  // the .ccf is in file_da_inviare
    NonRiuscito,  // the toolkit ran and refused, or left no .ccf (the user was told)
    NonEseguito,  // nothing was run: no password, or the run could not start or be awaited
};

// The run itself for the intermediary codiceFiscale of the intermediaries table: the password
// warnings, the access-data dialog when no environment password is stored, the run, the
// judgement, the DA INVIARE copy and the certificate's expiry. *motivo gets the Italian reason
// of a run that could not start or be awaited; *confermati the values confirmed in the dialog
// (left as they are when it was not shown or was cancelled).
EsitoAutenticazione AutenticaFileRLI(const ToolkitLayout &kit, const QString &codiceFiscale,
                                     const QString &fileDcm, const QString &cartellaAmbiente,
                                     const Orologio &orologio, QString *motivo = nullptr,
                                     DatiAccessoEntratel *confermati = nullptr);

// The flow after the control: the question, the environment, the run, then the transmission
// (Q7V4TRASMISSIONE) or the message naming the DA INVIARE folder. Credentials confirmed in the
// access-data dialog serve the transmission that follows.
EsitoFiling AutenticaEInvia(Pratica &pratica, const ToolkitLayout &kit, const QString &fileDcm,
                            const QString &nomeBase, const QString &riepilogoAddebiti,
                            const ContestoInvio &contesto, const Orologio &orologio);

} // namespace qv
