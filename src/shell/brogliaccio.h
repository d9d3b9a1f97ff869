#pragma once
// The property worksheet ("Brogliaccio immobili"): every property of the pratica with its
// municipality, cadastral identifiers, address, class data, cadastral income and the lessors'
// shares, as a PDF page drawn by the report layer (command 11) or as a workbook (command 45),
// written into the temporary folder and opened. Where each line and each sheet row goes is
// worked out by pure functions, so that the layout can be tested without a file.
#include <QString>
#include <QStringList>

#include <vector>

namespace qv
{

class Pratica;
class Report;
class Spreadsheet;

// One property as the worksheet shows it.
struct ImmobileBrogliaccio {
    QString comune, provincia, sezione, foglio, mappale, sub, ubicazione, zona, categoria, classe,
        consistenza;
    QString rendita;       // with thousands and the field's decimals; empty when there is none
    QString renditaNumero; // the plain number ("1234,5"), empty for zero
    QString quote;         // QUOTETESTO, one share a line
    bool operator==(const ImmobileBrogliaccio &) const = default;
};

// The properties in IMMOBILI's order; the editor's current property stays where it was.
std::vector<ImmobileBrogliaccio> LeggiImmobiliBrogliaccio(Pratica &pratica);

// Where each printed line goes: properties of `linee` lines each (1 at least), the first
// baseline of a page at `inizio`, the page's lower limit at `fondo`, lines `passo` apart, and
// `stacco` mm more before every property but the first. A line starts a new page when fewer
// than 3 lines are left.
struct LineaBrogliaccio {
    int pagina = 0;   // from 0
    double y = 0;     // baseline
    int immobile = 0; // index of the property
    int linea = 0;    // of the property's lines, from 0
    bool ultima = false;
    bool operator==(const LineaBrogliaccio &) const = default;
};
std::vector<LineaBrogliaccio> PianoLineeBrogliaccio(const std::vector<int> &linee, double inizio,
                                                    double fondo, double passo, double stacco = 1.0);

// The rows of the workbook, from the top: each municipality opens with an empty row, its
// title, an empty row and the column headings; then one row per property.
struct RigaFoglioBrogliaccio {
    enum class Tipo { Vuota, Comune, Intestazioni, Immobile };
    Tipo tipo = Tipo::Vuota;
    int immobile = -1; // the property of a title or of a property row
    bool operator==(const RigaFoglioBrogliaccio &) const = default;
};
std::vector<RigaFoglioBrogliaccio> PianoFoglioBrogliaccio(const QStringList &comuni);

// The PDF's pages (landscape) and the workbook's sheet.
void DisegnaBrogliaccio(Report &report, const std::vector<ImmobileBrogliaccio> &immobili);
void ScriviFoglioBrogliaccio(Spreadsheet &foglio, const std::vector<ImmobileBrogliaccio> &immobili);

// nFormatoUscita 1: "BROGLIACCIO IMMOBILI.PDF"; 2: "BrogliaccioImmobili.XLSX"; both in the
// temporary folder, opened with their program. The path written, or empty after telling the
// user why.
QString StampaBrogliaccio(Pratica &pratica, int nFormatoUscita);

} // namespace qv
