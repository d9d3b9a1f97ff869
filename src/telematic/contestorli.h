#pragma once
// What every section of an RLI file reads: the pratica's records on private cursors (the
// editor's own cursors, indexes and ranges stay as they are), the values derived once from the
// fulfilment, and what the sections leave behind: the attachment obligation, the missing data
// and the work files they consumed.
#include "platform/clientdataset.h"
#include "telematic/datimancanti.h"
#include "telematic/tabellerli.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace qv
{

class Pratica;

enum class ModoRLI { Stampa, Telematico };

class ContestoRLI
{
public:
    // The fulfilment is the CRONOLOGIA record with that IDUNICO; std::invalid_argument when there
    // is none. Pending edits of the parties, properties and fulfilments are posted first, so that
    // the private cursors see what the user typed. Without tables no municipality code, German
    // name or replacement is found.
    ContestoRLI(Pratica &pratica, qint64 idAdempimento, ModoRLI modo, int righeAllegati, const QDate &oggi,
                TabelleRLI *tabelle = nullptr);
    ContestoRLI(const ContestoRLI &) = delete;
    ContestoRLI &operator=(const ContestoRLI &) = delete;

    Pratica &pratica;
    const ModoRLI modo;
    const int righeAllegati; // rows of the RLI window's attachment list
    const QDate oggi;        // the day the file is written

    // Records. The general data are the editor's own record, read only.
    Value dato(const QString &campo) const;  // DATI
    Value campo(const QString &campo) const; // the fulfilment
    ClientDataSet &adempimento() { return *adempimento_; }
    // Every party in the editor's order (TIPO, COGNOME-RAGSOC, NOME, IDUNICO).
    ClientDataSet &soggetti() { return *soggetti_; }
    // The lessor set and the tenant set in that order: TIPO 1 and 2, in a sublease 2 and 3.
    ClientDataSet &locatori() { return *locatori_; }
    ClientDataSet &conduttori() { return *conduttori_; }
    ClientDataSet &immobili() { return *immobili_; }
    TabelleRLI &tabelle() { return *tabelle_; }

    // Derived once.
    qint64 idAdempimento = 0;
    QString tipoAdempimento;
    bool primaRegistrazione = false; // a stipula, one-off or first yearly payment
    QString codiceAdempimento;       // "1".."8", empty for a first registration
    QString codiceCedolare;          // "1".."3" from IDLOCATORICS
    QString codiceContratto;         // "L1" .. "T4", or empty
    bool sublocazione = false;       // DATI RLICASIPARTICOLARI "2"
    bool moduliSoggettiDovuti = false;
    int moduliSoggetti = 0;
    bool condizioneCedolare = false;
    bool moduliImmobiliDovuti = false;
    int moduliImmobili = 0;
    qint64 idRichiedente = -1;             // the requesting party's IDUNICO, -1 when it names no party
    QString cfRichiedente;                 // its CODFIS, empty when there is none
    bool intermediario = false;            // INTERMEDIARIO
    bool intermediarioRichiedente = false; // INTERMEDIARIO without INTERMEDIARIONORICH
    Fixed totaleDaVersare;
    QString nomeFileLavoro; // the attachment's work files, from IDTELEMATICO (may be empty)

    // Left by the parties for the properties and relations.
    int contatoreLocatori = 0, contatoreConduttori = 0; // numbers given so far
    QStringList locatoriScritti;                        // the IDUNICO of each lessor written, as text
    QStringList numeriLocatori;                         // in parallel, its progressive number as text
    QList<qint64> cedenti, cessionari;                  // transferors and transferees (codes "3" and "6")
    // Left by the properties for the relations.
    int contatoreImmobili = 0, immobiliNonPrincipali = 0;
    int moduliRelazioni = 0;

    // Left by the sections.
    bool obbligoAllegati = false; // the signed contract must travel with the file
    DatiMancanti mancanti;
    QStringList fileLavoroLetti; // work files read into the document, deleted once it is saved

    // The sum of amount fields of the fulfilment.
    Fixed somma(std::initializer_list<const char *> campi) const;

private:
    std::unique_ptr<ClientDataSet> adempimento_, soggetti_, locatori_, conduttori_, immobili_;
    TabelleRLI nessunaTabella_;
    TabelleRLI *tabelle_;
};

// The pieces of the context that other readers of a pratica share with the writer.
// A private cursor over the parties in the editor's order (TIPO, COGNOME-RAGSOC, NOME, IDUNICO),
// limited to the kinds da..a (0 for all), on the first of them.
std::unique_ptr<ClientDataSet> CursoreSoggettiRLI(Pratica &pratica, int da = 0, int a = 0);
// A private cursor over the properties in the editor's order (ORDINE, IDUNICO).
std::unique_ptr<ClientDataSet> CursoreImmobiliRLI(Pratica &pratica);
// A sublease (DATI RLICASIPARTICOLARI "2"): the tenants (TIPO 2) let to the subtenants (TIPO 3).
bool SublocazioneRLI(Pratica &pratica);
// A stipula, one-off or first yearly payment.
bool PrimaRegistrazioneRLI(const QString &tipoAdempimento);

// Amounts above zero.
inline bool positivo(const Fixed &f)
{
    return f.units > 0;
}

} // namespace qv
