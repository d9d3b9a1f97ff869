#pragma once
// The RLI file of one fulfilment: built in memory from the pratica, held to the agency's size
// limit, saved whole into the telematic folder, then handed to the formal check and, for a
// telematic filing, to the control, authentication and sending.
#include "telematic/contestorli.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// How a telematic filing ended. Sconosciuto when nobody can tell whether the agency received
// it (a send that timed out): it is never reported as either of the others.
enum class EsitoFiling { Concluso, Fallito, Sconosciuto };

// The steps that follow the writing.
class FilingPipeline
{
public:
    virtual ~FilingPipeline() = default;
    // The formal check of the pratica; true when the user chose to stop.
    virtual bool VerificaFormale(Pratica &pratica, qint64 idAdempimento, bool telematico,
                                 bool obbligoAllegati) = 0;
    // Telematic mode: the control of the written file and what follows it.
    virtual EsitoFiling Controlla(Pratica &pratica, const QString &fileRli, const QString &nomeBase,
                                  const QString &riepilogoAddebiti) = 0;
};

// The steps as far as this version has them: the formal check of the telematic services, and a
// control that tells the user it is not available (nothing is sent).
class FilingPipelineProvvisoria : public FilingPipeline
{
public:
    bool VerificaFormale(Pratica &pratica, qint64 idAdempimento, bool telematico,
                         bool obbligoAllegati) override;
    EsitoFiling Controlla(Pratica &pratica, const QString &fileRli, const QString &nomeBase,
                          const QString &riepilogoAddebiti) override;
};

// Why the writing stopped.
enum class ArrestoRLI {
    Nessuno,
    Adempimento, // no such fulfilment
    NomeFile,    // the pratica's name leaves no file name
    Scrittura,   // the file could not be read from or written (message shown)
    Dimensioni,  // over the size limit: no file left
    Verifica,    // the user stopped at the formal check: no file left
};

struct RisultatoFileRLI {
    QString percorso; // the RLI file (also when a stop deleted it)
    ArrestoRLI arresto = ArrestoRLI::Nessuno;
    EsitoFiling esito = EsitoFiling::Fallito; // Concluso for a print-mode file that stands
    bool obbligoAllegati = false;
    DatiMancanti mancanti; // what the sections found missing; shown nowhere
    bool scritto() const { return arresto == ArrestoRLI::Nessuno; }
};

inline constexpr qint64 kAdempimentoCorrente = -1;
// The size limit in whole KiB: a file of more than 5120 KiB and 1023 bytes is refused.
inline constexpr qint64 kLimiteKiBRLI = 5120;

using OrologioRLI = std::function<QDate()>;
QDate OggiDiSistema();

// comuni: the main window's municipalities table (ReferenceTables::ClientDataSetCOMUNI), where
// the properties' cadastral codes come from; null finds none. The Bolzano names and the
// register-change replacements are read from the program-data folder for every writing.
RisultatoFileRLI ScriviFileRLI(Pratica &pratica, ModoRLI modo, int righeAllegati, ClientDataSet *comuni,
                               FilingPipeline &pipeline, const OrologioRLI &oggi = OggiDiSistema,
                               qint64 idAdempimento = kAdempimentoCorrente);

// The summary of what the filing will charge, for the control step; empty when nothing is due.
QString RiepilogoAddebitiRLI(const ContestoRLI &c);

} // namespace qv
