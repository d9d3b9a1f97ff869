#include "platform/report.h"
#include "platform/spreadsheet.h"
#include "store/reportroutines.h"
#include "xlsxreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

Report report()
{
    return Report(QStringLiteral("Prospetto immobili"), QStringLiteral("Studio Bianchi"));
}

const Report::Text &last(const Report &r)
{
    return r.pages().back().texts.back();
}

} // namespace

TEST(StampaTestoInColonna, CutShortensTooLongTextsOnly)
{
    Report r = report();
    const QString longText = QStringLiteral("Comune di San Giovanni in Persiceto, foglio 12 mappale 345");
    StampaTestoInColonna(r, longText, 1, 20, 60, 50, false, true);
    const Report::Text cut = last(r);
    EXPECT_TRUE(cut.text.endsWith(QStringLiteral(" ..."))) << cut.text.toStdString();
    EXPECT_TRUE(longText.startsWith(cut.text.chopped(4)));
    EXPECT_LE(Report::textWidth(cut.text, cut.font), 40.0);
    EXPECT_DOUBLE_EQ(cut.x, 20.0);

    StampaTestoInColonna(r, QStringLiteral("Bologna"), 1, 20, 60, 55, false, true);
    EXPECT_EQ(last(r).text, "Bologna");

    StampaTestoInColonna(r, longText, 1, 20, 60, 60, false, false);
    EXPECT_EQ(last(r).text, longText) << "without cut nor shrink the text is printed whole";

    // Right and centre alignments anchor on the column's ends and middle.
    StampaTestoInColonna(r, QStringLiteral("1.234,56"), 3, 20, 60, 65, false, true);
    EXPECT_EQ(last(r).align, Report::Align::Right);
    EXPECT_DOUBLE_EQ(last(r).x, 60.0);
    StampaTestoInColonna(r, QStringLiteral("centro"), 2, 20, 60, 70, false, true);
    EXPECT_EQ(last(r).align, Report::Align::Center);
    EXPECT_DOUBLE_EQ(last(r).x, 40.0);

    const size_t before = r.pages().back().texts.size();
    StampaTestoInColonna(r, QStringLiteral("niente"), 1, 60, 60, 75, true, true);
    StampaTestoInColonna(r, QStringLiteral("niente"), 1, 60, 20, 75, false, true);
    EXPECT_EQ(r.pages().back().texts.size(), before) << "an empty or reversed column prints nothing";
}

TEST(StampaTestoInColonna, ShrinkFitsTheFontButNeverBelowOnePoint)
{
    Report r = report();
    r.setFont({QStringLiteral("Liberation Sans"), 12, true, false, false, QColor(200, 0, 0)});
    StampaTestoInColonna(r, QStringLiteral("Locatore e conduttore"), 3, 10, 40, 50, true, false);
    const Report::Text fitted = last(r);
    EXPECT_LT(fitted.font.pointSize, 12.0);
    EXPECT_GE(fitted.font.pointSize, 1.0);
    EXPECT_TRUE(fitted.font.bold);
    EXPECT_EQ(fitted.font.colour, QColor(200, 0, 0));
    EXPECT_LE(Report::textWidth(fitted.text, fitted.font) + 0.8, 30.0);
    EXPECT_GT(Report::textWidth(fitted.text, {fitted.font.family, fitted.font.pointSize + 1, true}) + 0.8,
              30.0);
    EXPECT_NEAR(fitted.x + Report::textWidth(fitted.text, fitted.font) + 0.8, 40.0, 1e-9) << "right-aligned";
    EXPECT_EQ(r.font().pointSize, 12.0) << "the report's font is as before";

    StampaTestoInColonna(r, QString(400, u'W'), 1, 10, 11, 55, true, false);
    EXPECT_EQ(last(r).font.pointSize, 1.0);
    EXPECT_EQ(last(r).text.size(), 400) << "shrinking never cuts";

    StampaTestoInColonna(r, QStringLiteral("breve"), 1, 10, 100, 60, true, false);
    EXPECT_EQ(last(r).font.pointSize, 12.0);
}

