// The missing-data report, read back from the PDF it writes: the header and footer of every
// page, the boxes in their fixed order, entries of several lines, boxes running on to the next
// page, lines too long for their box, and the numbered names while older reports are open.
#include "cartellatemporanea.h"
#include "pdftesto.h"
#include "scripteduserinteraction.h"

#include "platform/report.h"
#include "store/settaggi.h"
#include "telematic/datimancanti.h"
#include "telematic/erroririli.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kTitolo = QStringLiteral("VERIFICA DATI MANCANTI FILE TELEMATICO RLI");
constexpr double kPuntiPerMm = 72.0 / 25.4;

class ErroriFileRLI : public ::testing::Test
{
protected:
    QString pdf(const QString &nome) const { return temp_.file(nome); }
    QStringList file() const { return temp_.elenco(); }

    // The body lines of the report: every line but the header and the footer.
    static QStringList corpo(const QStringList &righe)
    {
        QStringList c;
        for (const QString &r : righe)
            if (!r.isEmpty() && r != kTitolo && !r.startsWith("Pagina "))
                c << r;
        return c;
    }

    ScriptedUserInteraction user;

private:
    CartellaTemporanea temp_{"temp"}; // made by the report, as at a first start
};

// Words of a page with their box in millimetres.
struct Parola {
    QString testo;
    double sinistra, destra, alto, basso;
};
std::vector<std::vector<Parola>> parole(const QString &path)
{
    std::vector<std::vector<Parola>> pagine;
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path.toStdString()));
    if (!doc)
        return pagine;
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        pagine.emplace_back();
        for (const poppler::text_box &b : p->text_list()) {
            const poppler::byte_array u = b.text().to_utf8();
            pagine.back().push_back({QString::fromUtf8(u.data(), qsizetype(u.size())),
                                     b.bbox().left() / kPuntiPerMm, b.bbox().right() / kPuntiPerMm,
                                     b.bbox().top() / kPuntiPerMm, b.bbox().bottom() / kPuntiPerMm});
        }
    }
    return pagine;
}

} // namespace

TEST_F(ErroriFileRLI, TwoPagesWithTheHeaderTheFooterAndEveryLineOnce)
{
    QStringList categorie = {kMancantiSoggetti, kMancantiContratto, kMancantiImmobili};
    QStringList voci = {"\u2022 ROSSI MARIO\r\n - Sesso non specificato",
                        "\u2022 Data di stipula non specificata\r\n\u2022 Importo del canone non specificato",
                        "\u2022 Immobile foglio 12 particella 345 subalterno 6\r\n"
                        " - Il totale delle quote di possesso è diverso dal 100%"};
    QStringList attese = {"DATI CONTRATTO",
                          "\u2022 Data di stipula non specificata",
                          "\u2022 Importo del canone non specificato",
                          "IMMOBILI",
                          "\u2022 Immobile foglio 12 particella 345 subalterno 6",
                          "- Il totale delle quote di possesso è diverso dal 100%",
                          "SOGGETTI",
                          "\u2022 ROSSI MARIO",
                          "- Sesso non specificato"};
    for (int i = 1; i <= 40; ++i) {
        categorie << kMancantiSoggetti;
        voci << QStringLiteral("\u2022 Locatore n. %1\r\n - Nome non specificato").arg(i);
        attese << QStringLiteral("\u2022 Locatore n. %1").arg(i) << QStringLiteral("- Nome non specificato");
    }
    const QString scritto = MostraErroriFileRLI(categorie, voci);
    ASSERT_EQ(scritto, pdf("Verifica File Telematico RLI.PDF"));
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toLocalFile(), scritto);
    EXPECT_TRUE(user.messages.empty());

    const QStringList righe = RighePdf(scritto);
    EXPECT_EQ(righe.count(kTitolo), 2);
    EXPECT_EQ(righe.count(QStringLiteral("Pagina 1 di 2")), 1);
    EXPECT_EQ(righe.count(QStringLiteral("Pagina 2 di 2")), 1);
    EXPECT_EQ(corpo(righe), attese);
    if (const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR"); !dir.isEmpty())
        QFile::copy(scritto, QString::fromLocal8Bit(dir) + "/verifica-dati-mancanti.pdf");

    const auto pagine = parole(scritto);
    ASSERT_EQ(pagine.size(), 2u);
    for (size_t p = 0; p < pagine.size(); ++p) {
        bool titolo = false, pagina = false;
        for (const Parola &w : pagine[p]) {
            if (w.basso < 15 + 6) { // the header, above its rule
                if (w.testo == "VERIFICA") {
                    titolo = true;
                    EXPECT_NEAR(w.sinistra, 15 + 5, 0.5) << "the title is on the left";
                }
            } else if (w.alto > 297 - 15 - 5) { // the footer, below its rule
                pagina = pagina || w.testo == "Pagina";
                EXPECT_GT(w.sinistra, 150) << "the page number is on the right";
                EXPECT_LE(w.destra, 210 - 15 - 5 + 0.5);
            } else {
                // The body keeps off the header and the footer band and stays inside its box.
                EXPECT_GE(w.alto, 15 + 10 - 0.5) << w.testo.toStdString();
                EXPECT_LE(w.basso, 297 - 15 - 8 + 0.5) << w.testo.toStdString();
                EXPECT_GE(w.sinistra, 15 + 5 - 0.5) << w.testo.toStdString();
                EXPECT_LE(w.destra, 15 + 180 - 5 + 0.5) << w.testo.toStdString();
            }
        }
        EXPECT_TRUE(titolo) << "page " << p + 1;
        EXPECT_TRUE(pagina) << "page " << p + 1;
    }
}

