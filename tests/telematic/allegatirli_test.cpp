// Pictures turned into one-page PDFs, and the attachment files of the RLI file: numbering,
// listing, the drop filter, deleting, and names that come from outside.
#include "pdftest.h"
#include "scripteduserinteraction.h"

#include "store/fileroutines.h"
#include "telematic/allegatirli.h"
#include "telematic/immaginepdf.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace qv;
using namespace qvtest;

namespace
{

QStringList fileDi(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray leggiTutto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stream data of the only image of the only page, as stored (not decoded), and its dictionary.
std::pair<QByteArray, QPDFObjectHandle> immagineDellaPagina(const QString &pdf)
{
    QPDF q;
    q.processFile(pdf.toLocal8Bit().constData());
    const std::vector<QPDFPageObjectHelper> pagine = QPDFPageDocumentHelper(q).getAllPages();
    EXPECT_EQ(pagine.size(), 1u);
    for (auto &[nome, oggetto] : QPDFPageObjectHelper(pagine.at(0)).getImages()) {
        const std::shared_ptr<Buffer> dati = oggetto.getRawStreamData();
        return {QByteArray(reinterpret_cast<const char *>(dati->getBuffer()), qsizetype(dati->getSize())),
                oggetto.getDict()};
    }
    return {};
}

class Allegati : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pratica.isValid() && fuori.isValid()); }
    QString cartella() const { return pratica.path(); }
    QString sorgente(const QString &nome) const { return fuori.filePath(nome); }

    ScriptedUserInteraction user;
    QTemporaryDir pratica, fuori;
};

} // namespace

// A picture of 800 × 600 pixels gives a page of 800 × 600 points and goes; a JPEG keeps its
// bytes, a grey picture stays grey, transparency becomes white paper.
TEST_F(Allegati, PictureToOnePagePdf)
{
    const QString png = sorgente("pianta.png");
    scriviImmagine(png, 800, 600, QColor(0, 0, 255), "PNG");
    ConvertiImmagineInPdf(png);
    EXPECT_FALSE(QFile::exists(png));
    const PdfLetto pdf = leggiPdf(sorgente("pianta.PDF"));
    ASSERT_EQ(pdf.pagine(), 1);
    EXPECT_EQ(pdf.formato(0), QSize(800, 600));
    const QImage vista = pdf.render(0);
    EXPECT_EQ(vista.size(), QSize(800, 600));
    EXPECT_EQ(vista.pixel(400, 300), qRgb(0, 0, 255));
    EXPECT_EQ(immagineDellaPagina(sorgente("pianta.PDF")).second.getKey("/ColorSpace").getName(),
              "/DeviceRGB");

    const QString jpg = sorgente("scansione.jpeg");
    scriviImmagine(jpg, 321, 123, QColor(200, 30, 30), "JPEG");
    const QByteArray byte = leggiTutto(jpg);
    ConvertiImmagineInPdf(jpg);
    auto [dati, dizionario] = immagineDellaPagina(sorgente("scansione.PDF"));
    EXPECT_EQ(dati, byte);
    EXPECT_EQ(dizionario.getKey("/Filter").getName(), "/DCTDecode");
    EXPECT_EQ(leggiPdf(sorgente("scansione.PDF")).formato(0), QSize(321, 123));

    const QString grigio = sorgente("grigio.bmp");
    QImage g(50, 40, QImage::Format_Grayscale8);
    g.fill(128);
    g.save(grigio, "BMP");
    ConvertiImmagineInPdf(grigio);
    EXPECT_EQ(immagineDellaPagina(sorgente("grigio.PDF")).second.getKey("/ColorSpace").getName(),
              "/DeviceGray");

    const QString trasparente = sorgente("trasparente.png");
    scriviImmagine(trasparente, 20, 20, QColor(0, 0, 0, 0), "PNG");
    ConvertiImmagineInPdf(trasparente);
    EXPECT_TRUE(bianco(leggiPdf(sorgente("trasparente.PDF")).render(0).pixel(10, 10)));

    EXPECT_EQ(NomePdfImmagine("/a/b.c.png"), "/a/b.c.PDF");
    EXPECT_EQ(NomePdfImmagine("/a/senza"), "/a/senza.PDF");
}

