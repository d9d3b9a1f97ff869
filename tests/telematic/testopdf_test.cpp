#include "pdftesto.h"
#include "ricevutefinte.h"
#include "telematic/ricevutetelematiche.h"
#include "telematic/testopdf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>

using namespace qv;
using namespace qvtest;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace
{

const QString kCf = QStringLiteral("RSSMRA80A01H501U");

Scritta a(double y, const QString &t, double x = 20)
{
    return {x, y, t};
}
// A value drawn as a run of its own, one blank after the text before it.
Scritta poi(const QString &t)
{
    return {0, 0, t, true};
}

PaginaPdf pagina(std::initializer_list<Scritta> s, int n = 1, int di = 1)
{
    PaginaPdf p = {a(12, QStringLiteral("Agenzia delle Entrate - Servizi telematici"))};
    p.insert(p.end(), s);
    p.push_back(a(285, QStringLiteral("Pagina %1 di %2").arg(n).arg(di)));
    return p;
}

struct Ricevuta {
    const char *nome;
    std::vector<PaginaPdf> pagine;
    DatiRicevuta atteso;
};

std::vector<Ricevuta> ricevute()
{
    const QString cf = QStringLiteral("Codice fiscale del richiedente:");
    return {
        {"scarto",
         {pagina({a(30, "COMUNICAZIONE DI SCARTO"), a(45, "Protocollo Telematico:"), poi("21011512345678902"),
                  a(55, cf), poi(kCf), a(70, "Roma, Li,"), poi("17/01/2021")})},
         Dati(0, QDate(2021, 1, 17), "21011512345678902")},
        // Two pages: the code and the date on the second one.
        {"registrazione",
         {pagina({a(30, "RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE"),
                  a(45, "Il file inviato con protocollo"), poi("21011512345678901"), a(55, cf), poi(kCf),
                  a(65, "Il contratto e' stato registrato il"), poi("15/01/2021"), poi("serie"), poi("3T"),
                  poi("al n."), poi("001234")},
                 1, 2),
          pagina({a(30, "Codice Identificativo del contratto"), poi("TXX21T000123000XX"), a(45, "Roma, Li,"),
                  poi("16/01/2021")},
                 2, 2)},
         Dati(1, QDate(2021, 1, 16), "21011512345678901", "TXX21T000123000XX", QDate(2021, 1, 15), "3T",
              "001234")},
        // A table: the values in a column of their own.
        {"presentazione",
         {pagina({a(30, "COMUNICAZIONE DI AVVENUTO RICEVIMENTO"), a(38, "Adempimenti successivi - proroga"),
                  a(50, "Numero di protocollo"), a(50, "21011512345678903", 120), a(58, "Richiedente"),
                  a(58, kCf, 120), a(66, "Data"), a(66, "Roma, Li, 18/01/2021", 120), a(80, "Fine")})},
         Dati(2, QDate(2021, 1, 18), "21011512345678903")},
        {"versamento",
         {pagina({a(30, "IL VERSAMENTO E' STATO ESEGUITO"), a(45, "Richiesta inviata con protocollo"),
                  poi("21011512345678904"), a(55, cf), poi(kCf), a(70, "Roma, Li,"), poi("19/01/2021")})},
         Dati(3, QDate(2021, 1, 19), "21011512345678904")},
        {"mancato addebito",
         {pagina({a(30, "IL PAGAMENTO TELEMATICO RISULTA NON EFFETTUATO"), a(45, "Protocollo Telematico:"),
                  poi("21011512345678905"), a(55, cf), poi(kCf), a(70, "Roma, Li,"), poi("20/01/2021")})},
         Dati(4, QDate(2021, 1, 20), "21011512345678905")},
    };
}

QString scriviGrezzo(const QString &file, const QByteArray &dati)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(dati);
    return file;
}

} // namespace

TEST(LeggiTestoPdf, LinesOfBlocksPageByPage)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("prova.pdf");
    ASSERT_TRUE(
        DisegnaPdf(file, {{a(20, "Titolo"), a(40, "Etichetta:"), poi("valore"), a(40, "Colonna", 120)},
                          {a(20, "Seconda pagina")}}));
    QString testo, errore;
    ASSERT_TRUE(LeggiTestoPdf(file, testo, &errore)) << errore.toStdString();
    EXPECT_EQ(testo, "\r\n\"Titolo\"\r\n\"Etichetta: valore\",\"Colonna\"\r\n\"Seconda pagina\"");
}

