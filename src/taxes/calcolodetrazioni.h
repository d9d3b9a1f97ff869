#pragma once
// The deduction of the income-tax law for work, pension or other income, as the deductions
// dialog computes it for the flat-rate comparison: the kind of income and, for a pension, the
// pensioner's age choose the rows of the year's block of the IRPEF table.
#include "taxes/tabellairpef.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qv
{

// The dialog's lists, in their fixed order.
QStringList TipiRedditoDetrazioni();   // "Lavoro dipendente", "Pensione", "Altri redditi (...)"
QStringList EtaPensionatoDetrazioni(); // "età inferiore a 75 anni", "età superiore a 75 anni"

// The row kind of the table for a list position of each list.
TipoReddito TipoRedditoDetrazioni(int tipo, int eta);

// The deduction, in whole euros, of a kind of income (list position), pensioner's age (list
// position, read only for a pension) and total income, by the law of the year.
double CalcolaDetrazione(const TabellaIrpef &tabella, int tipo, int eta, double reddito, int anno);

// What the dialog holds between its controls and its result.
class CalcoloDetrazioni
{
public:
    CalcoloDetrazioni(const BloccoIrpef &blocco, double reddito);

    double reddito() const { return reddito_; }
    int tipo() const { return tipo_; }
    int eta() const { return eta_; }
    void setTipo(int tipo);
    void setEta(int eta);
    // The age row is shown only for a pension.
    bool etaVisibile() const { return tipo_ == 1; }

    // Automatic mode recomputes at every choice; manual mode leaves the typed total alone.
    bool manuale() const { return manuale_; }
    // "Input manuale" / "Calcolo automatico": switches the mode and gives the button's caption.
    void CambiaModalita();
    QString didascaliaModalita() const;

    // The computed deduction (the value shown in automatic mode).
    double detrazione() const { return detrazione_; }

    // "OK": in manual mode the typed text read as an Italian number and taken to whole euros,
    // else the computed value. An unreadable text gives no result and the message in *errore.
    std::optional<double> Conferma(const QString &testoManuale, QString *errore) const;

private:
    void Ricalcola();

    const BloccoIrpef &blocco_;
    double reddito_;
    int tipo_ = 0, eta_ = 0;
    bool manuale_ = false;
    double detrazione_ = 0;
};

} // namespace qv
