#pragma once
// The agency's receipts fetched for one protocol number through three toolkit runs: the
// download (a request R03 in richieste_download, access password and PIN on stdin), the
// decryption (the environment password upper-cased on stdin) and the receipt PDFs. A new PDF
// that repeats one already kept (same name up to "_RC_", more than 99.1 % equal bytes) is
// deleted; the others are read for their kind and date, renamed "<kind>. <name>" and dated by
// their modification time. The daily count of searches per Entratel user is kept in
// "ACCESSI.CDS".
#include "telematic/sessioneentratel.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace qv
{

class ClientDataSet;
class ToolkitLayout;

// A receipt PDF of the receipts folder as the console lists it.
struct RicevutaElencata {
    bool nuova = false; // fetched by the last search
    QDateTime data;     // the file's date (modification time)
    int tipo = -1;      // the kind of the "<kind>. " prefix; -1 without one
    QString protocollo; // empty without the prefix
    QString file;       // the toolkit's name (after the prefix)
    QString percorso;
};
// The columns read from a listed name: "01. 24010112345678901_RC_1.pdf" is kind 1, protocol
// "24010112345678901", file "24010112345678901_RC_1.pdf". A name without a two-digit kind and
// ". " keeps kind and protocol empty and its whole name as the file.
RicevutaElencata RicevutaDaNome(const QString &nome);
// Every "*.pdf" of the folder, with its date.
QList<RicevutaElencata> ElencaRicevutePdf(const QString &cartella);

// The request by protocol number, one JSON line ending in CR LF, UTF-8, members in the agency's
// order, every value escaped.
QByteArray RichiestaR03(const QString &utente, const QString &codiceFiscaleIncaricante,
                        const QString &sedeIncaricante, const QString &protocollo);
QString NomeRichiestaR03(const QDate &oggi); // "R03_2024.01.15.json"

// "ACCESSI.CDS" (UTENTI, DATA, ACCESSI) of the program-data folder, created empty when missing.
bool CaricaAccessi(ClientDataSet &accessi, QString *errore);
bool SalvaAccessi(ClientDataSet &accessi, QString *errore);
// Locates the row of (utente, oggi), appended without a count when missing.
void RigaAccessi(ClientDataSet &accessi, const QString &utente, const QDate &oggi);
// One more search of (utente, oggi).
void ContaAccesso(ClientDataSet &accessi, const QString &utente, const QDate &oggi);

// A new PDF (no kind prefix yet) repeats a kept one.
bool RicevutaDuplicata(const QString &nuova, const QString &cartella);

struct CriteriRicerca {
    QString codiceFiscale; // the intermediary
    QString protocollo;
    QString codiceFiscaleContoTerzi, sedeContoTerzi;
    bool contoTerziAzzerato = false; // the user cleared the pair in the console
};

struct EsitoRicerca {
    QList<RicevutaElencata> nuove;
    bool eseguita = false;          // the download ran
    bool credenzialiRifiutate = false;
    QString cartellaRicevute;       // where the PDFs are
};

// One search. delegati: the console's copy of the intermediaries table; accessi: its counts.
// stato shows the status line of each run (empty at the end).
EsitoRicerca CercaRicevute(const ToolkitLayout &kit, ClientDataSet &delegati, ClientDataSet &accessi,
                           const CriteriRicerca &criteri, const Orologio &orologio,
                           const std::function<void(const QString &)> &stato = {});

} // namespace qv
