// The attachment as the RLI file carries it: every attachment page as a JPEG on A4 in one
// PDF/A-1b document, read back with poppler and qpdf, its Base64 text, and the failures that
// must write nothing.
#include "aiutirli.h"
#include "pdftest.h"
#include "praticherli.h"

#include "platform/settings.h"
#include "telematic/allegatirli.h"
#include "telematic/pdfa.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using namespace qv;
using namespace qvtest;

namespace
{

const QDateTime kAdesso(QDate(2024, 2, 26), QTime(10, 30, 15), Qt::OffsetFromUTC, 3600);

class AllegatoPdfA : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pratica.isValid() && fuori.isValid()); }
    QString cartella() const { return pratica.path(); }
    QString sorgente(const QString &nome) const { return fuori.filePath(nome); }
    QString inPratica(const QString &nome) const { return QDir(cartella()).filePath(nome); }

    // A portrait page, a landscape page, both framed at their edges, and a blue picture, in this
    // order: the attachments follow their names, the number telling apart files of one name.
    void treAllegati()
    {
        scriviPdfConCornice(sorgente("1 verticale.pdf"), {QPageLayout::Portrait});
        scriviPdfConCornice(sorgente("2 orizzontale.pdf"), {QPageLayout::Landscape});
        scriviImmagine(sorgente("3 foto.png"), 400, 300, QColor(0, 0, 255), "PNG");
        for (const char *f : {"3 foto.png", "2 orizzontale.pdf", "1 verticale.pdf"})
            ASSERT_FALSE(NomeAllegatoRLI(cartella(), sorgente(f)).isEmpty()) << f;
    }

    TempSettings settings;
    ScriptedUserInteraction user;
    QTemporaryDir pratica, fuori;
};

// The frame of a page drawn whole inside rows and columns of a render: red along its four
// sides, white just outside them and in its middle.
void cornice(const QImage &i, int sinistra, int alto, int destra, int basso)
{
    const int cx = (sinistra + destra) / 2, cy = (alto + basso) / 2;
    EXPECT_TRUE(rosso(i.pixel(cx, alto + 2))) << "top side";
    EXPECT_TRUE(rosso(i.pixel(cx, basso - 2))) << "bottom side";
    EXPECT_TRUE(rosso(i.pixel(sinistra + 2, cy))) << "left side";
    EXPECT_TRUE(rosso(i.pixel(destra - 2, cy))) << "right side";
    for (const QPoint angolo : {QPoint(sinistra + 2, alto + 2), QPoint(destra - 2, alto + 2),
                                QPoint(sinistra + 2, basso - 2), QPoint(destra - 2, basso - 2)})
        EXPECT_TRUE(rosso(i.pixel(angolo))) << "corner " << angolo.x() << "," << angolo.y();
    EXPECT_TRUE(bianco(i.pixel(cx + 150, cy + 60))) << "middle";
    if (alto > 6) {
        EXPECT_TRUE(bianco(i.pixel(cx, alto - 6))) << "above";
    }
    if (basso + 6 < i.height()) {
        EXPECT_TRUE(bianco(i.pixel(cx, basso + 6))) << "below";
    }
}

QByteArray leggiTutto(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString testoDi(QPDFObjectHandle o)
{
    return QString::fromStdString(o.getUTF8Value());
}

} // namespace

TEST_F(AllegatoPdfA, NoAttachmentWritesNothing)
{
    QFile vecchio(inPratica("00001.TXT"));
    ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("QUJD\r\n");
    vecchio.close();
    QFile(inPratica("$RLI$-001-foto.png")).open(QIODevice::WriteOnly); // a picture left over is no PDF
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), "00001", kAdesso);
    EXPECT_TRUE(r.riuscito);
    EXPECT_EQ(r.pagine, 0);
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files), QStringList({"$RLI$-001-foto.png"}));
    EXPECT_TRUE(user.messages.empty());
}