TEST_F(ErroriFileRLI, FixedOrderOfTheCategoriesWhateverTheListOrder)
{
    const QStringList voci = {"\u2022 Locatore n. 1\r\n - Nome non specificato",
                              "\u2022 Immobile n. 1\r\n - Foglio non specificato",
                              "\u2022 Data fine locazione non specificata", "sconosciuta"};
    const QStringList categorie = {kMancantiSoggetti, kMancantiImmobili, kMancantiContratto, "ALTRO"};
    for (bool rovescia : {false, true}) {
        QStringList c = categorie, v = voci;
        if (rovescia) {
            std::reverse(c.begin(), c.end());
            std::reverse(v.begin(), v.end());
        }
        const QStringList righe = corpo(RighePdf(MostraErroriFileRLI(c, v)));
        // An entry of two lines gives two rows; a category outside the list is not printed.
        EXPECT_EQ(righe, QStringList({"DATI CONTRATTO", "\u2022 Data fine locazione non specificata",
                                      "IMMOBILI", "\u2022 Immobile n. 1", "- Foglio non specificato",
                                      "SOGGETTI", "\u2022 Locatore n. 1", "- Nome non specificato"}))
            << rovescia;
    }
}

TEST_F(ErroriFileRLI, EmptyListsGiveOnlyTheHeaderAndTheFooter)
{
    const QString scritto = MostraErroriFileRLI({}, {});
    EXPECT_EQ(RighePdf(scritto), QStringList({kTitolo, "Pagina 1 di 1", ""}));
    EXPECT_EQ(user.opened.size(), 1u);
}

TEST_F(ErroriFileRLI, ALineTooWideForItsBoxGoesOnBelowInsideIt)
{
    const QString lunga = QStringLiteral(" - ") +
                          QStringLiteral("Verificare le quote di proprietà ").repeated(8) +
                          QStringLiteral("fine");
    const QString parola = QStringLiteral("X").repeated(150);
    const QString scritto = MostraErroriFileRLI({kMancantiImmobili, kMancantiImmobili}, {lunga, parola});
    const QStringList righe = corpo(RighePdf(scritto));
    ASSERT_GE(righe.size(), 4);
    EXPECT_EQ(righe.first(), "IMMOBILI");
    EXPECT_TRUE(righe.at(1).startsWith("- Verificare le quote")) << righe.at(1).toStdString();
    // Every word once, in order, the long word cut where the box ends.
    EXPECT_EQ(righe.mid(1).join(' ').remove(' '), QString(lunga + parola).remove(' '));
    EXPECT_GT(righe.size(), 4);
    for (const auto &pagina : parole(scritto))
        for (const Parola &w : pagina)
            if (w.basso > 25 && w.alto < 274) {
                EXPECT_LE(w.destra, 15 + 180 - 5 + 0.5) << w.testo.toStdString();
            }
}