// A file that is no picture gives a message naming it; the file stays and no PDF is written.
TEST_F(Allegati, UnreadablePictureWritesNothing)
{
    for (const QByteArray &contenuto :
         {QByteArray("non sono una foto"), QByteArray("\xFF\xD8\xFF\xE0rotto", 9), QByteArray()}) {
        const QString falso = sorgente("foto.jpg");
        QFile f(falso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
        f.close();
        try {
            ConvertiImmagineInPdf(falso);
            ADD_FAILURE() << "no error for " << contenuto.toStdString();
        } catch (const ErroreFile &e) {
            EXPECT_TRUE(e.messaggio().contains("foto.jpg")) << e.messaggio().toStdString();
        }
        EXPECT_TRUE(QFile::exists(falso));
        EXPECT_FALSE(QFile::exists(sorgente("foto.PDF")));
    }
}

TEST_F(Allegati, LowestFreeNumber)
{
    for (const char *nome : {"$RLI$-001-contratto.pdf", "$RLI$-003-contratto.pdf", "$RLI$-001-ALTRO.PDF"}) {
        QFile f(QDir(cartella()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    scriviPdfConCornice(sorgente("contratto.pdf"), {QPageLayout::Portrait});
    EXPECT_EQ(NomeAllegatoRLI(cartella(), sorgente("contratto.pdf")),
              QDir(cartella()).filePath("$RLI$-002-contratto.pdf"));
    EXPECT_EQ(leggiTutto(QDir(cartella()).filePath("$RLI$-002-contratto.pdf")),
              leggiTutto(sorgente("contratto.pdf")));
    EXPECT_EQ(NomeAllegatoRLI(cartella(), sorgente("contratto.pdf")),
              QDir(cartella()).filePath("$RLI$-004-contratto.pdf"));
    // Case does not make a name free: "altro.pdf" is taken as 001.
    scriviPdfConCornice(sorgente("altro.pdf"), {QPageLayout::Portrait});
    EXPECT_EQ(QFileInfo(NomeAllegatoRLI(cartella(), sorgente("altro.pdf"))).fileName(),
              "$RLI$-002-altro.pdf");
    EXPECT_TRUE(user.messages.empty());

    // A picture becomes a PDF of the same name, and the PDF name must be free too.
    scriviImmagine(sorgente("contratto.png"), 30, 40, Qt::white, "PNG");
    const QString foto = NomeAllegatoRLI(cartella(), sorgente("contratto.png"));
    EXPECT_EQ(QFileInfo(foto).fileName(), "$RLI$-005-contratto.PDF");
    EXPECT_EQ(leggiPdf(foto).formato(0), QSize(30, 40));
    EXPECT_FALSE(QFile::exists(QDir(cartella()).filePath("$RLI$-005-contratto.png")));
    EXPECT_TRUE(QFile::exists(sorgente("contratto.png"))); // the user's own file stays
}

TEST_F(Allegati, ListingForTheGrid)
{
    for (const char *nome :
         {"$RLI$-002-b.pdf", "$RLI$-001-a.pdf", "$RLI$-010-c d.PDF", "DATI.XML", "RLI2024A.PDF"}) {
        QFile f(QDir(cartella()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QDir(cartella()).mkdir("$RLI$-003-cartella.pdf");
    QFile::link(sorgente("altrove.pdf"), QDir(cartella()).filePath("$RLI$-004-collegamento.pdf"));
    const QList<AllegatoRLI> righe = ElencaAllegatiRLI(cartella());
    QStringList nomi;
    for (const AllegatoRLI &r : righe) {
        nomi << r.nome;
        EXPECT_EQ(QFileInfo(r.percorso).absolutePath(), QFileInfo(cartella()).absoluteFilePath());
    }
    EXPECT_EQ(nomi, QStringList({"a.pdf", "b.pdf", "c d.PDF"}));
    EXPECT_TRUE(ElencaAllegatiRLI(QString()).isEmpty());
}

TEST_F(Allegati, DropFilter)
{
    const QString testo =
        QStringLiteral("/home/u/contratto.pdf\r\n/home/u/foto.png\r\n/home/u/nota.txt\r\n"
                       "/home/u/SCANSIONE.JPEG\r\n/home/u/vecchia.bmp\r\n/home/u/doc.jpg\r\n"
                       "\r\n/home/u/senza\r\nfile:///home/u/con%20spazio.PDF\r\n/home/u/x.gif\n"
                       "/home/u/unix.pdf");
    EXPECT_EQ(AllegatiTrascinabiliRLI(testo),
              QStringList({"/home/u/contratto.pdf", "/home/u/foto.png", "/home/u/SCANSIONE.JPEG",
                           "/home/u/vecchia.bmp", "/home/u/doc.jpg", "/home/u/con spazio.PDF",
                           "/home/u/unix.pdf"}));

    // A dropped picture becomes an attachment PDF; a text file is left out.
    scriviImmagine(sorgente("foto.png"), 10, 10, Qt::black, "PNG");
    QFile(sorgente("nota.txt")).open(QIODevice::WriteOnly);
    for (const QString &p : AllegatiTrascinabiliRLI(sorgente("foto.png") + "\r\n" + sorgente("nota.txt")))
        NomeAllegatoRLITrascinato(cartella(), p);
    EXPECT_EQ(fileDi(cartella()), QStringList({"$RLI$-001-foto.PDF"}));
}

TEST_F(Allegati, DeleteAsksFirst)
{
    const QString nome = QDir(cartella()).filePath("$RLI$-001-a.pdf");
    QFile(nome).open(QIODevice::WriteOnly);
    const AllegatoRLI riga = ElencaAllegatiRLI(cartella()).value(0);

    user.answers.push_back(MessageButton::Cancel);
    EXPECT_FALSE(EliminaAllegatoRLI(cartella(), riga));
    EXPECT_TRUE(QFile::exists(nome));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Proseguire con l'eliminazione dell'allegato selezionato?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_TRUE(user.messages[0].has(MessageButton::Ok));

    user.answers.push_back(MessageButton::Ok);
    EXPECT_TRUE(EliminaAllegatoRLI(cartella(), riga));
    EXPECT_FALSE(QFile::exists(nome));

    // A row that is no attachment of this folder deletes nothing and asks nothing.
    const QString estraneo = sorgente("$RLI$-001-a.pdf");
    QFile(estraneo).open(QIODevice::WriteOnly);
    EXPECT_FALSE(EliminaAllegatoRLI(cartella(), AllegatoRLI{"a.pdf", estraneo}));
    EXPECT_FALSE(
        EliminaAllegatoRLI(cartella(), AllegatoRLI{"DATI.XML", QDir(cartella()).filePath("DATI.XML")}));
    EXPECT_TRUE(QFile::exists(estraneo));
    EXPECT_EQ(user.messages.size(), 2u);
}

// Only the source's own name reaches the folder; names that are none are refused with a message
// and leave nothing behind, and so are files that are not there and pictures that cannot be read.
TEST_F(Allegati, NamesFromOutside)
{
    scriviPdfConCornice(sorgente("vero.pdf"), {QPageLayout::Portrait});
    QDir(fuori.path()).mkdir("sotto");
    const QString risalita = fuori.path() + "/sotto/../vero.pdf";
    EXPECT_EQ(NomeAllegatoRLI(cartella(), risalita), QDir(cartella()).filePath("$RLI$-001-vero.pdf"));

    const QString rifiutati[] = {QString(),
                                 fuori.path() + "/",
                                 fuori.path() + "/.",
                                 fuori.path() + "/sotto/..",
                                 sorgente("manca.pdf"),
                                 fuori.path() + "/sotto"};
    for (const QString &r : rifiutati) {
        SCOPED_TRACE(r.toStdString());
        user.messages.clear();
        EXPECT_TRUE(NomeAllegatoRLI(cartella(), r).isEmpty());
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(user.messages[0].text.startsWith("Impossibile allegare"))
            << user.messages[0].text.toStdString();
    }

    QFile finta(sorgente("finta.jpg"));
    ASSERT_TRUE(finta.open(QIODevice::WriteOnly));
    finta.write("testo, non una foto");
    finta.close();
    user.messages.clear();
    EXPECT_TRUE(NomeAllegatoRLI(cartella(), sorgente("finta.jpg")).isEmpty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("finta.jpg")) << user.messages[0].text.toStdString();
    EXPECT_EQ(fileDi(cartella()), QStringList({"$RLI$-001-vero.pdf"}));
}