// A portrait page, a landscape page and a picture give three A4 portrait pages; the landscape
// page keeps its proportions, centred, and its frame shows whole.
TEST_F(AllegatoPdfA, EveryPageWholeOnA4)
{
    treAllegati();
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), "RLI 2024/a", kAdesso);
    ASSERT_TRUE(r.riuscito) << user.texts().join(" ").toStdString();
    EXPECT_EQ(r.pagine, 3);
    EXPECT_EQ(r.pdf, inPratica("RLI2024a.PDF"));
    EXPECT_EQ(r.testo, inPratica("RLI2024a.TXT"));
    const PdfLetto pdf = leggiPdf(r.pdf);
    ASSERT_EQ(pdf.pagine(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(pdf.formato(p), QSize(595, 842)) << p;

    const QImage verticale = pdf.render(0);
    ASSERT_EQ(verticale.size(), QSize(595, 842));
    cornice(verticale, 0, 0, 594, 841);
    // 842 × 595 points shrunk to 595 points wide: 421 high, from 210.5 points down.
    const QImage orizzontale = pdf.render(1);
    cornice(orizzontale, 0, 211, 594, 631);
    EXPECT_TRUE(bianco(orizzontale.pixel(297, 100)));
    EXPECT_TRUE(bianco(orizzontale.pixel(297, 740)));
    // The picture: 400 × 300 points widened to the A4 width, centred.
    const QImage foto = pdf.render(2);
    EXPECT_TRUE(qBlue(foto.pixel(297, 421)) > 200 && qRed(foto.pixel(297, 421)) < 60);
    EXPECT_TRUE(bianco(foto.pixel(297, 150)));

    // 150 DPI on the area each page fills.
    QPDF q;
    q.processFile(r.pdf.toLocal8Bit().constData());
    const std::vector<QPDFPageObjectHelper> pagine = QPDFPageDocumentHelper(q).getAllPages();
    const QSize attese[] = {{1240, 1754}, {1240, 877}, {1240, 930}};
    for (int p = 0; p < 3; ++p) {
        auto immagini = QPDFPageObjectHelper(pagine[size_t(p)]).getImages();
        ASSERT_EQ(immagini.size(), 1u);
        QPDFObjectHandle d = immagini.begin()->second.getDict();
        EXPECT_NEAR(d.getKey("/Width").getIntValue(), attese[p].width(), 1) << p;
        EXPECT_NEAR(d.getKey("/Height").getIntValue(), attese[p].height(), 1) << p;
    }
    // No image of a page was left on the disk.
    for (const QString &f : QDir(cartella()).entryList(QDir::Files))
        EXPECT_FALSE(f.endsWith(".jpg", Qt::CaseInsensitive) || f.endsWith(".bmp", Qt::CaseInsensitive))
            << f.toStdString();
}

// A document over the limit is made again at a lower resolution and quality; one that cannot
// fit at all is written at the lowest, for the writer to refuse.
TEST_F(AllegatoPdfA, ADocumentOverTheLimitIsMadeSmaller)
{
    treAllegati();
    const RisultatoAllegatoPdfA pieno = PreparaAllegatoPdfA(cartella(), "00001", kAdesso);
    ASSERT_TRUE(pieno.riuscito);
    EXPECT_EQ(pieno.dpi, 150);
    EXPECT_EQ(pieno.qualita, 60);
    const qint64 byte = QFileInfo(pieno.pdf).size();

    auto larghezza = [](const QString &pdf) {
        QPDF q;
        q.processFile(pdf.toLocal8Bit().constData());
        auto immagini = QPDFPageObjectHelper(QPDFPageDocumentHelper(q).getAllPages().at(0)).getImages();
        return immagini.begin()->second.getDict().getKey("/Width").getIntValue();
    };
    EXPECT_NEAR(larghezza(pieno.pdf), 1240, 1);

    const RisultatoAllegatoPdfA medio = PreparaAllegatoPdfA(cartella(), "00001", kAdesso, byte * 3 / 4);
    ASSERT_TRUE(medio.riuscito);
    EXPECT_EQ(medio.dpi, 120);
    EXPECT_EQ(medio.qualita, 40);
    EXPECT_LE(QFileInfo(medio.pdf).size(), byte * 3 / 4);
    EXPECT_NEAR(larghezza(medio.pdf), 992, 1);
    EXPECT_EQ(leggiPdf(medio.pdf).formato(1), QSize(595, 842));

    const RisultatoAllegatoPdfA minimo = PreparaAllegatoPdfA(cartella(), "00001", kAdesso, 1);
    ASSERT_TRUE(minimo.riuscito);
    EXPECT_EQ(minimo.dpi, 100);
    EXPECT_EQ(minimo.qualita, 30);
    EXPECT_NEAR(larghezza(minimo.pdf), 827, 1);
    EXPECT_EQ(QByteArray::fromBase64(leggiTutto(minimo.testo).replace("\r\n", "")), leggiTutto(minimo.pdf));
    cornice(leggiPdf(minimo.pdf).render(1), 0, 211, 594, 631); // still whole
}

// A Letter page and a multi-page file: nothing cut, pages in the order of the attachments.
TEST_F(AllegatoPdfA, LetterPagesAndListingOrder)
{
    scriviPdfConCornice(sorgente("b.pdf"), {QPageLayout::Portrait, QPageLayout::Landscape},
                        QPageSize::Letter);
    scriviImmagine(sorgente("a.png"), 100, 100, QColor(0, 0, 255), "PNG");
    ASSERT_FALSE(NomeAllegatoRLI(cartella(), sorgente("b.pdf")).isEmpty());
    ASSERT_FALSE(NomeAllegatoRLI(cartella(), sorgente("a.png")).isEmpty());
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), "00001", kAdesso);
    ASSERT_TRUE(r.riuscito);
    const PdfLetto pdf = leggiPdf(r.pdf);
    ASSERT_EQ(pdf.pagine(), 3);
    EXPECT_TRUE(qBlue(pdf.render(0).pixel(297, 421)) > 200);
    // 612 × 792 points: 595 wide, 770 high, 36 points from the top.
    cornice(pdf.render(1), 0, 36, 594, 805);
    // 792 × 612 points: 595 wide, 460 high.
    cornice(pdf.render(2), 0, 191, 594, 650);
}

