#pragma once
// The deadlines calendar of all pratiche ("Scadenziario pratiche"): the next deadline of every
// pratica document in a folder tree, by date. Documents are read in memory (their DATI and
// CRONOLOGIA packets only, never unpacked), several at a time; the rows come out as one
// reading after the other in listing order would give them. The window
// (shell/ui/scadenziarioform.h) shows a ScadenziarioPratiche; everything a test must reach is
// here.
#include "platform/clientdataset.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv
{

class Report;

// What reading one document gave.
enum class EsitoScadenza {
    Riga,            // a deadline for the calendar
    NessunaScadenza, // a pratica with nothing due (ended, or its dates not filled in)
    Illeggibile,     // not a pratica that can be read: motivo says why
    NonAggiornata,   // DATI of an old version, without the next deadline
};

struct LetturaScadenza {
    EsitoScadenza esito = EsitoScadenza::Illeggibile;
    QDate data;
    QString descrizione;
    QString motivo;
    bool operator==(const LetturaScadenza &) const = default;
};

// The calendar's rules on a pratica's DATI (its first record) and CRONOLOGIA.
LetturaScadenza ScadenzaDaPacchetti(ClientDataSet &dati, ClientDataSet &cronologia);
// Reads DATI.XML and CRONOLOGIA.XML of a document into memory and applies the rules. Keeps no
// state: many documents may be read at once on other threads.
LetturaScadenza LeggiScadenzaPratica(const QString &documento);

// The documents "*.Q7V" of the folder and its sub-folders, in the order the system lists
// them; links are never followed (a linked document goes into *collegamenti instead).
QStringList ElencaPratiche(const QString &cartella, QStringList *collegamenti = nullptr);
// Reads every document, on all cores (parallelo) or one after the other; the readings come
// back in the documents' order whichever way. progresso(fatti, totale) is called on the
// calling thread while the reading goes on.
std::vector<LetturaScadenza> LeggiScadenze(const QStringList &documenti, bool parallelo = true,
                                           const std::function<void(int, int)> &progresso = {});

// The calendar's PRATICA of a document: its path below the folder, without the extension
// ".Q7V" written in any case.
QString TestoPratica(const QString &cartella, const QString &documento);

// Where each calendar row goes on the printed pages: rows of `linee` lines each, the first
// baseline of a page at `inizio`, the page's lower limit at `fondo`, lines `passo` apart (mm).
// A row starts a new page when fewer lines than its own plus one are left; a row printed with
// exactly that many left has no rule under it (the frame closes it).
struct PosizioneRiga {
    int pagina = 0; // from 0
    double y = 0;   // baseline of the row's first line
    bool regolaSotto = true;
    bool operator==(const PosizioneRiga &) const = default;
};
std::vector<PosizioneRiga> PianoPagineScadenziario(const std::vector<int> &linee, double inizio, double fondo,
                                                   double passo);

class ScadenziarioPratiche
{
public:
    static constexpr const char *kFileEsportazione = "ADEMPIMENTI.XML";
    static constexpr const char *kMessaggioEsportazione = "ADEMPIMENTI_Q7V_TO_NUSKOSYSTRAY";

    explicit ScadenziarioPratiche(QString cartella);

    // DATA, DESCRIZIONE, IDUNICO (scan order), PRATICA (see TestoPratica) and PRATICALINK (the
    // document's full path), shown by date, description and scan order.
    ClientDataSet ClientDataSetPRATICHE;

    const QString &cartella() const { return cartella_; }
    void setCartella(const QString &c) { cartella_ = c; }
    bool parallelo = true;

    // The scan: the rows rebuilt from every document of the folder tree, the first focused;
    // progress in the main window's bar. True when there is at least one row.
    bool CercaScadenze();
    // Documents the last scan could not take in, one line each ("- name: why"); empty when
    // none. The user is told of them so that no deadline goes missing unseen.
    const QStringList &esclusi() const { return esclusi_; }
    QString MessaggioEsclusi() const;

    // The full path of the focused row's document; empty when there is none.
    QString DocumentoCorrente() const;
    // "Apri": opens the focused row's document (set by the window to the main window's open).
    std::function<void(const QString &documento)> apri;

    // Lays the rows out on the report.
    void DisegnaReport(Report &report);
    // "Stampa": "SCADENZIARIO PRATICHE.PDF" in the temporary folder, opened with its program.
    // The path written, or empty after telling the user why.
    QString Stampa();
    // "Esporta in NUSKO Studio Tecnico": ADEMPIMENTI.XML in the temporary folder, then the
    // suite is told. False when nothing was exported (the user was told why, or declined).
    bool Esporta();
    // How the suite is told; by default the line on its socket. False when it does not listen.
    std::function<bool(const QString &messaggio)> avvisaStudioTecnico;

private:
    QString cartella_;
    QStringList esclusi_;
};

} // namespace qv
