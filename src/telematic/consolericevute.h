#pragma once
// The receipts console: the agency's receipt PDFs kept for an intermediary (or for the subject
// on whose behalf it sends) in the toolkit's ricevute_pdf/locazioni/<tax code>, listed with their
// date, kind and protocol; the search of new ones for a protocol number; the toolkit's logs;
// and, from a pratica, the chosen receipts filed into its receipts register. The window
// (telematic/ui/consolericevuteform.h) shows a ConsoleRicevute; everything a test must reach is
// here.
#include "platform/clientdataset.h"
#include "telematic/ricercaricevute.h"
#include "telematic/toolkitlayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv
{

class Pratica;

inline const QString kLayoutConsole = QStringLiteral("consoletelematica.ini");
inline const QString kTutti = QStringLiteral("Tutti");

// The grid's columns after the icon.
enum class ColonnaRicevute { Data, Tipologia, Protocollo, File };

// The texts a listed receipt shows.
QString TestoColonnaRicevute(const RicevutaElencata &r, ColonnaRicevute colonna);

class ConsoleRicevute
{
public:
    explicit ConsoleRicevute(Pratica *pratica, const ToolkitLayout &kit = {}, Orologio orologio = {});

    Pratica *pratica() const { return pratica_; }
    const ToolkitLayout &kit() const { return kit_; }

    ClientDataSet ClientDataSetACCESSI;
    ClientDataSet ClientDataSetDELEGATI;

    // Loads the two tables and takes the pratica's protocol and intermediary. False with an
    // Italian message when a table cannot be read.
    bool Apri(QString *errore);
    QString Titolo() const;
    // The tax codes of the combo, in the table's order.
    QStringList Intermediari() const { return codici_; }
    int intermediario() const { return intermediario_; }
    // The combo's choice (-1: none): the day's count, the on-behalf pair and the list.
    void ScegliIntermediario(int indice);
    // Today's searches of the chosen intermediary's user; 0 without a count.
    int AccessiGiornalieri();

    // The receipts of the chosen folder, all known.
    void ElencaRicevute();
    // Moves the PDFs of the older folder ricevute_pdf/<tax code> into ricevute_pdf/locazioni/<tax
    // code>; true when the older folder held PDFs.
    bool SpostaFileInCartellaIntermediario(const QString &codiceFiscale);

    // The first opening's check, shortly after the window shows: with no security environment in
    // the shared folder the user may go to the intermediaries table; true when the console must
    // close for it.
    bool ControllaImpostazioni();
    bool lCallTabellaIntemediari = false;

    QString protocollo; // "Numero di protocollo:"
    QString stato;      // the status line
    std::function<void()> statoCambiato = [] {};
    // "Avvia la ricerca": the new receipts come first in the list; the number found.
    int Cerca();
    // "Invii effettuati per conto di altri soggetti (studi associati, società ecc.)".
    void InviiContoTerzi();
    QString codiceFiscaleContoTerzi() const { return codiceFiscaleContoTerzi_; }
    QString sedeContoTerzi() const { return sedeContoTerzi_; }
    bool contoTerziAzzerato() const { return lCodiceFiscaleContoTerziAzzerato_; }

    // The rows, and those the column filters let through (indexes into righe()).
    const QList<RicevutaElencata> &righe() const { return righe_; }
    QList<int> RigheVisibili() const;
    // "Tutti" and every text the column shows, sorted; the filter of a column ("Tutti": none).
    QStringList ValoriFiltro(ColonnaRicevute colonna) const;
    void ImpostaFiltro(ColonnaRicevute colonna, const QString &valore);
    QString Filtro(ColonnaRicevute colonna) const;

    // The commands on the rows chosen (indexes into righe()).
    void ApriPdf(int riga);
    void EliminaRicevute(const QList<int> &righe);
    void Importa(const QList<int> &righe);
    void VisualizzaLog();
    // The text "Visualizza log" shows; empty without vyx.log.
    QString TestoLog() const;

    // Saves the day's counts (closing).
    bool Chiudi(QString *errore);

    // The layout files: the user's in the temporary folder, the default in the program data.
    static QString LayoutUtente();
    static QString LayoutPredefinito();

private:
    QString cartellaRicevute() const;

    Pratica *pratica_;
    ToolkitLayout kit_;
    Orologio orologio_;
    QStringList codici_;
    int intermediario_ = -1;
    QString codiceFiscaleContoTerzi_, sedeContoTerzi_;
    bool lCodiceFiscaleContoTerziAzzerato_ = false;
    QList<RicevutaElencata> righe_;
    QString filtri_[4];
};

// The grid's layout kept in "consoletelematica.ini": the column widths (icon first), the sorted
// column (0 icon, 1 Data, ...), its direction, and the three column filters (empty: "Tutti").
struct LayoutConsoleRicevute {
    QList<int> larghezze;
    int colonnaOrdinata = 3;
    bool discendente = true;
    QString filtri[3];
};
// False when the file is missing or holds no layout (the caller keeps its own).
bool LeggiLayoutConsoleRicevute(const QString &file, LayoutConsoleRicevute &layout);
bool ScriviLayoutConsoleRicevute(const QString &file, const LayoutConsoleRicevute &layout);

// The console's window for an opened ConsoleRicevute; installed by the program.
using FinestraConsoleRicevute = std::function<void(ConsoleRicevute &)>;
void InstallaFinestraConsoleRicevute(FinestraConsoleRicevute finestra);

// Opens the console (from the main window without a pratica, or from a pratica editor), then,
// when the user asked for it, the intermediaries table.
void ApriConsoleRicevute(Pratica *pratica);

} // namespace qv