TEST(ErroriFileRLIDisegno, BoxesRunOnAcrossPages)
{
    Report r(kTitolo, QString());
    QStringList categorie, voci;
    for (int i = 1; i <= 30; ++i) {
        categorie << kMancantiContratto << kMancantiSoggetti;
        voci << QStringLiteral("\u2022 Voce %1").arg(i)
             << QStringLiteral("\u2022 Soggetto %1\r\n - Nome").arg(i);
    }
    DisegnaErroriFileRLI(r, categorie, voci);
    ASSERT_EQ(r.pageCount(), 2);
    // Two heading boxes, 180 mm wide at the left margin and shaded 10 %.
    int intestazioni = 0;
    for (const auto &page : r.pages())
        for (const Report::Box &b : page.boxes) {
            ++intestazioni;
            EXPECT_DOUBLE_EQ(b.x, 15);
            EXPECT_DOUBLE_EQ(b.w, 180);
            EXPECT_NEAR(b.fill.lightnessF(), 0.9, 0.01);
            EXPECT_TRUE(b.stroke.isValid());
        }
    EXPECT_EQ(intestazioni, 2);
    // The second box goes on at the top of page 2 between its side lines, closed only at its end.
    const Report::Page &seconda = r.pages()[1];
    int lati = 0, chiusure = 0;
    for (const Report::Line &l : seconda.lines) {
        if (l.x1 == l.x2 && (l.x1 == 15 || l.x1 == 195) && std::abs(l.y1 - r.bodyTop()) < 0.01)
            ++lati;
        if (l.y1 == l.y2)
            ++chiusure;
        EXPECT_LE(std::max(l.y1, l.y2), r.bodyBottom() + 0.01);
    }
    EXPECT_EQ(lati, 2);
    EXPECT_EQ(chiusure, 1);
    for (const auto &page : r.pages())
        for (const Report::Text &t : page.texts)
            EXPECT_LE(t.y, r.bodyBottom());
}

namespace
{

// Holds a file as a viewer that locks it does.
class Aperto
{
public:
    explicit Aperto(const QString &file) : fd_(::open(QFile::encodeName(file).constData(), O_RDWR))
    {
        if (fd_ >= 0)
            ::flock(fd_, LOCK_EX);
    }
    ~Aperto()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace

TEST_F(ErroriFileRLI, HeldOpenReportsGiveNumberedNames)
{
    const QStringList c = {kMancantiSoggetti}, v = {"\u2022 Locatore n. 1\r\n - Nome non specificato"};
    const QString primo = MostraErroriFileRLI(c, v);
    ASSERT_EQ(primo, pdf("Verifica File Telematico RLI.PDF"));
    QString secondo, terzo;
    {
        Aperto tieni(primo);
        ASSERT_TRUE(tieni.ok());
        secondo = MostraErroriFileRLI(c, v);
        EXPECT_EQ(secondo, pdf("Verifica File Telematico RLI (1).PDF"));
        Aperto tieniAncora(secondo);
        ASSERT_TRUE(tieniAncora.ok());
        terzo = MostraErroriFileRLI(c, v);
        EXPECT_EQ(terzo, pdf("Verifica File Telematico RLI (2).PDF"));
    }
    ASSERT_EQ(user.opened.size(), 3u);
    EXPECT_EQ(user.opened[1].toLocalFile(), secondo);
    EXPECT_EQ(user.opened[2].toLocalFile(), terzo);
    for (const QString &f : {primo, secondo, terzo})
        EXPECT_TRUE(InOrdine(RighePdf(f), {kTitolo, "SOGGETTI", "- Nome non specificato"}))
            << f.toStdString();

    // Once closed, the plain name is used again.
    EXPECT_EQ(MostraErroriFileRLI(c, v), primo);
    EXPECT_EQ(file().size(), 3);
}

TEST_F(ErroriFileRLI, AFileThatCannotBeDeletedCountsAsOpen)
{
    QString errore;
    ASSERT_TRUE(PreparaCartellaPrivata(cTempPath, &errore));
    ASSERT_TRUE(QDir().mkpath(pdf("Verifica File Telematico RLI.PDF"))); // a folder in the way
    EXPECT_EQ(MostraErroriFileRLI({kMancantiSoggetti}, {"\u2022 Locatore n. 1"}),
              pdf("Verifica File Telematico RLI (1).PDF"));
}

TEST_F(ErroriFileRLI, ATemporaryFolderThatCannotBeMadeIsReported)
{
    QFile ostacolo(cTempPath);
    ASSERT_TRUE(ostacolo.open(QIODevice::WriteOnly)); // a file where the folder should be
    ostacolo.close();
    EXPECT_EQ(MostraErroriFileRLI({kMancantiSoggetti}, {"\u2022 Locatore n. 1"}), QString());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("non è una cartella")) << user.messages[0].text.toStdString();
    EXPECT_TRUE(user.opened.empty());
}
