#pragma once
// The voluntary correction of a late payment ("ravvedimento operoso") of a fulfilment: the days
// of delay, the reduced sanction on the registration tax and on the stamp duty, and the legal
// interest on both, with the formula texts the printed computation and the forms show.
//
// CalcolaRavvedimento is the computation itself, a pure function of its inputs and of the two
// tables. RavvedimentoOperoso is the dialog's data side: it reads the current fulfilment of a
// pratica, has the tax engine work out the taxes it needs and writes the results back.
#include "platform/value.h"
#include "store/tipiadempimento.h"
#include "taxes/ravvedimentosanzioni.h"
#include "taxes/tassilegali.h"

#include <QDate>
#include <QString>

#include <functional>

namespace qv
{

class Pratica;

// The days of delay, split at the last day of 2010, 2011 and 2013 (the first of them that the
// delay crosses): giorni1 up to that day, giorni2 after it; giorni1 is 0 when none is crossed.
// All three are 0 when a date is missing or the payment is not after the due date.
struct GiorniRitardo {
    int giorni = 0, giorni1 = 0, giorni2 = 0;
};
GiorniRitardo CalcolaGiorniRitardo(const QDate &scadenza, const QDate &pagamento);

struct DatiRavvedimento {
    QDate scadenza, pagamento;
    Adempimento tipoAdempimento = Adempimento::Nessuno;
    // The registration tax a late registration is sanctioned on: the tax due with the flat-rate
    // option suspended on the properties it can cover.
    double impostaSenzaCedolare = 0;
    double imposta = 0;          // the registration tax with the option in force
    double bollo = 0;            // the stamp duty that enters the sanction
    bool cedolareTotale = false; // every lessor under the flat rate for the whole income
    bool arrotonda671T = false;  // the sanction on the registration tax in whole euros
};

struct RisultatoRavvedimento {
    GiorniRitardo giorni;
    double sanzioni = 0, interessi = 0, sanzioniBollo = 0, interessiBollo = 0; // not rounded to cents
    QString descSanzioni, descInteressi, descSanzioniBollo, descInteressiBollo;
    // Why a sanction that is due could not be worked out (no correction allowed for the delay, or
    // no row of the table for it); empty otherwise.
    QString avviso;
};

RisultatoRavvedimento CalcolaRavvedimento(const DatiRavvedimento &dati, const SanzioniRavvedimento &sanzioni,
                                          const TassiLegali &tassi);

// The due date a fulfilment takes when the dialog opens without one: a registration within 30
// days of the signing or of the start when earlier (20 days of the signing for a loan for use),
// a termination within 30 days of its date; no date for other kinds.
QDate ScadenzaPredefinitaRavvedimento(Pratica &pratica);

// The dialog's data side, on the current CRONOLOGIA record of the pratica.
class RavvedimentoOperoso
{
public:
    static const QString kValoreUtente; // "Valore inserito dall'utente"

    RavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza);
    ~RavvedimentoOperoso(); // the date handlers go

    // Reads the tables and the options, defaults the due date, attaches the handlers of the two
    // dates and computes once. False with an Italian message when a table cannot be read; nothing
    // is written then.
    bool Apri(QString *errore);

    bool richiestaScadenza() const { return richiestaScadenza_; }
    Pratica &pratica() { return p_; }

    // The days from the two dates, then the amounts when they are automatic.
    void RicalcolaGiorni();
    // The amounts and their texts (the taxes recomputed first).
    void Ricalcola();

    // "Input manuale": typed amounts, their texts marked as typed; back to automatic recomputes.
    void ImpostaManuale(bool manuale);
    bool manuale() const { return manuale_; }

    // "Conferma": true when the dialog may close. In the due-date mode a due date is required.
    bool Conferma();

    // What the last computation could not work out; empty when all went well.
    const QString &avviso() const { return avviso_; }
    // Runs after every computation (the window shows the avviso again).
    std::function<void()> ricalcolato;

private:
    void scrivi(const QString &campo, const Value &v);
    void collega(bool attacca);

    Pratica &p_;
    bool richiestaScadenza_;
    bool manuale_ = false;
    bool aperto_ = false;
    bool inCalcolo_ = false;
    bool arrotonda_ = false;
    SanzioniRavvedimento sanzioni_;
    TassiLegali tassi_;
    QString avviso_;
};

// The dialog the program installs at start, in full mode or in the due-date mode.
using FinestraRavvedimento = std::function<void(Pratica &, bool richiestaScadenza)>;
void InstallaFinestraRavvedimento(FinestraRavvedimento finestra);
// Shows the dialog for the pratica's current fulfilment; false when none is installed.
bool CalcolaRavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza);

} // namespace qv
