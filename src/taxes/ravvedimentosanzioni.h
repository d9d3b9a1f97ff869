#pragma once
// The reduced sanctions of the voluntary correction of a late payment ("ravvedimento
// operoso"), read from the shipped file SANZIONIRAVVEDIMENTO.TXT: each reform of the sanctions
// is a new set of rows keyed by the date of the violation, so that a new law needs no new build
// and an old fulfilment keeps the sanctions of its own time.
#include <QDate>
#include <QString>

#include <vector>

namespace qv
{

enum class TabellaSanzione { Registrazione, Versamento, Bollo };

// One band of delay of a regime, as the file states it.
struct RigaSanzione {
    enum class Limite { Giorni, Anno, Biennio, Nessuno };
    TabellaSanzione tabella = TabellaSanzione::Versamento;
    QDate violazioneDal; // the regime: violations (due dates) from this date on
    QDate pagamentoDal;  // within a band, the row of the latest such date not after the payment
    Limite limite = Limite::Nessuno;
    int giorni = 0;      // the last day of the band for Limite::Giorni
    bool ammesso = true; // false: no correction is allowed for this delay
    int numeratore = 1;  // the reduction, numeratore / denominatore
    int denominatore = 1;
    double percentuale = 0; // the sanction in percent of the tax
    bool perGiorno = false; // the percentage is owed for each day of delay
    bool haMinimo = false;
    double minimo = 0;   // the legal minimum before the reduction, in euro
    QString testo;       // the formula after "€ " and the tax; {GG} stands for the days
    QString testoMinimo; // the whole formula when the minimum applies
    int riga = 0;        // line of the file, for messages

    // The sanction on an amount for a delay of `gg` days; *conMinimo tells that the minimum
    // applied. 0 when no correction is allowed.
    double sanzione(double importo, int gg, bool *conMinimo = nullptr) const;
    // The formula text for a delay of `gg` days, without the leading "€ " and amount.
    QString formula(int gg) const;
};

class SanzioniRavvedimento
{
public:
    static constexpr const char *kFile = "SANZIONIRAVVEDIMENTO.TXT";

    // False with an Italian message naming the file and the line when it cannot be used.
    bool carica(const QString &file, QString *errore);
    bool leggi(const QByteArray &testo, const QString &nomeFile, QString *errore);

    // The latest date the rows name: which of the shipped and the user's copy is newer.
    QDate ultimaData() const;

    // The row that applies to a delay from the due date to the payment date of `giorni` days
    // (at least 1); nullptr when the table holds none (a table loaded by carica always does).
    const RigaSanzione *riga(TabellaSanzione tabella, const QDate &scadenza, const QDate &pagamento,
                             int giorni) const;
    const std::vector<RigaSanzione> &righe() const { return righe_; }

private:
    std::vector<RigaSanzione> righe_;
};

// The sanctions of the newer of the user's copy and the shipped one.
bool CaricaSanzioniRavvedimento(SanzioniRavvedimento &tabella, QString *errore);

} // namespace qv
