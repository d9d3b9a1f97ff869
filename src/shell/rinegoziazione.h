#pragma once
// The renegotiation of the rent ("RINEGOZIAZIONE DEL CANONE"): the new rent and the deed's data
// collected for the current fulfilment, and the taxable amount of the change, which the tax
// computation then taxes.
#include "platform/clientdataset.h"
#include "platform/value.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace qv
{

class Pratica;
class ServiziComandiPratica;

// The seven values the dialog receives and hands back.
struct DatiRinegoziazione {
    Fixed imponibile;
    Fixed canone; // the new rent, in the unit of DATI TIPOCANONE
    int copie = 0, pagine = 0;
    QDate fine, inizio, stipula;
};

// What the editor hands the dialog from the current fulfilment: its rent and taxable amount, the
// deed's dates or else the fulfilment's date (start, stipulation) and the end of the previous
// period (end), the counts at least 1.
DatiRinegoziazione DatiRinegoziazioneAdempimento(Pratica &p);
// Writes what the dialog returned into the current fulfilment, posts it and computes it again;
// false, writing nothing, unless the taxable amount, the rent and the three dates are all given.
bool ScriviRinegoziazione(Pratica &p, const DatiRinegoziazione &d);

// The end of the rent period the change counts to: the anniversary of the contract start in the
// year of `inizio`, or in the next year when `inizio` falls later in the year (a 29 February
// anniversary is the 28th in other years); with a next deadline, 30 days before it.
QDate FinePeriodoRinegoziazione(const QDate &dalGiorno, const QDate &prossimaScadenza, const QDate &inizio);

struct ParametriRinegoziazione {
    QString tipoCanone; // DATI TIPOCANONE
    Fixed canonePrecedente;
    QDate dalGiorno, prossimaScadenza;
};
struct ImponibileRinegoziazione {
    std::optional<Fixed> imponibile; // nothing when a date it needs is missing
    QString avviso;                  // names that date
};
// The taxable amount of a new rent from `inizio`: a rent not above the previous one is taxed as a
// year's rent; a raise is taxed for the months to the period end, or to the deed's end for a
// monthly rent raised right after a one-off payment (inAumento).
ImponibileRinegoziazione CalcolaImponibileRinegoziazione(const ParametriRinegoziazione &par,
                                                         const Fixed &canone, const QDate &inizio,
                                                         const QDate &fine, bool inAumento);

// The dialog's data side: the values being edited in a one-record dataset (CANONEAGGIORNATO,
// DATASTIPULA, DATAINIZIO, DATAFINE) for the dialog's edits to bind to.
class RinegoziazioneCanone
{
public:
    RinegoziazioneCanone(Pratica &pratica, const DatiRinegoziazione &valori);

    ClientDataSet ClientDataSetRINEGOZIAZIONE;
    QString tipoCanone() const { return parametri_.tipoCanone; }
    const DatiRinegoziazione &valori() const { return valori_; }

    // The taxable amount for a new rent (being typed) with the dates of the record; without
    // one, the record's rent.
    ImponibileRinegoziazione Ricalcola(const std::optional<Fixed> &canone = std::nullopt);

    // "Conferma" with the counts as typed: false with the message, and the dialog stays open,
    // when the rent, a date or the taxable amount is missing or a count is not a whole number
    // of at least 1.
    bool Conferma(const QString &pagine, const QString &copie, DatiRinegoziazione &esito, QString *errore);

private:
    Pratica &pratica_;
    DatiRinegoziazione valori_;
    ParametriRinegoziazione parametri_;
    qint64 id_ = 0;
};

// The dialog the program installs at start: true after "Conferma" with the values.
using FinestraRinegoziazione = std::function<bool(RinegoziazioneCanone &, DatiRinegoziazione &esito)>;
void InstallaFinestraRinegoziazione(FinestraRinegoziazione finestra);

// The dialog: the seven values as confirmed, all zero after "Annulla" (or without a dialog,
// when the user is told it is not available).
DatiRinegoziazione RinegoziaCanone(Pratica &p, const DatiRinegoziazione &valori);

// The editor's renegotiation of the current fulfilment: values, dialog, write-back. True when
// the fulfilment was written.
bool ApplicaRinegoziazione(Pratica &p);
// Registers it as the routine destinazione::Rinegoziazione (the RLI import opens it).
void RegistraRinegoziazione(ServiziComandiPratica &s);

} // namespace qv