TEST_F(AllegatoPdfA, StructureOfPdfA1b)
{
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", "www.brezzamar.it"));
    treAllegati();
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), "00001", kAdesso);
    ASSERT_TRUE(r.riuscito);
    const QByteArray byte = leggiTutto(r.pdf);
    // PDF 1.4 with the binary comment, classic cross-reference table, line ends before every
    // "endstream", no object or cross-reference stream, no encryption.
    ASSERT_TRUE(byte.startsWith("%PDF-1.4\n%"));
    for (int i = 10; i < 14; ++i)
        EXPECT_GT(uchar(byte[i]), 127);
    EXPECT_TRUE(byte.contains("\nxref\n"));
    EXPECT_FALSE(byte.contains("/ObjStm"));
    EXPECT_FALSE(byte.contains("/XRefStm"));
    EXPECT_EQ(byte.count("endstream"), byte.count("\nendstream"));
    EXPECT_TRUE(byte.trimmed().endsWith("%%EOF"));

    QPDF q;
    q.processMemoryFile("allegato", byte.constData(), size_t(byte.size()));
    EXPECT_FALSE(q.isEncrypted());
    EXPECT_TRUE(q.getTrailer().getKey("/ID").isArray());

    // The sRGB output intent with an ICC version 2 profile.
    QPDFObjectHandle radice = q.getRoot();
    QPDFObjectHandle intenti = radice.getKey("/OutputIntents");
    ASSERT_TRUE(intenti.isArray());
    ASSERT_EQ(intenti.getArrayNItems(), 1);
    QPDFObjectHandle intento = intenti.getArrayItem(0);
    EXPECT_EQ(intento.getKey("/S").getName(), "/GTS_PDFA1");
    EXPECT_EQ(intento.getKey("/OutputConditionIdentifier").getUTF8Value(), "sRGB IEC61966-2.1");
    QPDFObjectHandle icc = intento.getKey("/DestOutputProfile");
    EXPECT_EQ(icc.getDict().getKey("/N").getIntValue(), 3);
    const std::shared_ptr<Buffer> profilo = icc.getStreamData();
    ASSERT_GT(profilo->getSize(), 128u);
    EXPECT_EQ(profilo->getBuffer()[8], 2); // ICC version 2
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(profilo->getBuffer()) + 36, 4), "acsp");

    // The XMP packet, not compressed, saying what the document information says.
    QPDFObjectHandle metadati = radice.getKey("/Metadata");
    ASSERT_TRUE(metadati.isStream());
    EXPECT_FALSE(metadati.getDict().hasKey("/Filter"));
    EXPECT_EQ(metadati.getDict().getKey("/Subtype").getName(), "/XML");
    const std::shared_ptr<Buffer> x = metadati.getRawStreamData();
    const QByteArray xmp(reinterpret_cast<const char *>(x->getBuffer()), qsizetype(x->getSize()));
    EXPECT_TRUE(xmp.startsWith("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"));
    EXPECT_TRUE(xmp.endsWith("<?xpacket end=\"w\"?>"));
    QMap<QString, QString> valori;
    QXmlStreamReader lettore(xmp);
    while (!lettore.atEnd())
        if (lettore.readNext() == QXmlStreamReader::StartElement) {
            const QString nome = lettore.prefix().toString() + ':' + lettore.name().toString();
            static const QStringList contenitori = {"x:xmpmeta", "rdf:RDF", "rdf:Description", "dc:creator",
                                                    "rdf:Seq"};
            if (!contenitori.contains(nome))
                valori[nome] = lettore.readElementText();
        }
    EXPECT_FALSE(lettore.hasError()) << lettore.errorString().toStdString();
    QPDFObjectHandle info = q.getTrailer().getKey("/Info");
    EXPECT_EQ(testoDi(info.getKey("/Author")), "Brezzamar Srl");
    EXPECT_EQ(testoDi(info.getKey("/Creator")), "QUALTAVO");
    EXPECT_EQ(testoDi(info.getKey("/Producer")), "Brezzamar Srl (www.brezzamar.it)");
    EXPECT_FALSE(info.hasKey("/Title"));
    EXPECT_EQ(testoDi(info.getKey("/CreationDate")), "D:20240226103015+01'00'");
    EXPECT_EQ(testoDi(info.getKey("/ModDate")), "D:20240226103015+01'00'");
    EXPECT_EQ(valori["rdf:li"], "Brezzamar Srl"); // dc:creator
    EXPECT_EQ(valori["xmp:CreatorTool"], "QUALTAVO");
    EXPECT_EQ(valori["pdf:Producer"], "Brezzamar Srl (www.brezzamar.it)");
    EXPECT_EQ(valori["xmp:CreateDate"], "2024-02-26T10:30:15+01:00");
    EXPECT_EQ(valori["xmp:ModifyDate"], "2024-02-26T10:30:15+01:00");
    EXPECT_EQ(valori["pdfaid:part"], "1");
    EXPECT_EQ(valori["pdfaid:conformance"], "B");
    EXPECT_FALSE(valori.contains("dc:title"));

    // No transparency, no interpolation, every image a JPEG of eight bits.
    int immagini = 0;
    for (QPDFObjectHandle o : q.getAllObjects()) {
        QPDFObjectHandle d = o.isStream() ? o.getDict() : o;
        if (!d.isDictionary())
            continue;
        EXPECT_FALSE(d.hasKey("/SMask"));
        EXPECT_FALSE(d.hasKey("/Group"));
        EXPECT_FALSE(d.hasKey("/CA"));
        EXPECT_FALSE(d.hasKey("/ca"));
        EXPECT_FALSE(d.hasKey("/JavaScript"));
        EXPECT_FALSE(d.hasKey("/EmbeddedFiles"));
        if (d.getKey("/Subtype").isNameAndEquals("/Image")) {
            ++immagini;
            EXPECT_EQ(d.getKey("/Filter").getName(), "/DCTDecode");
            EXPECT_EQ(d.getKey("/BitsPerComponent").getIntValue(), 8);
            EXPECT_FALSE(d.getKey("/Interpolate").isBool() && d.getKey("/Interpolate").getBoolValue());
            EXPECT_EQ(d.getKey("/ColorSpace").getName(), "/DeviceRGB");
        }
    }
    EXPECT_EQ(immagini, 3);

    // Without the setting the producer is the company alone.
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", ""));
    ASSERT_TRUE(PreparaAllegatoPdfA(cartella(), "00001", kAdesso).riuscito);
    QPDF senza;
    senza.processFile(r.pdf.toLocal8Bit().constData());
    EXPECT_EQ(testoDi(senza.getTrailer().getKey("/Info").getKey("/Producer")), "Brezzamar Srl");
}

