#include "platform/report.h"
#include "platform/rtfreader.h"

#include "discopieno.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

using namespace qv;

namespace
{

Report threePages()
{
    Report r(QStringLiteral("Scadenziario pratiche"), QStringLiteral("Studio Rossi S.r.l."));
    for (int page = 1; page <= 3; ++page) {
        if (page > 1)
            r.newPage();
        double y = r.bodyTop() + 5;
        r.setFont({QStringLiteral("Liberation Sans"), 11, true});
        r.text(r.left(), y, QStringLiteral("Sezione %1").arg(page));
        r.setFont({QStringLiteral("Liberation Mono"), 10});
        for (int i = 0; i < 5; ++i) {
            y += r.lineHeight();
            r.text(r.left(), y, QString::fromUtf16(u"Locazione n. %1 Citt\u00e0").arg(page * 10 + i));
            r.text(r.right(), y, QStringLiteral("1.234,%1").arg(i, 2, 10, QLatin1Char('0')),
                   Report::Align::Right);
        }
        r.line(r.left(), y + 2, r.right(), y + 2);
    }
    return r;
}

std::string pageText(poppler::document &doc, int i)
{
    std::unique_ptr<poppler::page> p(doc.create_page(i));
    const poppler::byte_array utf8 = p->text().to_utf8();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace

TEST(Report, ThreePagesCarryHeaderAndFooterWithTheTotal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scadenze.pdf"));
    const Report r = threePages();
    QString error;
    ASSERT_TRUE(r.savePdf(path, &error)) << error.toStdString();

    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path.toStdString()));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages(), 3);
    for (int i = 0; i < 3; ++i) {
        const std::string text = pageText(*doc, i);
        EXPECT_NE(text.find("Pagina " + std::to_string(i + 1) + " di 3"), std::string::npos) << text;
        EXPECT_NE(text.find("Scadenziario pratiche"), std::string::npos);
        EXPECT_NE(text.find("Studio Rossi S.r.l."), std::string::npos);
        EXPECT_NE(text.find("Sezione " + std::to_string(i + 1)), std::string::npos);
    }
    EXPECT_NE(pageText(*doc, 1).find("Locazione n. 21 Città"), std::string::npos);

    // The A4 page, with the right-aligned amount ending at the right margin.
    std::unique_ptr<poppler::page> p(doc->create_page(0));
    EXPECT_NEAR(p->page_rect().width(), 595.3, 1.0);
    EXPECT_NEAR(p->page_rect().height(), 841.9, 1.0);
    bool found = false;
    for (const poppler::text_box &box : p->text_list()) {
        const poppler::byte_array u = box.text().to_utf8();
        if (std::string(u.begin(), u.end()) == "1.234,00") {
            found = true;
            EXPECT_NEAR(box.bbox().right() / 72.0 * 25.4, 210.0 - 15.0, 0.6);
        }
    }
    EXPECT_TRUE(found);
}

TEST(Report, FailureToWriteIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("manca/scadenze.pdf"));
    QString error;
    EXPECT_FALSE(threePages().savePdf(path, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(threePages().saveRtf(path, &error));
}

TEST(Report, AFullDiskIsReportedAndLeavesNoFile)
{
    QTemporaryDir dir;
    // Both files are smaller than the write buffer: the disk refuses them only when they are
    // flushed, which must not pass for a save.
    const struct {
        const char *name;
        bool (Report::*save)(const QString &, QString *) const;
    } cases[] = {{"scadenze.pdf", &Report::savePdf}, {"scadenze.rtf", &Report::saveRtf}};
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QString error;
        bool saved;
        {
            DiscoPieno disco(512);
            saved = (threePages().*c.save)(path, &error);
        }
        EXPECT_FALSE(saved) << c.name;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Impossibile scrivere il file"))) << error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
    }
}

TEST(Report, RtfExportHasTheSameLinesAndPages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scadenze.rtf"));
    ASSERT_TRUE(threePages().saveRtf(path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray rtf = f.readAll();
    EXPECT_TRUE(rtf.contains("\\paperw11906")) << rtf.left(400).constData();
    EXPECT_EQ(rtf.count("\\pagebb"), 2);
    QTextDocument doc;
    ASSERT_TRUE(readRtf(rtf, doc));
    const QString text = doc.toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Scadenziario pratiche\tStudio Rossi S.r.l.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf16(u"Locazione n. 34 Citt\u00e0\t1.234,04")));
    EXPECT_TRUE(text.contains(QStringLiteral("Pagina 3 di 3")));
    const QTextBlock amounts = doc.find(QStringLiteral("Locazione n. 10")).block();
    ASSERT_EQ(amounts.blockFormat().tabPositions().size(), 1);
    EXPECT_EQ(amounts.blockFormat().tabPositions()[0].type, QTextOption::RightTab);
}

TEST(Report, DocumentInformationApartFromTheHeaderAndTheFooterOnTheRight)
{
    QTemporaryDir dir;
    auto info = [](poppler::document &doc, const char *key) {
        const poppler::byte_array u = doc.info_key(key).to_utf8();
        return std::string(u.begin(), u.end());
    };
    // By default the report's title and the program.
    const QString semplice = dir.filePath(QStringLiteral("semplice.pdf"));
    ASSERT_TRUE(threePages().savePdf(semplice));
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(semplice.toStdString()));
    ASSERT_TRUE(doc);
    EXPECT_EQ(info(*doc, "Title"), "Scadenziario pratiche");
    EXPECT_EQ(info(*doc, "Creator"), "Qualtavo");
    EXPECT_EQ(info(*doc, "Author"), "");

    Report r = threePages();
    r.setDocumentInfo({QStringLiteral("Calcolo delle imposte"), QStringLiteral("Imposte è dovute"),
                       QStringLiteral("Brezzamar"), QStringLiteral("Brezzamar"), QStringLiteral("Qualtavo")});
    const QString path = dir.filePath(QStringLiteral("info.pdf"));
    ASSERT_TRUE(r.savePdf(path));
    doc.reset(poppler::document::load_from_file(path.toStdString()));
    ASSERT_TRUE(doc);
    EXPECT_EQ(info(*doc, "Title"), "Calcolo delle imposte");
    EXPECT_EQ(info(*doc, "Subject"), "Imposte è dovute");
    EXPECT_EQ(info(*doc, "Author"), "Brezzamar");
    EXPECT_EQ(info(*doc, "Producer"), "Brezzamar");
    EXPECT_EQ(info(*doc, "Creator"), "Qualtavo");
    EXPECT_EQ(doc->metadata().to_utf8().size(), 0u); // no XMP telling other values
    ASSERT_EQ(doc->pages(), 3);
    // The header keeps the report's own title; "Pagina n di N" ends at the right margin.
    std::unique_ptr<poppler::page> p(doc->create_page(2));
    const poppler::byte_array utf8 = p->text().to_utf8();
    EXPECT_NE(std::string(utf8.begin(), utf8.end()).find("Scadenziario pratiche"), std::string::npos);
    double destra = 0;
    for (const poppler::text_box &box : p->text_list()) {
        const poppler::byte_array u = box.text().to_utf8();
        if (std::string(u.begin(), u.end()) == "3" && box.bbox().top() > 780)
            destra = std::max(destra, box.bbox().right() / 72.0 * 25.4);
    }
    EXPECT_NEAR(destra, 210.0 - 15.0, 0.6);
}
