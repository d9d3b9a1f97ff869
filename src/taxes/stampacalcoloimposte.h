#pragma once
// The printed tax computation of the current fulfilment: the contract summary, the taxes to pay
// with their payment codes and total, and the detail of the formulas behind them. The rows are
// built from what the fulfilment holds by a pure function, then drawn on a report that goes to
// the private temporary folder as PDF, RTF or .xlsx and is opened with its program.
#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qv
{

class Pratica;
class Report;

// What the computation reads of the current fulfilment and of the pratica.
struct DatiCalcoloImposte {
    QString tipoContratto, tipoAdempimento;
    Fixed imponibile;
    QString codiceTributo1, descImportoTributo1, descImportoTributo1Sconto;
    Fixed importoTributo1;
    QString codiceTributo2, descImportoTributo2;
    Fixed importoTributo2;
    Fixed impostaBollo;
    QString descImportoBollo;
    bool allegati = false;
    Fixed impostaBolloAllegati;
    Fixed sanzioni, interessi, sanzioniBollo, interessiBollo;
    QString descSanzioni, descInteressi, descSanzioniBollo, descInteressiBollo;
    bool cedolareTotale = false;
    // What the guarantee given by third parties added to the registration tax, as the tax
    // computation worked it out (registrations with such a guarantee only).
    bool garanzia = false;
    QString formulaGaranzia;
    Fixed importoGaranzia;
};

enum class SezioneCalcoloImposte { Contratto, Imposte, Dettaglio };

struct RigaCalcoloImposte {
    enum class Tipo {
        Titolo,   // a shaded section title
        Riga,     // a ruled row of the section's columns (no cells: an empty ruled row)
        Chiusura, // an empty ruled row closing the section with a bottom rule
        Spazio,   // a blank line, no rules
    };
    Tipo tipo = Tipo::Riga;
    SezioneCalcoloImposte sezione = SezioneCalcoloImposte::Contratto;
    QStringList celle; // one per column of the section
    bool grassetto = false;
    bool lineaSopraImporto = false; // a rule above the amount column
    bool operator==(const RigaCalcoloImposte &) const = default;
};

// Reads the current fulfilment. False with an Italian message when there is none or when the
// guarantee's share cannot be worked out.
bool LeggiDatiCalcoloImposte(Pratica &pratica, DatiCalcoloImposte &dati, QString *errore);
// The rows of the report, in order.
std::vector<RigaCalcoloImposte> RigheCalcoloImposte(const DatiCalcoloImposte &dati);
// The payment code of the sanction and of the interest on the registration tax.
QString CodiceSanzioni(const QString &tipoAdempimento, bool cedolareTotale);
QString CodiceInteressi(const QString &tipoAdempimento);
// "€ 1.234,50".
QString ImportoCalcoloImposte(Fixed importo);
// Lays the rows out on the report's pages.
void DisegnaCalcoloImposte(Report &report, const std::vector<RigaCalcoloImposte> &righe);

// Destinations: 0 PDF, 1 RTF for Word, 2 spreadsheet.
// Writes the report of the current fulfilment as "CALCOLO IMPOSTE" into the temporary folder and
// opens it. The path written, or empty after telling the user why.
QString StampaCalcoloImposte(Pratica &pratica, int nDestinazioneStampa);

} // namespace qv