// The text is the document's Base64 in lines of 76 characters ending in CR LF, and the RLI file
// carries it without the line ends.
TEST_F(AllegatoPdfA, Base64TextAndTheRliFile)
{
    EXPECT_EQ(Base64InRighe(""), "");
    EXPECT_EQ(Base64InRighe("abc"), "YWJj\r\n");
    EXPECT_EQ(Base64InRighe(QByteArray(57, 'x')).size(), 78); // exactly one line

    auto b = PraticaRLIPrimaRegistrazione(); // IDTELEMATICO "00001"
    const QString pratica = b->cartella();
    scriviPdfConCornice(sorgente("contratto.pdf"), {QPageLayout::Portrait, QPageLayout::Portrait});
    ASSERT_FALSE(NomeAllegatoRLI(pratica, sorgente("contratto.pdf")).isEmpty());
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(pratica, "00001", kAdesso);
    ASSERT_TRUE(r.riuscito);
    const QByteArray pdf = leggiTutto(r.pdf);
    const QByteArray testo = leggiTutto(r.testo);
    const QList<QByteArray> righe = testo.split('\n');
    ASSERT_GT(righe.size(), 2);
    EXPECT_TRUE(righe.last().isEmpty());
    for (qsizetype i = 0; i + 1 < righe.size(); ++i) {
        ASSERT_TRUE(righe[i].endsWith('\r')) << i;
        EXPECT_EQ(righe[i].size(), i + 2 < righe.size() ? 77 : righe[i].size()) << i;
        EXPECT_LE(righe[i].size(), 77);
    }
    const QByteArray base64 = QByteArray(testo).replace("\r\n", "");
    EXPECT_EQ(QByteArray::fromBase64(base64, QByteArray::AbortOnBase64DecodingErrors), pdf);

    // The writer puts the same text, without line ends, into reg:ImageData.
    QTemporaryDir telematica;
    const QString salvata = cTelematicaPath;
    cTelematicaPath = telematica.path();
    auto p = b->apri();
    p->cNomeFilePraticaQ7 = QStringLiteral("/pratiche/Contratto Rossi.Q7V");
    PipelineRegistrata pipeline;
    const RisultatoFileRLI scritto =
        ScriviFileRLI(*p, ModoRLI::Stampa, int(ElencaAllegatiRLI(pratica).size()), &comuniSpediti(), pipeline,
                      [] { return kGiornoInvioRLI; });
    cTelematicaPath = salvata;
    ASSERT_TRUE(scritto.scritto());
    QXmlStreamReader x(leggiTutto(scritto.percorso));
    QString dati, nome;
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement) {
            if (x.name() == QLatin1String("ImageData"))
                dati = x.readElementText();
            else if (x.name() == QLatin1String("FileName"))
                nome = x.readElementText();
        }
    EXPECT_EQ(dati.toLatin1(), base64);
    EXPECT_EQ(nome, "00001.PDF");
    EXPECT_FALSE(QFile::exists(r.testo)); // read into the file and gone
    EXPECT_TRUE(QFile::exists(r.pdf));
    EXPECT_FALSE(scritto.obbligoAllegati);
}

