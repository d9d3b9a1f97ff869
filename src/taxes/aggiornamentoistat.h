#pragma once
// The yearly ISTAT update of the rent of the current fulfilment: a share of the yearly variation
// of the FOI index of a month, applied to the rent before any earlier update. The month, the
// share and the variation applied are kept in the fulfilment (AGGIORNAMENTOISTATMESE,
// AGGIORNAMENTOISTATPERC, AGGIORNAMENTOISTAT); the revalued rent goes to its IMPONIBILE.
#include "platform/value.h"
#include "taxes/indicifoi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv
{

class ClientDataSet;
class Pratica;

// One revaluation: the variation applied, kept with three decimals, the amount it adds and the
// revalued rent, to the cent.
struct RivalutazioneIstat {
    Fixed variazioneApplicata; // percent, scale 3
    Fixed importo;             // scale 2
    Fixed canone;              // scale 2
};
// `percentuale` (whole percent) of `variazione` (percent) applied to the reference rent.
RivalutazioneIstat RivalutaCanoneIstat(const Fixed &riferimento, int percentuale, const Fixed &variazione);

// The rent before an earlier update: IMPONIBILE / (1 + AGGIORNAMENTOISTAT / 100), to the cent,
// never below `minimo`. A stored variation of -100 % or less cannot be undone: IMPONIBILE then.
Fixed CanoneRiferimentoIstat(const Fixed &imponibile, const Fixed &variazioneApplicata, const Fixed &minimo);

// "Gennaio 2020" .. "Dicembre 2020".
QStringList DidascalieMesiIstat(int anno);

// The dialog's data side, on the pratica's current fulfilment.
class AggiornamentoIstat
{
public:
    AggiornamentoIstat(Pratica &pratica, IndiciFoi indici);
    ~AggiornamentoIstat();
    AggiornamentoIstat(const AggiornamentoIstat &) = delete;
    AggiornamentoIstat &operator=(const AggiornamentoIstat &) = delete;

    // The opening: the default month and share written into the fulfilment, the reference rent,
    // the recomputation attached to the month and the share, the first computation. False with an
    // Italian message, and nothing written, without a fulfilment or when a date the contract rent
    // needs is missing.
    bool Apri(QString *errore);

    Pratica &pratica() { return pratica_; }
    // The year of the months offered: that of the month before the fulfilment's date, or the
    // table's latest year for a fulfilment with no date.
    int anno() const { return anno_; }
    QStringList didascalieMesi() const { return DidascalieMesiIstat(anno_); }
    Fixed canoneRiferimento() const { return riferimento_; }

    // The revaluation by the month and the share of the record, or the typed rent in manual
    // mode. A month that is not valid or not in the table computes nothing and says why.
    void Ricalcola();
    std::function<void()> ricalcolato; // after every Ricalcola

    bool manuale() const { return manuale_; }
    // "Input manuale": the revalued rent typed by hand, or computed again.
    void InvertiManuale();
    void ImpostaCanoneManuale(const Fixed &canone) { manualeCanone_ = canone.rescaled(2); }

    // The variation of the month (scale 1) and the amount added; nothing until computed.
    const std::optional<Fixed> &variazione() const { return variazione_; }
    const std::optional<Fixed> &importoRivalutazione() const { return importo_; }
    Fixed canoneRivalutato() const { return canoneRivalutato_; }
    // Why the last Ricalcola computed nothing; empty when it computed.
    QString avviso() const { return avviso_; }

    // "Conferma": Ricalcola, then false with the message when there is no revalued rent to
    // return (the dialog stays open). "Annulla": no rent; what was written stays in the record.
    bool Conferma(QString *errore);
    void Annulla() { canoneRivalutato_ = Fixed{}; }

private:
    Pratica &pratica_;
    IndiciFoi indici_;
    int anno_ = 0;
    Fixed riferimento_;
    bool manuale_ = false;
    Fixed manualeCanone_;
    std::optional<Fixed> variazione_, importo_;
    Fixed canoneRivalutato_;
    QString avviso_;
    bool collegato_ = false;
    std::function<void(ClientDataSet &, const QString &)> meseSalvato_, percSalvato_;
};

// The dialog the program installs at start; it shows the update modally and answers true when
// it was closed by "Conferma".
using FinestraAggiornamentoIstat = std::function<bool(AggiornamentoIstat &)>;
void InstallaFinestraAggiornamentoIstat(FinestraAggiornamentoIstat finestra);
// Opens the update on the current fulfilment: the revalued rent, or 0 after "Annulla" and when
// the table or a date is missing (the user was told); nothing when no dialog is installed.
std::optional<Fixed> CalcolaAggiornamentoIstat(Pratica &pratica);

} // namespace qv
