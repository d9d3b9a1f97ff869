// The property worksheet: the lines of the printed page, the rows of the workbook, the files
// written into the temporary folder and opened.
#include "shell/brogliaccio.h"

#include "discopieno.h"
#include "editorfinto.h"
#include "pdftesto.h"
#include "platform/packetfile.h"
#include "platform/report.h"
#include "platform/spreadsheet.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/comandipratica.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "xlsxreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::euro;
using qvtest::PraticaBuilder;

namespace
{

using T = RigaFoglioBrogliaccio::Tipo;

class Brogliaccio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cTempPath = tmp.filePath("temp");
        cSystemPath = tmp.filePath("sistema");
        QString errore;
        ASSERT_TRUE(PreparaCartellaPrivata(cTempPath, &errore));
        QDir().mkpath(cSystemPath);
        PacketData intestazione = IntestazionePredefinita();
        intestazione.rows[0][size_t(intestazione.fieldIndex("RAGIONESOCIALE"))] =
            Value("Studio Rossi S.r.l.");
        savePacketFile(QDir(cSystemPath).filePath(kTabellaIntestazione), intestazione, PacketFormat::Xml);
    }
    void TearDown() override
    {
        cTempPath = tempSalvato;
        cSystemPath = sistemaSalvato;
    }
    qint64 immobile(const char *comune, const QString &quote, const QString &ubicazione = "VIA ROMA 1")
    {
        return b.immobile({{"COMUNE", Value(comune)},
                           {"PROVINCIA", Value("PI")},
                           {"SEZIONE", Value("A")},
                           {"FOGLIO", Value("12")},
                           {"MAPPALE", Value("345")},
                           {"SUB", Value("6")},
                           {"UBICAZIONE", Value(ubicazione)},
                           {"ZONA", Value("1")},
                           {"CATEGORIA", Value("A/2")},
                           {"CLASSE", Value("3")},
                           {"CONSISTENZA", Value("5,5 vani")},
                           {"RENDITA", euro(1234.5)},
                           {"QUOTETESTO", Value(quote)}});
    }

    ScriptedUserInteraction user;
    QTemporaryDir tmp;
    QString tempSalvato = cTempPath, sistemaSalvato = cSystemPath;
    PraticaBuilder b{1};
};

} // namespace

TEST(PianoBrogliaccio, OgniRigaStaccaDiUnMillimetroEScendeQuandoRestanoMenoDiTreLinee)
{
    // Pages from 0 to 14 with lines of 2 mm (7 lines), 1 mm before every property but the first.
    const struct {
        std::vector<int> linee;
        std::vector<LineaBrogliaccio> attese;
    } casi[] = {
        // Four share lines: four print lines, the rule under the fourth only.
        {{4}, {{0, 0, 0, 0, false}, {0, 2, 0, 1, false}, {0, 4, 0, 2, false}, {0, 6, 0, 3, true}}},
        // The second property would begin with fewer than 3 lines left: next page.
        {{4, 1},
         {{0, 0, 0, 0, false},
          {0, 2, 0, 1, false},
          {0, 4, 0, 2, false},
          {0, 6, 0, 3, true},
          {1, 0, 1, 0, true}}},
        // An empty share text takes one line.
        {{0, 1}, {{0, 0, 0, 0, true}, {0, 3, 1, 0, true}}},
        // A long property goes on over the page.
        {{6},
         {{0, 0, 0, 0, false},
          {0, 2, 0, 1, false},
          {0, 4, 0, 2, false},
          {0, 6, 0, 3, false},
          {0, 8, 0, 4, false},
          {1, 0, 0, 5, true}}},
    };
    for (const auto &c : casi)
        EXPECT_EQ(PianoLineeBrogliaccio(c.linee, 0, 14, 2), c.attese);
}

