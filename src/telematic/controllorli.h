#pragma once
// The control of a written RLI file by the agency's control module (a Java program run twice:
// the check, then its readable report), the results filed into the desktop application's
// archive folders ESITI and CONTROLLATI, the report shown, and a file that passed handed to the
// authentication with the intermediary's filing context.
#include "telematic/filerli.h"
#include "telematic/toolkitlayout.h"

#include <QString>
#include <QStringList>

namespace qv
{

// What the intermediary who files allows and needs, from the intermediaries table, for the
// authentication and the transmission. Empty and false when the filing names no intermediary
// of the table.
struct ContestoInvio {
    QString codiceFiscale; // the fulfilment's INTERMEDIARIOCODFIS
    bool inTabella = false;
    QString archivio;          // ARCHIVIODT, the desktop application's ".../ENTRATEL/DOCUMENTI"
    QString cartellaDaInviare; // <archivio>/DA INVIARE
    QString cartellaInviati;   // <archivio>/INVIATI
    QString utente;            // ENTRATEL_USERNAME
    // In plain text, read only when the intermediary lets the program authenticate; they live
    // in memory for the filing and are never written anywhere.
    QString passwordAccesso;                         // ENTRATEL_ACCESSO_PASSWORD
    QString pin;                                     // ENTRATEL_PINCODE
    QString codiceFiscaleContoTerzi, sedeContoTerzi; // on behalf of a third party
    bool autentica = false;                          // Q7V4AUTENTICA
    bool trasmissione = false;                       // Q7V4TRASMISSIONE
    bool ambienteSicurezzaSalvato = false;           // AMBIENTESICSAVED
};

inline const QString kCartellaEsiti = QStringLiteral("ESITI");
inline const QString kCartellaControllati = QStringLiteral("CONTROLLATI");
inline const QString kCartellaDaInviare = QStringLiteral("DA INVIARE");
inline const QString kCartellaInviati = QStringLiteral("INVIATI");
inline const QString kTitoloEsitoControllo =
    QStringLiteral("Esito validazione file RLI (Modulo di controllo RLI12 - Agenzia delle Entrate)");

// The steps of a telematic filing after the writing: the formal check, the control below, and
// the authentication of a file that passed, which leads into its transmission.
class FilingPipelineRLI : public FilingPipeline
{
public:
    FilingPipelineRLI();
    explicit FilingPipelineRLI(const ToolkitLayout &kit);

    bool VerificaFormale(Pratica &pratica, qint64 idAdempimento, bool telematico,
                         bool obbligoAllegati) override;
    EsitoFiling Controlla(Pratica &pratica, const QString &fileRli, const QString &nomeBase,
                          const QString &riepilogoAddebiti) override;
    // The controlled file (<CONTROLLATI>/<base>.dcm) authenticated and, when the intermediary
    // allows it, sent. Until this version has it, the user is told and nothing is sent.
    virtual EsitoFiling Autentica(Pratica &pratica, const QString &fileControllato, const QString &nomeBase,
                                  const QString &riepilogoAddebiti, const ContestoInvio &contesto);

    const ToolkitLayout &kit() const { return kit_; }

private:
    ToolkitLayout kit_;
};

// The control step for the pratica's current fulfilment. Concluso when there is no Java
// runtime (the saved path is told), when the user declines the control, and when the file
// passed and the intermediary does not let the program go on; Fallito when the module could not
// run or be awaited, when the file did not pass or could not be filed, and when the
// authentication cannot start; else the outcome of the authentication.
EsitoFiling ControllaFileRLI(Pratica &pratica, const QString &fileRli, const QString &nomeBase,
                             const QString &riepilogoAddebiti, FilingPipelineRLI &stadi);

// The two command lines of the control module (arguments only: the program is the Java
// runtime of the layout, started in its control-module folder).
QStringList ArgomentiControlloRLI(const QString &fileRli, const QString &dgn, const QString &dcm);
QStringList ArgomentiReportControlloRLI(const QString &dgn);

} // namespace qv