TEST(ScriviCellaFoglio, WritesFormatsMergesAndAdvancesByOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("foglio.xlsx"));
    {
        Spreadsheet s(path);
        int col = 1;
        ScriviCellaFoglio(s, 0, QStringLiteral("Immobili"), 0, col, CellStyle::HCenter, CellStyle::VCenter,
                          QColor(Qt::black), 12, CellStyle::Bold, QColor(Qt::white), 0, 0, 0, 0, 0, true, 3,
                          0, 1, false);
        EXPECT_EQ(col, 2) << "the column advances by one, not by the merged width";
        col = 0;
        struct Cell {
            const char *text;
            int code;
        } cells[] = {{"1.234", 100},  {"12,5", 101}, {"1.234,56", 102}, {"0,125", 103},
                     {"3,1416", 104}, {"00123", 49}, {"1500", 0},       {"n.d.", 102}};
        for (const Cell &c : cells)
            ScriviCellaFoglio(s, 0, QString::fromLatin1(c.text), 1, col, 0, 2, QColor(0, 0, 255), 10, 0,
                              QColor(255, 255, 200), c.code, 1, 2, 0, 0, false, 0, 0, 0, true);
        EXPECT_EQ(col, 8);
        QString error;
        ASSERT_TRUE(s.save(&error)) << error.toStdString();
    }
    const qvtest::XlsxSheet sheet = qvtest::readXlsx(path);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.merges, QStringList{"B1:E1"});
    EXPECT_EQ(sheet.cell("B1"), "Immobili");
    EXPECT_TRUE(sheet.cells.contains("E1")) << "the merged area's first row carries its border";
    auto format = [&](const char *ref) { return sheet.numberFormats.value(sheet.cells.value(ref).style); };
    struct Expect {
        const char *ref;
        const char *value;
        bool number;
        const char *format;
    } expected[] = {
        {"A2", "1234", true, "1"},
        {"B2", "12.5", true, "#,#0.0"},
        {"C2", "1234.56", true, "4"},
        {"D2", "0.125", true, "#,###0.000"},
        {"E2", "3.1416", true, "#,####0.0000"},
        {"F2", "00123", false, "49"},
        {"G2", "1500", false, "0"},
        {"H2", "n.d.", false, "4"},
    };
    for (const Expect &e : expected) {
        EXPECT_EQ(sheet.cell(e.ref), e.value) << e.ref;
        EXPECT_EQ(sheet.cells.value(e.ref).number, e.number) << e.ref;
        EXPECT_EQ(format(e.ref), e.format) << e.ref;
    }
}

TEST(EsportaReport, RtfAndSpreadsheetTakeTheReportsName)
{
    QTemporaryDir dir;
    Report r = report();
    r.text(r.left(), 40, QStringLiteral("Foglio"));
    r.text(100, 40, QStringLiteral("Mappale"));
    r.text(r.right(), 40, QStringLiteral("Rendita"), Report::Align::Right);
    r.text(r.left(), 45, QStringLiteral("12"));
    r.text(100, 45, QStringLiteral("345"));
    r.text(r.right(), 45, QStringLiteral("1.234,56"), Report::Align::Right);
    r.newPage();
    r.text(r.right(), 40, QStringLiteral("99,10"), Report::Align::Right);

    QString error;
    const QString rtf = EsportaReportRtf(r, dir.filePath(QStringLiteral("immobili.pdf")), &error);
    EXPECT_EQ(rtf, dir.filePath(QStringLiteral("immobili.RTF"))) << error.toStdString();
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("Pagina 2 di 2"));

    const QString xlsx = EsportaReportXls(r, dir.filePath(QStringLiteral("immobili.pdf")), &error);
    EXPECT_EQ(xlsx, dir.filePath(QStringLiteral("immobili.XLSX"))) << error.toStdString();
    const qvtest::XlsxSheet sheet = qvtest::readXlsx(xlsx);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.cell("A1"), "Prospetto immobili");
    EXPECT_EQ(sheet.cell("C1"), "Studio Bianchi");
    EXPECT_EQ(sheet.cell("A3"), "Foglio");
    EXPECT_EQ(sheet.cell("B3"), "Mappale");
    EXPECT_EQ(sheet.cell("C3"), "Rendita");
    EXPECT_EQ(sheet.cell("C4"), "1234.56");
    EXPECT_TRUE(sheet.cells.value("C4").number);
    EXPECT_DOUBLE_EQ(sheet.cell("C5").toDouble(), 99.1) << "the next page's lines follow";

    EXPECT_TRUE(EsportaReportXls(r, dir.filePath(QStringLiteral("manca/x.pdf")), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}