TEST(PianoBrogliaccio, OgniComuneApreIlSuoGruppoNelFoglio)
{
    const std::vector<RigaFoglioBrogliaccio> aab = {{T::Vuota, -1},        {T::Comune, 0},   {T::Vuota, -1},
                                                    {T::Intestazioni, -1}, {T::Immobile, 0}, {T::Immobile, 1},
                                                    {T::Vuota, -1},        {T::Comune, 2},   {T::Vuota, -1},
                                                    {T::Intestazioni, -1}, {T::Immobile, 2}};
    EXPECT_EQ(PianoFoglioBrogliaccio({"A", "A", "B"}), aab);
    // A first property without a municipality opens no group.
    const std::vector<RigaFoglioBrogliaccio> vuoto = {{T::Immobile, 0},      {T::Vuota, -1},
                                                      {T::Comune, 1},        {T::Vuota, -1},
                                                      {T::Intestazioni, -1}, {T::Immobile, 1}};
    EXPECT_EQ(PianoFoglioBrogliaccio({"", "B"}), vuoto);
    EXPECT_TRUE(PianoFoglioBrogliaccio({}).empty());
}

TEST_F(Brogliaccio, IlFoglioHaIGruppiANumeriEILarghezzeInPixel)
{
    immobile("PISA", "ROSSI MARIO 1/2\r\nBIANCHI ANNA 1/2");
    immobile("PISA", "ROSSI MARIO 1/1");
    immobile("LUCCA", "");
    auto p = b.apri();
    ClientDataSet &immobili = p->ClientDataSetIMMOBILI;
    immobili.first();
    immobili.next();
    const Bookmark corrente = immobili.bookmark();

    const QString file = StampaBrogliaccio(*p, 2);
    ASSERT_EQ(file, QDir(cTempPath).filePath("BrogliaccioImmobili.XLSX"))
        << user.texts().join("|").toStdString();
    EXPECT_EQ(immobili.bookmark(), corrente); // the editor's property stays current
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toLocalFile(), file);

    const qvtest::XlsxSheet x = qvtest::readXlsx(file);
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.sheetNames, QStringList{"Brogliaccio immobili"});
    // An empty row, the heading of A, an empty row, the column headings, two properties, then B.
    EXPECT_EQ(x.cell("A1"), "");
    EXPECT_EQ(x.cell("A2"), "COMUNE DI PISA");
    EXPECT_EQ(x.cell("A4"), "#");
    EXPECT_EQ(x.cell("L4"), "Percentuali di possesso");
    EXPECT_EQ(x.cell("A5"), "1");
    EXPECT_TRUE(x.cells.value("A5").number);
    EXPECT_EQ(x.cell("A6"), "2");
    EXPECT_EQ(x.cell("A8"), "COMUNE DI LUCCA");
    EXPECT_EQ(x.cell("A10"), "#");
    EXPECT_EQ(x.cell("A11"), "3");
    EXPECT_EQ(x.merges, (QStringList{"A2:L2", "A8:L8"}));
    // The property's columns.
    EXPECT_EQ(x.cell("B5"), "A");
    EXPECT_EQ(x.cell("C5"), "12");
    EXPECT_FALSE(x.cells.value("C5").number); // cadastral codes stay text
    EXPECT_EQ(x.cell("F5"), "VIA ROMA 1");
    EXPECT_EQ(x.cell("H5"), "A/2");
    EXPECT_EQ(x.cell("J5"), "5,5 vani");
    EXPECT_EQ(x.cell("K5"), "1234.5");
    EXPECT_TRUE(x.cells.value("K5").number);
    EXPECT_EQ(x.cell("L5"), "ROSSI MARIO 1/2\nBIANCHI ANNA 1/2");
    EXPECT_EQ(x.cell("L11"), "");
    // Widths in pixels as the spreadsheet turns them into characters (7 pixels each).
    const int pixel[] = {40, 40, 40, 40, 40, 450, 40, 40, 40, 100, 150, 200};
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(qRound(x.columnWidths.value(c + 1) * 7), pixel[c]) << c;
    EXPECT_DOUBLE_EQ(x.rowHeights.value(4), 30.0);       // 40 pixels
    EXPECT_DOUBLE_EQ(x.rowHeights.value(5), 28.0);       // two share lines
    EXPECT_DOUBLE_EQ(x.rowHeights.value(6, 15.0), 15.0); // one line: the default height
}

