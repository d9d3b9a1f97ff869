#pragma once
// The flat-rate convenience comparison: the lessor's yearly burden under ordinary income tax
// (brackets, surcharges, half the yearly registration tax, less the rent update kept) against
// the flat-rate tax ("cedolare secca"), by the law of the current year. The figures live in the
// pratica's CEDOLARE.XML, read in either packet form and saved in the binary one.
#include "platform/clientdataset.h"
#include "taxes/tabellairpef.h"

#include <QString>

#include <functional>
#include <vector>

namespace qv
{

class Pratica;
class Report;

// What the comparison starts from (amounts in euros, rates in percent).
struct DatiCedolareSecca {
    double redditoComplessivo = 0; // other income of the lessor
    double redditoLocazione = 0;   // taxable income from this lease under ordinary taxation
    double oneriDeducibili = 0;
    double detrazioniLavoroStandard = 0, detrazioniLavoroCedolare = 0;
    double detrazioniAltre = 0;
    double addizionaleRegionale = 0, addizionaleComunale = 0;
    double adeguamentoIstat = 0;
    double canoneAnnuo = 0;
    double aliquotaRegistro = 0;   // the contract type's registration rate
    bool canoneConcordato = false; // agreed-rent type in a high-tension municipality
};

// One column of the comparison, every value as shown: deductions and charges negative, so that
// the column is a plain sum.
struct ColonnaCedolareSecca {
    double redditoComplessivo = 0;
    double oneriDeducibili = 0; // negative
    double redditoNetto = 0;
    double impostaLorda = 0;
    double detrazioniLavoro = 0; // negative
    double detrazioniAltre = 0;  // negative
    // negative; never more than the gross tax, which deductions cannot take below zero
    double totaleDetrazioni = 0;
    double addizionaleRegionale = 0, addizionaleComunale = 0;
    double imposta = 0; // the registration share (ordinary) or the flat tax
    double totaleImposte = 0;
    double perditaIstat = 0; // negative; ordinary column only
    double totale = 0;
};

struct RisultatoCedolareSecca {
    ColonnaCedolareSecca standard, cedolare;
    bool cedolareConveniente = false; // strictly cheaper; a tie favours the ordinary regime
};

// The comparison itself, a pure function of its inputs and the year's brackets.
RisultatoCedolareSecca ConfrontaCedolareSecca(const DatiCedolareSecca &dati, const BloccoIrpef &blocco);

// The flat rate, and the share of the rent taxed as ordinary income, of a pratica: 10 % and
// 66.5 % for the agreed-rent types in a high-tension municipality, else 21 % and 95 %.
bool CanoneConcordatoCedolare(Pratica &pratica);
double AliquotaCedolare(bool canoneConcordato);
double QuotaRedditoLocazione(bool canoneConcordato);

// An amount as the comparison shows it: thousands separators, two decimals, empty for zero.
QString TestoImportoCedolare(double importo);

// The rows of the printed comparison, in order.
struct RigaStampaCedolare {
    QString didascalia;
    QString standard, cedolare; // shown amounts; empty where the column has none
    bool grassetto = false;
};
std::vector<RigaStampaCedolare> RigheStampaCedolare(const DatiCedolareSecca &dati,
                                                    const RisultatoCedolareSecca &r);
void DisegnaStampaCedolare(Report &report, const std::vector<RigaStampaCedolare> &righe,
                           const RisultatoCedolareSecca &r, int anno);

// The dialog's data side: the packet loaded from the working folder and edited in memory.
class CalcoloCedolareSecca
{
public:
    static constexpr const char *kFile = "CEDOLARE.XML";
    // The seven inputs the user types; any change recomputes.
    static const QStringList &CampiInput();

    CalcoloCedolareSecca(Pratica &pratica, const BloccoIrpef &blocco);
    ~CalcoloCedolareSecca();

    // Loads the packet (either form) and gets it ready as the dialog opens: the default rental
    // income, the recomputation attached to the inputs, the record in edit. False with an
    // Italian message when the packet cannot be read; nothing is written then.
    bool Apri(QString *errore);

    ClientDataSet ClientDataSetCEDOLARE;
    Pratica &pratica() { return pratica_; }
    const BloccoIrpef &blocco() const { return blocco_; }

    // The rent of a year: a monthly rent times 12, a yearly one, or a whole-term rent divided by
    // the contract's years (whole when shorter than a year or when a contract date is missing).
    double CanoneAnnuo() const;
    // What the user is told when the annual rent cannot be worked out from the contract; empty
    // when it can.
    QString AvvisoCanone() const;
    DatiCedolareSecca Dati() const;
    const RisultatoCedolareSecca &Risultato() const { return risultato_; }

    // Recomputes the columns and writes the computed fields; then runs the callback.
    void Ricalcola();
    std::function<void()> ricalcolato;

    // The deduction the deductions dialog returned, into both columns (0 too).
    void ImpostaDetrazioniLavoro(double detrazione);
    // The income the deductions dialog starts from: other income plus rental income.
    double RedditoPerDetrazioni() const;

    // "OK": the packet saved in the binary form, whole, and the pratica marked modified. False
    // with an Italian message when it cannot be written (the old file is left as it was).
    bool Salva(QString *errore);
    // "Stampa": the comparison as a PDF document of the pratica's working folder, opened with
    // its program. The path written, or empty with an Italian message.
    QString Stampa(QString *errore);

private:
    Pratica &pratica_;
    const BloccoIrpef &blocco_;
    RisultatoCedolareSecca risultato_;
    bool inCalcolo_ = false;
};

// The dialog the program installs at start; without one the command is not available.
using FinestraCedolareSecca = std::function<void(Pratica &)>;
void InstallaFinestraCedolareSecca(FinestraCedolareSecca finestra);
// Shows the dialog for the pratica; false when no dialog is installed.
bool CalcolaConvenienzaCedolareSecca(Pratica &pratica);

} // namespace qv