// An attachment that cannot be opened is named; nothing is written and an older text goes.
TEST_F(AllegatoPdfA, DamagedOrProtectedPdfIsNamed)
{
    scriviPdfConCornice(sorgente("buono.pdf"), {QPageLayout::Portrait});
    ASSERT_FALSE(NomeAllegatoRLI(cartella(), sorgente("buono.pdf")).isEmpty());
    // A protected copy of the good one.
    {
        QPDF q;
        q.processFile(sorgente("buono.pdf").toLocal8Bit().constData());
        QPDFWriter w(q, inPratica("$RLI$-003-protetto.pdf").toLocal8Bit().constData());
        w.setR6EncryptionParameters("utente", "proprietario", true, true, true, true, true, true,
                                    qpdf_r3p_full, true);
        w.write();
    }
    QFile rotto(inPratica("$RLI$-002-rotto.pdf"));
    ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
    rotto.write(leggiTutto(sorgente("buono.pdf")).left(300));
    rotto.close();
    for (const char *atteso : {"rotto.pdf", "protetto.pdf"}) {
        SCOPED_TRACE(atteso);
        QFile vecchio(inPratica("00001.TXT"));
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("QUJD\r\n");
        vecchio.close();
        user.messages.clear();
        const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), "00001", kAdesso);
        EXPECT_FALSE(r.riuscito);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
        EXPECT_TRUE(user.messages[0].text.contains(QStringLiteral("\"%1\"").arg(atteso)))
            << user.messages[0].text.toStdString();
        EXPECT_FALSE(QFile::exists(inPratica("00001.PDF")));
        EXPECT_FALSE(QFile::exists(inPratica("00001.TXT")));
        QFile::remove(inPratica("$RLI$-002-rotto.pdf"));
    }
}

TEST_F(AllegatoPdfA, AnIdentifierWithoutLettersOrDigits)
{
    scriviPdfConCornice(sorgente("buono.pdf"), {QPageLayout::Portrait});
    ASSERT_FALSE(NomeAllegatoRLI(cartella(), sorgente("buono.pdf")).isEmpty());
    const RisultatoAllegatoPdfA r = PreparaAllegatoPdfA(cartella(), " /.. ", kAdesso);
    EXPECT_FALSE(r.riuscito);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("identificativo del contratto"));
    EXPECT_EQ(QDir(cartella()).entryList(QDir::Files), QStringList({"$RLI$-001-buono.pdf"}));
}