TEST(AnalizzaRicevutaTelematica, ReceiptsDrawnAsPdfOfEveryKind)
{
    QTemporaryDir dir;
    for (const Ricevuta &r : ricevute()) {
        const QString file = dir.filePath(QString::fromLatin1(r.nome) + ".pdf");
        ASSERT_TRUE(DisegnaPdf(file, r.pagine)) << r.nome;
        DatiRicevuta d;
        QString errore;
        EXPECT_EQ(AnalizzaRicevutaTelematica(file, kCf, d, &errore), 1) << r.nome << errore.toStdString();
        EXPECT_EQ(d, r.atteso) << r.nome;
        DatiRicevuta console;
        EXPECT_EQ(AnalizzaRicevutaTelematica(file, QString(), console), -2) << r.nome;
    }
    // The table's columns are blocks of their own lines.
    QString testo;
    ASSERT_TRUE(LeggiTestoPdf(dir.filePath("presentazione.pdf"), testo));
    EXPECT_TRUE(testo.contains("\r\n\"Numero di protocollo\",\"21011512345678903\"\r\n"))
        << testo.toStdString();
}

TEST(AnalizzaRicevutaTelematica, DamagedLockedAndLongDocuments)
{
    QTemporaryDir dir;
    const QString buona = dir.filePath("buona.pdf");
    ASSERT_TRUE(DisegnaPdf(buona, ricevute()[0].pagine));

    // Damaged or not a PDF at all: an Italian message naming the file.
    QFile f(buona);
    f.open(QIODevice::ReadOnly);
    QByteArray rotta = f.readAll();
    rotta.replace(rotta.size() / 4, rotta.size() / 2, QByteArray(rotta.size() / 2, 'x'));
    const QString casi[] = {scriviGrezzo(dir.filePath("testo.pdf"), "non sono un documento PDF\n"),
                            scriviGrezzo(dir.filePath("vuoto.pdf"), ""),
                            scriviGrezzo(dir.filePath("rotto.pdf"), rotta.left(rotta.size() / 3)),
                            dir.filePath("mancante.pdf")};
    for (const QString &c : casi) {
        DatiRicevuta d;
        QString errore;
        EXPECT_EQ(AnalizzaRicevutaTelematica(c, kCf, d, &errore), -1) << c.toStdString();
        EXPECT_TRUE(errore.contains(QDir::toNativeSeparators(c))) << errore.toStdString();
        EXPECT_EQ(d.tipo, 0);
    }

    // Locked with a password.
    const QString chiusa = dir.filePath("chiusa.pdf");
    {
        QPDF q;
        q.processFile(buona.toStdString().c_str());
        QPDFWriter w(q, chiusa.toStdString().c_str());
        w.setR6EncryptionParameters("utente", "proprietario", true, true, true, true, true, true,
                                    qpdf_r3p_full, true);
        w.write();
    }
    QString testo, errore;
    EXPECT_FALSE(LeggiTestoPdf(chiusa, testo, &errore));
    EXPECT_EQ(errore, QString("Il file \"%1\" è protetto da una password: impossibile leggerne il testo")
                          .arg(QDir::toNativeSeparators(chiusa)));

    // Sixty pages: the first fifty are read, a marker further on is not seen.
    std::vector<PaginaPdf> pagine;
    for (int i = 1; i <= 60; ++i)
        pagine.push_back(pagina(
            {a(40, i == 55 ? QString("RICEVUTA DI SCARTO") : QString("Allegato")), a(50, kCf)}, i, 60));
    const QString lunga = dir.filePath("lunga.pdf");
    ASSERT_TRUE(DisegnaPdf(lunga, pagine));
    ASSERT_TRUE(LeggiTestoPdf(lunga, testo, &errore)) << errore.toStdString();
    EXPECT_TRUE(testo.contains("\"Pagina 50 di 60\""));
    EXPECT_FALSE(testo.contains("Pagina 51 di 60"));
    EXPECT_EQ(testo.count("\r\n\"Agenzia delle Entrate"), kPagineTestoPdf);
    DatiRicevuta d;
    EXPECT_EQ(AnalizzaRicevutaTelematica(lunga, kCf, d), -1);
}