TEST_F(Brogliaccio, IlPdfMostraColonneQuoteEPagine)
{
    const QString lunghe = "ROSSI MARIO PROPRIETA' PER 1/2 IN REGIME DI COMUNIONE DEI BENI\r\n"
                           "BIANCHI ANNA 1/4\r\nVERDI LUCA 1/8\r\nNERI ELISA 1/8";
    immobile("PISA", lunghe, "VIA DEI MILLE 123, PIANO TERRA E PRIMO, INTERNO 4");
    for (int i = 0; i < 40; ++i)
        immobile("LUCCA", QString("PROPRIETARIO %1 1/1").arg(i));
    auto p = b.apri();
    const QString pdf = StampaBrogliaccio(*p, 1);
    ASSERT_EQ(pdf, QDir(cTempPath).filePath("BROGLIACCIO IMMOBILI.PDF"))
        << user.texts().join("|").toStdString();
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Title"), "Brogliaccio immobili");
    EXPECT_EQ(qvtest::InfoPdf(pdf, "Author"), "Brezzamar");
    const QStringList righe = qvtest::RighePdf(pdf);
    QString mancante;
    EXPECT_TRUE(qvtest::InOrdine(
        righe,
        {"BROGLIACCIO IMMOBILI Studio Rossi S.r.l.",
         "Comune Sez FGL Num Sub Ubicazione ZC CAT CL Consistenza Rendita Percentuali di possesso",
         "PISA (PI) A 12 345 6 VIA DEI MILLE 123, PIANO TERRA E PRIMO, INTERNO 4 1 A/2 3 5,5 vani 1.234,50 "
         "ROSSI MARIO "
         "PROPRIETA' PER 1/2",
         "IN REGIME DI COMUNIONE DEI", "BENI", "BIANCHI ANNA 1/4", "VERDI LUCA 1/8", "NERI ELISA 1/8",
         "LUCCA (PI) A 12 345 6 VIA ROMA 1 1 A/2 3 5,5 vani 1.234,50 PROPRIETARIO 0 1/1", "Pagina 1 di 2",
         "BROGLIACCIO IMMOBILI Studio Rossi S.r.l.", "Pagina 2 di 2"},
        &mancante))
        << mancante.toStdString() << "\n"
        << righe.join("\n").toStdString();

    // Nothing is waited for: a file that cannot be written is told and not opened.
    user.opened.clear();
    {
        DiscoPieno pieno(1000);
        EXPECT_EQ(StampaBrogliaccio(*p, 1), QString());
        EXPECT_EQ(StampaBrogliaccio(*p, 2), QString());
    }
    EXPECT_TRUE(user.opened.empty());
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_TRUE(user.texts()[0].startsWith("Impossibile scrivere il file")) << user.texts()[0].toStdString();
}

TEST_F(Brogliaccio, ICommandi11E45LoProducono)
{
    immobile("PISA", "ROSSI MARIO 1/1");
    auto p = b.apri();
    EditorFinto editore(*p);
    const ServiziComandiPratica::Routine *r = serviziComandiPratica().routine("StampaBrogliaccio");
    ASSERT_NE(r, nullptr);
    for (int comando : {11, 45}) {
        const ComandoPratica *c = ComandoPraticaDaNumero(comando);
        ASSERT_EQ(QString::fromLatin1(c->destinazione), "StampaBrogliaccio");
        (*r)(RichiestaComando{editore, *c, {}});
    }
    ASSERT_EQ(user.opened.size(), 2u) << user.texts().join("|").toStdString();
    EXPECT_EQ(user.opened[0].toLocalFile(), QDir(cTempPath).filePath("BROGLIACCIO IMMOBILI.PDF"));
    EXPECT_EQ(user.opened[1].toLocalFile(), QDir(cTempPath).filePath("BrogliaccioImmobili.XLSX"));
}
