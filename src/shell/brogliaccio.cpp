/*
 * Lists the properties of a pratica and delivers them as a landscape PDF or as a workbook.
 * StampaBrogliaccio drives the run: it has the records read from IMMOBILI, obtains a temporary
 * file name, passes the records to DisegnaBrogliaccio or ScriviFoglioBrogliaccio, then saves and
 * opens the result. Both writers first have a planning function decide where everything goes and
 * then follow that plan. A plan refers to properties by index, so the vector of records must not
 * change between planning and drawing.
 */
#include "shell/brogliaccio.h"

#include "platform/clientdataset.h"
#include "platform/report.h"
#include "platform/spreadsheet.h"
#include "platform/userinteraction.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/reportroutines.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/uscitatemporanea.h"

#include <QColor>

#include <array>
#include <cmath>

namespace qv
{

namespace
{

// One printed column. DisegnaBrogliaccio pairs kColonne by index with its own list of values, so a
// column moved in the table must move there too.
struct Colonna {
    const char *intestazione;
    double larghezza; // mm
    int allineamento; // 1 left, 3 right
};

// The twelve columns fill the 267 mm of a landscape A4 page within its margins.
const std::array<Colonna, 12> kColonne = {{{"Comune", 50, 1},
                                           {"Sez", 10, 1},
                                           {"FGL", 10, 3},
                                           {"Num", 10, 3},
                                           {"Sub", 10, 3},
                                           {"Ubicazione", 55, 1},
                                           {"ZC", 10, 3},
                                           {"CAT", 10, 3},
                                           {"CL", 10, 3},
                                           {"Consistenza", 20, 3},
                                           {"Rendita", 20, 3},
                                           {"Percentuali di possesso", 52, 1}}};

struct ColonnaFoglio {
    const char *intestazione;
    int pixel;
};
const std::array<ColonnaFoglio, 12> kColonneFoglio = {{{"#", 40},
                                                       {"Sez", 40},
                                                       {"FGL", 40},
                                                       {"Num.", 40},
                                                       {"Sub", 40},
                                                       {"Ubicazione", 450},
                                                       {"ZC", 40},
                                                       {"CAT", 40},
                                                       {"CL", 40},
                                                       {"Consistenza", 100},
                                                       {"Rendita", 150},
                                                       {"Percentuali di possesso", 200}}};

constexpr double kMargineCella = 1.0; // between a column's rules and its text

// The one body font for measuring and drawing: wrapping, line step and printed text agree only
// while they all take it from here.
Report::Font fontCorpo()
{
    Report::Font f;
    f.pointSize = 8;
    return f;
}

double passoLinea()
{
    return Report::lineHeight(fontCorpo()) + 0.9;
}

// The share lines, wrapped to their column (with the room StampaTestoInColonna keeps, so that
// no wrapped line is printed smaller).
QStringList lineeQuote(const ImmobileBrogliaccio &i)
{
    // With the present widths the text gets 52 - 2 - 0.8 = 49.2 mm; index 11 is the shares column.
    return Report::wrapText(i.quote, kColonne[11].larghezza - 2 * kMargineCella - 0.8, fontCorpo());
}

} // namespace

std::vector<ImmobileBrogliaccio> LeggiImmobiliBrogliaccio(Pratica &pratica)
{
    std::vector<ImmobileBrogliaccio> immobili;
    ClientDataSet &ds = pratica.ClientDataSetIMMOBILI;
    if (!ds.active())
        return immobili;
    // A cursor of its own, in the editor's order: the editor's current property is not moved.
    auto c = ds.clone(true);
    const int rendita = c->fieldIndex(QStringLiteral("RENDITA"));
    const int decimali =
        rendita >= 0 && c->fieldDefs()[rendita].type == FieldType::Bcd ? c->fieldDefs()[rendita].scale : 2;
    auto testo = [&](const char *campo) {
        const QString nome = QString::fromLatin1(campo);
        return c->hasField(nome) ? c->value(nome).toString() : QString();
    };
    for (c->first(); !c->eof(); c->next()) {
        ImmobileBrogliaccio i;
        i.comune = testo("COMUNE");
        i.provincia = testo("PROVINCIA");
        i.sezione = testo("SEZIONE");
        i.foglio = testo("FOGLIO");
        i.mappale = testo("MAPPALE");
        i.sub = testo("SUB");
        i.ubicazione = testo("UBICAZIONE");
        i.zona = testo("ZONA");
        i.categoria = testo("CATEGORIA");
        i.classe = testo("CLASSE");
        i.consistenza = testo("CONSISTENZA");
        i.quote = testo("QUOTETESTO");
        // Both forms come from one value already brought to the field's decimals, grouped for
        // print and plain for the workbook; a null income leaves both empty.
        if (rendita >= 0 && !c->value(rendita).isNull()) {
            const Fixed f = c->value(rendita).toFixed(decimali);
            i.rendita = FormattaImporto(f);
            i.renditaNumero = NumeroOVuoto(f.toDouble());
        }
        immobili.push_back(std::move(i));
    }
    return immobili;
}

// Walks down the page with y as the next baseline and records one entry per line. With inizio 10,
// fondo 30, passo 5 and one property of three lines, the room left is 4 lines at y 10, 3 at y 15
// and 2 at y 20, so the third line goes to page 1 at y 10. A property can therefore be split
// between pages.
std::vector<LineaBrogliaccio> PianoLineeBrogliaccio(const std::vector<int> &linee, double inizio,
                                                    double fondo, double passo, double stacco)
{
    std::vector<LineaBrogliaccio> piano;
    int pagina = 0;
    double y = inizio;
    // The small addition keeps a quotient such as 2.9999999, left by rounding where exactly 3
    // lines fit, from being floored to 2.
    auto rimaste = [&] { return int(std::floor((fondo - y) / passo + 1e-6)); };
    for (size_t i = 0; i < linee.size(); ++i) {
        // The gap is added before the room is measured, so it can itself push a property to the
        // next page, where y restarts at inizio and the gap is dropped.
        if (i > 0)
            y += stacco;
        // A property without share lines still needs one line for its other columns.
        const int n = std::max(linee[i], 1);
        for (int k = 0; k < n; ++k) {
            // Without the test on y, a page too short for 3 lines would be left blank before the
            // very first line; as it is, the first line of a page is placed whatever the room.
            if (rimaste() < 3 && y > inizio) {
                ++pagina;
                y = inizio;
            }
            piano.push_back({pagina, y, int(i), k, k == n - 1});
            y += passo;
        }
    }
    return piano;
}

// Compares each municipality with the one before it, so groups follow the given order and a
// municipality that comes back later gets a new title. For "A", "A", "B" the plan has four heading
// rows, two properties, four heading rows and one property: 11 rows.
std::vector<RigaFoglioBrogliaccio> PianoFoglioBrogliaccio(const QStringList &comuni)
{
    using T = RigaFoglioBrogliaccio::Tipo;
    std::vector<RigaFoglioBrogliaccio> righe;
    for (qsizetype i = 0; i < comuni.size(); ++i) {
        // The first property opens a group unless it has no municipality.
        const bool nuovo = i == 0 ? !comuni[i].isEmpty() : comuni[i] != comuni[i - 1];
        if (nuovo) {
            righe.push_back({T::Vuota, -1});
            righe.push_back({T::Comune, int(i)});
            righe.push_back({T::Vuota, -1});
            righe.push_back({T::Intestazioni, -1});
        }
        righe.push_back({T::Immobile, int(i)});
    }
    return righe;
}

// The shares are wrapped before anything is drawn, because their line counts are what the plan is
// made from; the wrapped lines are kept and printed as they are.
void DisegnaBrogliaccio(Report &report, const std::vector<ImmobileBrogliaccio> &immobili)
{
    const double L = report.left(), R = report.right(), T = Report::kMargin;
    const double B = report.pageHeight() - Report::kMargin;
    const Report::Font corpo = fontCorpo();
    Report::Font grassetto = corpo;
    grassetto.bold = true;
    const double passo = passoLinea();
    // From a baseline to the rule under it: what the font has below the baseline, plus half of the
    // 0.9 mm that passoLinea adds, so the rule clears the letters on both sides.
    const double sottoRiga = Report::lineHeight(corpo) - Report::ascent(corpo) + 0.45;

    Report::Decorations d;
    d.headerLeft = QStringLiteral("BROGLIACCIO IMMOBILI");
    d.headerRight = report.letterhead();
    d.headerLeftFont.pointSize = 6;
    d.headerLeftFont.colour = QColor(128, 128, 128);
    d.headerRightFont = d.footerLeftFont = d.pageFont = d.headerLeftFont;
    d.headerBaseline = T + 2.2;
    d.headerRule = T + 3.0;
    d.footerBaseline = Report::kMargin;
    d.footerRule = Report::kMargin + 2.6;
    report.setDecorations(d);

    std::array<double, 13> x{};
    x[0] = L;
    for (size_t c = 0; c < kColonne.size(); ++c)
        x[c + 1] = x[c] + kColonne[c].larghezza;

    // Frame, column rules and headings of one page, drawn afresh after each newPage(). The body
    // font is put back at the end for the rows that follow.
    auto cornice = [&] {
        report.line(L, T + 5, R, T + 5);
        report.line(L, B - 5, R, B - 5);
        for (double xc : x)
            report.line(xc, T + 5, xc, B - 5);
        report.line(L, T + 15, R, T + 15);
        report.setFont(grassetto);
        for (size_t c = 0; c < kColonne.size(); ++c)
            StampaTestoInColonna(report, QString::fromUtf8(kColonne[c].intestazione), 2, x[c] + kMargineCella,
                                 x[c + 1] - kMargineCella, T + 11, true, false);
        report.setFont(corpo);
    };

    std::vector<QStringList> quote;
    std::vector<int> linee;
    quote.reserve(immobili.size());
    for (const ImmobileBrogliaccio &i : immobili) {
        quote.push_back(lineeQuote(i));
        linee.push_back(int(quote.back().size()));
    }
    // The first baseline is 4 mm under the heading rule at T + 15. The limit passed is B although
    // the frame closes at B - 5: a line that is not the first of its page has at least 3 steps
    // left to B, and at 8 points these exceed the 5 mm.
    const std::vector<LineaBrogliaccio> piano = PianoLineeBrogliaccio(linee, T + 19, B, passo);

    report.setFont(corpo);
    // The first page is framed before the loop, so that an empty list too gives a complete page.
    cornice();
    auto cella = [&](size_t c, const QString &testo, double y) {
        if (!testo.isEmpty())
            StampaTestoInColonna(report, testo, kColonne[c].allineamento, x[c] + kMargineCella,
                                 x[c + 1] - kMargineCella, y, true, false);
    };
    for (const LineaBrogliaccio &l : piano) {
        // The plan counts pages from 0 and the report from 1. Pages can be opened as the lines
        // reach them because the plan's page numbers never go down.
        while (report.currentPage() - 1 < l.pagina) {
            report.newPage();
            cornice();
        }
        const ImmobileBrogliaccio &i = immobili[size_t(l.immobile)];
        // Identifiers and class data are printed once, on the property's first line; the lines
        // after it, also those continued on a new page, carry shares only.
        if (l.linea == 0) {
            const QString comune = i.comune.isEmpty() && i.provincia.isEmpty()
                                       ? QString()
                                       : i.comune + QStringLiteral(" (") + i.provincia + QLatin1Char(')');
            const QString valori[] = {comune, i.sezione,   i.foglio, i.mappale,     i.sub,    i.ubicazione,
                                      i.zona, i.categoria, i.classe, i.consistenza, i.rendita};
            for (size_t c = 0; c < 11; ++c)
                cella(c, valori[c], l.y);
        }
        const QStringList &q = quote[size_t(l.immobile)];
        if (l.linea < q.size())
            cella(11, q[l.linea], l.y);
        if (l.ultima)
            report.line(L, l.y + sottoRiga, R, l.y + sottoRiga);
    }
}

void ScriviFoglioBrogliaccio(Spreadsheet &foglio, const std::vector<ImmobileBrogliaccio> &immobili)
{
    using T = RigaFoglioBrogliaccio::Tipo;
    const QColor nessuno;
    const QColor sfondo(217, 225, 242);
    QStringList comuni;
    for (const ImmobileBrogliaccio &i : immobili)
        comuni << i.comune;
    foglio.setSheetName(0, QStringLiteral("Brogliaccio immobili"));
    int riga = 0;
    for (const RigaFoglioBrogliaccio &r : PianoFoglioBrogliaccio(comuni)) {
        int col = 0;
        switch (r.tipo) {
        case T::Vuota:
            break;
        case T::Comune:
            ScriviCellaFoglio(foglio, 0, QStringLiteral("COMUNE DI ") + immobili[size_t(r.immobile)].comune,
                              riga, col, CellStyle::HLeft, CellStyle::VCenter, nessuno, 10, CellStyle::Bold,
                              nessuno, 0, 1, 1, 1, 1, true, 11, 0, 1, true);
            break;
        case T::Intestazioni:
            for (size_t c = 0; c < kColonneFoglio.size(); ++c)
                ScriviCellaFoglio(foglio, 0, QString::fromUtf8(kColonneFoglio[c].intestazione), riga, col,
                                  CellStyle::HCenter, CellStyle::VCenter, nessuno, 10, CellStyle::Bold,
                                  sfondo, 0, 1, 1, 1, 1, false, 0, 0, 0, c == kColonneFoglio.size() - 1);
            foglio.setRowHeightPixels(0, riga, 40);
            break;
        case T::Immobile: {
            const ImmobileBrogliaccio &i = immobili[size_t(r.immobile)];
            QString quote = i.quote;
            quote.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            // The running number goes on through the municipalities, since it comes from the
            // property's place in the whole list. The income is given in its plain form, because
            // its cell is written as a number.
            const QString valori[] = {QString::number(r.immobile + 1),
                                      i.sezione,
                                      i.foglio,
                                      i.mappale,
                                      i.sub,
                                      i.ubicazione,
                                      i.zona,
                                      i.categoria,
                                      i.classe,
                                      i.consistenza,
                                      i.renditaNumero,
                                      quote};
            for (size_t c = 0; c < 12; ++c) {
                const bool sinistra = c == 5 || c == 11;
                // The position and the income are numbers; the cadastral codes stay text.
                const int formato = c == 0 ? 100 : c == 10 ? 102 : 0;
                ScriviCellaFoglio(foglio, 0, valori[c], riga, col,
                                  sinistra ? CellStyle::HLeft : CellStyle::HRight, CellStyle::VTop, nessuno,
                                  10, 0, nessuno, formato, 1, 1, 1, 1, false, 0, 0, 0, c == 11);
            }
            // The row as tall as its share lines (a line of size 10 takes 13 points).
            const qsizetype linee = std::max<qsizetype>(1, quote.split(QLatin1Char('\n')).size());
            // One line gives max(15, 13 + 2) = 15 points, three lines give 41.
            foglio.setRowHeight(0, riga, std::max(15.0, 13.0 * double(linee) + 2));
            break;
        }
        }
        ++riga;
    }
    for (size_t c = 0; c < kColonneFoglio.size(); ++c)
        foglio.setColumnWidthPixels(0, int(c), kColonneFoglio[c].pixel);
}

// The value 2 selects the workbook and every other value the PDF. The name and the saving share
// errore, so whichever step fails supplies the text shown.
QString StampaBrogliaccio(Pratica &pratica, int nFormatoUscita)
{
    QString avviso, errore;
    const QString ragioneSociale = RagioneSocialeIntestazione(cSystemPath, &avviso);
    const std::vector<ImmobileBrogliaccio> immobili = LeggiImmobiliBrogliaccio(pratica);
    const bool foglio = nFormatoUscita == 2;
    const QString nome =
        foglio ? NomeUscitaTemporanea(QStringLiteral("BrogliaccioImmobili"), QStringLiteral("XLSX"), &errore)
               : NomeUscitaTemporanea(QStringLiteral("BROGLIACCIO IMMOBILI"), QStringLiteral("PDF"), &errore);
    if (nome.isEmpty()) {
        MostraErrore(errore);
        return {};
    }
    {
        BusyCursor attesa;
        bool scritto = false;
        if (foglio) {
            Spreadsheet cartella(nome);
            ScriviFoglioBrogliaccio(cartella, immobili);
            scritto = cartella.save(&errore);
        } else {
            Report report(QStringLiteral("BROGLIACCIO IMMOBILI"), ragioneSociale, QPageLayout::Landscape);
            report.setDocumentInfo(InfoDocumentoProgramma(QStringLiteral("Brogliaccio immobili")));
            DisegnaBrogliaccio(report, immobili);
            scritto = report.savePdf(nome, &errore);
        }
        // A file that could not be written whole is told at once, never waited for.
        if (!scritto) {
            MostraErrore(errore);
            return {};
        }
    }
    // Held back until the file is written and the wait cursor is gone, so that the notice does not
    // hold up the work.
    if (!avviso.isEmpty())
        MostraInformazione(avviso);
    ApriFileAssociato(nome);
    return nome;
}

} // namespace qv
