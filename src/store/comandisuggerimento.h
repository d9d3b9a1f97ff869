#pragma once
// Lookup rules written as commands in a control's hint text: "CALCOLACF;" fills a party's tax
// code, "TROVAPROVINCIA;" a province, "TROVACAP;" a postcode, "TROVACODICEUFFICIO;" an office
// code, from the shared reference tables. Windows run them when an edit is left.
#include <QString>
#include <QStringList>

namespace qv
{

class ClientDataSet;
class ReferenceTables;

enum class ComandoSuggerimento { Nessuno, CalcolaCF, TrovaProvincia, TrovaCap, TrovaCodiceUfficio };

struct Suggerimento {
    ComandoSuggerimento comando = ComandoSuggerimento::Nessuno;
    QStringList campi; // the non-empty field names after the command word
};

// Splits a hint into its command and field names; other words give Nessuno.
Suggerimento AnalizzaSuggerimento(const QString &hint);

// The handlers take the hint's field names and the control's dataset. A read-only dataset is
// never changed. A field the dataset lacks raises DataSetError naming it; too few field
// names raise DataSetError too (a hint written wrong at design time).
void CalcolaCodiceFiscale(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle);
void TrovaProvincia(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle);
void TrovaCap(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle);
void TrovaCodiceUfficio(const QStringList &campi, ClientDataSet &ds, ReferenceTables &tabelle);
// The CAP of a municipality written as in the table; empty when it is not there (for an
// unbound postcode edit next to a municipality combo).
QString CapDelComune(const QString &comune, ReferenceTables &tabelle);

// Runs the command of a hint on a data-bound control's dataset. `comboLookup` tells that the
// control is a lookup combo: "TROVAPROVINCIA;" and "TROVACODICEUFFICIO;" run only there,
// "CALCOLACF;" and "TROVACAP;" only on text edits. False when the hint had nothing to run.
bool EseguiSuggerimento(const QString &hint, ClientDataSet &ds, ReferenceTables &tabelle, bool comboLookup);

} // namespace qv
