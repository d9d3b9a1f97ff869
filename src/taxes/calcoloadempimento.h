#pragma once
// The tax computation of the current fulfilment of a pratica: taxable amount, registration
// tax with its code and formula texts, stamp duty, copy fees, rent of the fulfilment,
// previous-period dates and the pratica's next deadline.
//
// The computation reads the pratica and explicit options and returns the field writes it
// worked out; it keeps no state and writes nothing itself. ApplicaScritture puts them into the
// datasets under the rules' suspension guard.
#include "platform/value.h"
#include "store/testiimmobili.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qv
{

class Pratica;
class TassiLegali;

struct ScritturaCampo {
    enum class Tabella { Dati, Immobili, Soggetti, Cronologia };
    Tabella tabella;
    int64_t idunico; // the record's IDUNICO; 0 for the single DATI record
    QString campo;
    Value valore;
    bool operator==(const ScritturaCampo &o) const
    {
        return tabella == o.tabella && idunico == o.idunico && campo == o.campo && valore == o.valore;
    }
};

struct OpzioniCalcolo {
    bool concediSconto = true;     // false from the late-payment computation: no whole-period discount
    bool sospendiCedolare = false; // compute as if no lessor and no property opted for the flat rate
    // Compute as if the properties the option can cover (ImmobileIdoneoCedolare) had not opted:
    // the tax a late registration is sanctioned on. The lessors' options stay.
    bool sospendiCedolareImmobiliIdonei = false;
    const TassiLegali *tassi = nullptr; // legal rates; required
    // Asked when a later yearly payment under variable rents has no first yearly payment to count
    // from: the annuity chosen with its rent and the total of the annuities. The default asks the
    // user (ScegliAnnualitaCanoneVariabile).
    std::function<int(Pratica &, int64_t id, bool stipula, Fixed &canone, Fixed &totale)> ScegliAnnualita;
    // The readable text of a share list the computation builds (the properties grid's sentence);
    // an empty function leaves QUOTETESTO empty.
    std::function<QString(Pratica &, const QString &quote)> FormattaQuotePossesso = qv::FormattaQuotePossesso;
};

// The duty on a guarantee given by third parties at registration (kinds 0 and 1), by the RLI
// code of the contract, the kind of guarantee, its VAT and the flat-rate option of the lessors.
struct DatiGaranziaTerzi {
    double deposito = 0;         // IMPORTODEPOSITO
    double imposta = 0;          // the registration tax before the guarantee, whole euros
    double rendita = 0;          // cadastral income of the lessors' shares
    double renditaOpzione = 0;   // the part of it under the flat-rate option
    QString tipoGaranzia;        // TIPOGARANZIA
    bool soggettaIva = false;    // GARANZIASOGGIVA
    bool cedolareTotale = false; // the whole pratica is under the flat-rate regime
    bool cedolare = false;       // a lessor opts for it
    QString codiceRli;
};
struct GaranziaTerzi {
    bool tassata = false; // a rule applied; otherwise the tax is left as it was
    double imposta = 0;   // the registration tax with the guarantee
    double aggiunta = 0;  // what the guarantee added to it
    QString formula;      // how the addition was obtained, as the printed computation shows it
};
GaranziaTerzi CalcolaGaranziaTerzi(const DatiGaranziaTerzi &dati);

struct EsitoCalcolo {
    std::vector<ScritturaCampo> scritture; // only values that differ from the stored ones
    QString errore;                        // Italian; set when the computation stopped
    // The guarantee stage, when it ran (kinds 0 and 1 with a guarantee given by third parties).
    std::optional<GaranziaTerzi> garanzia;
};

// The registration-tax rate of the pratica's contract type, in percent.
double AliquotaImpostaRegistro(Pratica &pratica);

// Computes the current CRONOLOGIA record of the pratica.
EsitoCalcolo CalcolaTributiAdempimento(Pratica &pratica, const OpzioniCalcolo &opzioni);

// The first stage alone: lessors without a percentage get an equal share, and every property
// without a valid share list gets one built from the lessors' percentages, with its sentence.
// It needs no fulfilment.
std::vector<ScritturaCampo> CalcolaQuoteLocatori(Pratica &pratica, const OpzioniCalcolo &opzioni);

// Writes the values into the datasets under RegoleSospese, the editor frozen meanwhile.
void ApplicaScritture(Pratica &pratica, const std::vector<ScritturaCampo> &scritture);

// Installs the computation as Pratica::CalcolaAdempimento. Without opzioni.tassi the legal
// rates are read from the program-data file at every run (so an edited file applies at once);
// a failure is shown with MostraErrore and nothing is written.
void InstallaCalcoloTributi(Pratica &pratica, OpzioniCalcolo opzioni);

} // namespace qv
