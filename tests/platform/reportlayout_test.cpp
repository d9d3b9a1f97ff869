// Texts broken to a report column, and a report's own header and footer.
#include "pdftesto.h"
#include "platform/report.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(ReportLayout, IlTestoVaACapoTraLeParoleESoloSeServeDentroUnaParola)
{
    Report::Font f;
    f.pointSize = 8;
    const double parola = Report::textWidth(QStringLiteral("ABCDEFGHIJ"), f);
    const struct {
        QString testo;
        double larghezza;
        QStringList attese;
    } casi[] = {
        {"", 50, {""}},
        {"ABCDEFGHIJ ABCDEFGHIJ", parola * 2.5, {"ABCDEFGHIJ ABCDEFGHIJ"}},
        {"ABCDEFGHIJ ABCDEFGHIJ", parola * 1.5, {"ABCDEFGHIJ", "ABCDEFGHIJ"}},
        {"ABCDEFGHIJ\r\n\r\nABCDEFGHIJ", parola * 3, {"ABCDEFGHIJ", "", "ABCDEFGHIJ"}},
        {"ABCDEFGHIJABCDEFGHIJ", parola * 1.05, {"ABCDEFGHIJ", "ABCDEFGHIJ"}},
        {"A  B", 50, {"A B"}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo.toStdString());
        const QStringList righe = Report::wrapText(c.testo, c.larghezza, f);
        EXPECT_EQ(righe, c.attese);
        for (const QString &r : righe)
            EXPECT_LE(Report::textWidth(r, f), c.larghezza);
    }
    // Even a column narrower than a letter keeps every character, one a line.
    EXPECT_EQ(Report::wrapText("ABC", 0.1, f), (QStringList{"A", "B", "C"}));
}

TEST(ReportLayout, OgniReportHaLaSuaIntestazioneEIlSuoPiePagina)
{
    Report standard(QStringLiteral("TITOLO"), QStringLiteral("Studio Rossi"));
    const std::vector<Report::Text> d = standard.decorations(1);
    ASSERT_EQ(d.size(), 3u); // title, letterhead, page: the layout every report had
    EXPECT_TRUE(d[0].font.bold);
    EXPECT_EQ(d[2].text, "Pagina 1 di 1");

    Report r(QStringLiteral("TITOLO"), QStringLiteral("Studio Rossi"));
    Report::Decorations mia;
    mia.headerLeft = QStringLiteral("SINISTRA");
    mia.headerRight = QStringLiteral("DESTRA");
    mia.footerLeft = QStringLiteral("Studio Rossi");
    mia.headerLeftFont.pointSize = mia.headerRightFont.pointSize = mia.footerLeftFont.pointSize =
        mia.pageFont.pointSize = 6;
    mia.headerBaseline = 17;
    mia.headerRule = 18;
    mia.footerBaseline = 15;
    mia.footerRule = 17.6;
    r.setDecorations(mia);
    r.text(r.left(), 40, QStringLiteral("corpo"));
    r.newPage();
    const std::vector<Report::Text> e = r.decorations(2);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[2].text, "Studio Rossi");
    EXPECT_DOUBLE_EQ(e[3].y, r.pageHeight() - 15);
    EXPECT_EQ(e[3].text, "Pagina 2 di 2");
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath("r.pdf");
    QString errore;
    ASSERT_TRUE(r.savePdf(pdf, &errore)) << errore.toStdString();
    EXPECT_EQ(qvtest::RighePdf(pdf), (QStringList{"SINISTRA DESTRA", "corpo", "Studio Rossi Pagina 1 di 2",
                                                  "", "SINISTRA DESTRA", "Studio Rossi Pagina 2 di 2", ""}));
}