TEST(ScriviTestoPdf, TitleRuleLinesAndPages)
{
    QTemporaryDir dir;
    QStringList righe;
    for (int i = 1; i <= 60; ++i)
        righe << QString("Riga %1 della conferma").arg(i);
    QString errore;
    ASSERT_TRUE(ScriviTestoPdf(dir.filePath("conferma.txt"), righe, "Conferma ricezione invio", &errore))
        << errore.toStdString();
    const QString pdf = dir.filePath("conferma.PDF");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(dir.filePath("conferma.txt")));
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(pdf.toStdString()));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->pages(), 2) << "no line is written past the bottom of a page";
    const QStringList lette = RighePdf(pdf);
    EXPECT_EQ(lette.value(0), "Conferma ricezione invio");
    QStringList attese = {"Conferma ricezione invio"};
    attese << righe;
    QString mancante;
    EXPECT_TRUE(InOrdine(lette, attese, &mancante)) << mancante.toStdString();
    // Every line sits inside the page.
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> p(doc->create_page(i));
        for (const poppler::text_box &b : p->text_list())
            EXPECT_LT(b.bbox().bottom(), p->page_rect().height());
    }

    // Without a title the first line starts at the top; a name without extension gets ".PDF".
    ASSERT_TRUE(ScriviTestoPdf(dir.filePath("senza"), {"Unica riga"}, QString(), &errore))
        << errore.toStdString();
    const QString senza = dir.filePath("senza.PDF");
    EXPECT_EQ(RighePdf(senza), (QStringList{"Unica riga", ""}));
    doc.reset(poppler::document::load_from_file(senza.toStdString()));
    std::unique_ptr<poppler::page> p(doc->create_page(0));
    const auto parole = p->text_list();
    ASSERT_FALSE(parole.empty());
    EXPECT_LT(parole.front().bbox().bottom(), 15 / 25.4 * 72) << "the first line's box ends at 13.5 mm";

    // Lines too long for their box wrap downwards: nothing overlaps, nothing passes the bottom.
    QStringList lunghe;
    for (int i = 1; i <= 30; ++i)
        lunghe << QString("Riga %1: il file RLI e' stato ricevuto dal servizio telematico con protocollo "
                          "21011512345678%2")
                      .arg(i)
                      .arg(i, 3, 10, QChar('0'));
    ASSERT_TRUE(ScriviTestoPdf(dir.filePath("lunghe"), lunghe, "Conferma ricezione invio", &errore));
    doc.reset(poppler::document::load_from_file(dir.filePath("lunghe.PDF").toStdString()));
    ASSERT_EQ(doc->pages(), 2);
    for (int i = 0; i < doc->pages(); ++i) {
        std::unique_ptr<poppler::page> pg(doc->create_page(i));
        const auto scritte = pg->text_list();
        for (size_t x = 0; x < scritte.size(); ++x) {
            const poppler::rectf a = scritte[x].bbox();
            EXPECT_LT(a.bottom(), pg->page_rect().height());
            for (size_t y = x + 1; y < scritte.size(); ++y) {
                const poppler::rectf b = scritte[y].bbox();
                const bool sovrapposte = a.left() < b.right() - 0.5 && b.left() < a.right() - 0.5 &&
                                         a.top() < b.bottom() - 0.5 && b.top() < a.bottom() - 0.5;
                EXPECT_FALSE(sovrapposte) << i << ": " << x << " " << y;
            }
        }
    }
    EXPECT_TRUE(InOrdine(RighePdf(dir.filePath("lunghe.PDF")),
                         {"Conferma ricezione invio", "21011512345678001", "21011512345678030"}, &mancante))
        << mancante.toStdString();

    // A folder that cannot be written: an Italian message, nothing written.
    EXPECT_FALSE(ScriviTestoPdf(dir.filePath("manca/conferma"), righe, "Titolo", &errore));
    EXPECT_TRUE(errore.startsWith("Impossibile scrivere il file")) << errore.toStdString();
}
