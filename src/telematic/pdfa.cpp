#include "telematic/pdfa.h"

#include "platform/settings.h"
#include "platform/userinteraction.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "telematic/allegatirli.h"
#include "telematic/immaginepdf.h"
#include "telematic/valorirli.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QStandardPaths>

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace qv
{

namespace
{

using OH = QPDFObjectHandle;

const QString kAutore = QStringLiteral("Brezzamar Srl");
const QString kCreatore = QStringLiteral("QUALTAVO");
const char *const kCondizioneSrgb = "sRGB IEC61966-2.1";

// A failure to tell the user: the message, and nothing written.
struct Rifiuto {
    QString messaggio;
};

// One page of the new document: its JPEG and where it stands on A4, in points.
struct PaginaA4 {
    ImmagineJpeg jpeg;
    double x, y, w, h;
};

void silenzioPoppler(const std::string &, void *) {}

QString produttore()
{
    const QString sito =
        Settings::value(SettingsScope::Machine, kChiaveProgramma, QStringLiteral("SitoWeb"), QString())
            .trimmed();
    return sito.isEmpty() ? kAutore : kAutore + QStringLiteral(" (") + sito + QLatin1Char(')');
}

QByteArray jpegDi(const QImage &immagine, int qualita)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, "jpeg");
    scrittore.setQuality(qualita);
    if (!scrittore.write(immagine))
        throw Rifiuto{QStringLiteral("Impossibile comprimere in JPEG le pagine degli allegati: %1")
                          .arg(scrittore.errorString())};
    return buffer.data();
}

// Every page of one attachment, rendered for that resolution on the part of A4 it fills.
void pagineDi(const AllegatoRLI &allegato, const ResaAllegatoRLI &resa, std::vector<PaginaA4> &pagine)
{
    const Rifiuto illeggibile{
        QStringLiteral("Impossibile leggere l'allegato \"%1\": il file PDF è danneggiato, "
                       "protetto da password o non è un PDF. Sostituirlo e riprovare")
            .arg(allegato.nome)};
    QFile file(allegato.percorso);
    if (!file.open(QIODevice::ReadOnly))
        throw Rifiuto{QStringLiteral("Impossibile leggere l'allegato \"%1\": %2")
                          .arg(allegato.nome, file.errorString())};
    if (file.size() > std::numeric_limits<int>::max())
        throw illeggibile;
    const QByteArray dati = file.readAll();
    file.close();
    std::unique_ptr<poppler::document> documento(
        poppler::document::load_from_raw_data(dati.constData(), int(dati.size())));
    if (!documento || documento->is_locked())
        throw illeggibile;
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_rgb24); // no alpha: white paper
    renderer.set_render_hint(poppler::page_renderer::antialiasing, true);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    const int n = documento->pages();
    for (int i = 0; i < n; ++i) {
        std::unique_ptr<poppler::page> pagina(documento->create_page(i));
        if (!pagina)
            throw illeggibile;
        const poppler::rectf r = pagina->page_rect();
        const bool ruotata = pagina->orientation() == poppler::page::landscape ||
                             pagina->orientation() == poppler::page::seascape;
        const double w = ruotata ? r.height() : r.width();
        const double h = ruotata ? r.width() : r.height();
        if (!(w > 0) || !(h > 0))
            throw illeggibile;
        // The page keeps its proportions on A4 and gets the resolution there; a page thinner
        // than a pixel at that resolution still gets one.
        const double scala = std::min(kLarghezzaA4 / w, kAltezzaA4 / h);
        const double dpi = std::max(resa.dpi * scala, 72.0 / std::min(w, h));
        const poppler::image immagine = renderer.render_page(pagina.get(), dpi, dpi);
        if (!immagine.is_valid() || immagine.width() <= 0 || immagine.height() <= 0)
            throw Rifiuto{QStringLiteral("Impossibile leggere la pagina %1 dell'allegato \"%2\"")
                              .arg(i + 1)
                              .arg(allegato.nome)};
        const QImage q(reinterpret_cast<const uchar *>(immagine.const_data()), immagine.width(),
                       immagine.height(), immagine.bytes_per_row(), QImage::Format_RGB888);
        std::optional<ImmagineJpeg> jpeg = LeggiIntestazioneJpeg(jpegDi(q, resa.qualita));
        if (!jpeg)
            throw Rifiuto{QStringLiteral("Impossibile comprimere in JPEG le pagine degli allegati")};
        const double larghezza = w * scala, altezza = h * scala;
        pagine.push_back(PaginaA4{std::move(*jpeg), (kLarghezzaA4 - larghezza) / 2,
                                  (kAltezzaA4 - altezza) / 2, larghezza, altezza});
    }
}

QString xml(const QString &testo)
{
    return testo.toHtmlEscaped();
}

// The XMP packet that PDF/A asks for, saying what the document information says.
QByteArray metadatiXmp(const QString &produttore, const QDateTime &adesso)
{
    const QString data = adesso.toOffsetFromUtc(adesso.offsetFromUtc()).toString(Qt::ISODate);
    const QString xmp =
        QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                       "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                       "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                       "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                       "<dc:format>application/pdf</dc:format>\n"
                       "<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n"
                       "</rdf:Description>\n"
                       "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
                       "<xmp:CreatorTool>%2</xmp:CreatorTool>\n"
                       "<xmp:CreateDate>%4</xmp:CreateDate>\n"
                       "<xmp:ModifyDate>%4</xmp:ModifyDate>\n"
                       "<xmp:MetadataDate>%4</xmp:MetadataDate>\n"
                       "</rdf:Description>\n"
                       "<rdf:Description rdf:about=\"\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\">\n"
                       "<pdf:Producer>%3</pdf:Producer>\n"
                       "</rdf:Description>\n"
                       "<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n"
                       "<pdfaid:part>1</pdfaid:part>\n"
                       "<pdfaid:conformance>B</pdfaid:conformance>\n"
                       "</rdf:Description>\n"
                       "</rdf:RDF>\n"
                       "</x:xmpmeta>\n"
                       "<?xpacket end=\"w\"?>")
            .arg(xml(kAutore), xml(kCreatore), xml(produttore), data);
    return xmp.toUtf8();
}

// "D:YYYYMMDDHHmmSS+HH'mm'".
QString dataPdf(const QDateTime &adesso)
{
    const int scarto = adesso.offsetFromUtc() / 60;
    const QChar segno = scarto < 0 ? QLatin1Char('-') : QLatin1Char('+');
    return QStringLiteral("D:") + adesso.toString(QStringLiteral("yyyyMMddHHmmss")) + segno +
           QStringLiteral("%1'%2'")
               .arg(std::abs(scarto) / 60, 2, 10, QLatin1Char('0'))
               .arg(std::abs(scarto) % 60, 2, 10, QLatin1Char('0'));
}

OH testoPdf(const QString &testo)
{
    return OH::newUnicodeString(testo.toStdString());
}

QByteArray documentoPdfA(const std::vector<PaginaA4> &pagine, const QByteArray &profilo, const QString &nome,
                         const QDateTime &adesso)
{
    QPDF pdf;
    pdf.emptyPDF();
    for (const PaginaA4 &p : pagine)
        AggiungiPaginaImmagine(pdf, kLarghezzaA4, kAltezzaA4, OggettoImmagineJpeg(pdf, p.jpeg), p.x, p.y, p.w,
                               p.h);

    const QString chi = produttore();
    OH info = OH::newDictionary();
    info.replaceKey("/Author", testoPdf(kAutore));
    info.replaceKey("/Creator", testoPdf(kCreatore));
    info.replaceKey("/Producer", testoPdf(chi));
    info.replaceKey("/CreationDate", testoPdf(dataPdf(adesso)));
    info.replaceKey("/ModDate", testoPdf(dataPdf(adesso)));
    pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

    const QByteArray xmp = metadatiXmp(chi, adesso);
    OH metadati = OH::newStream(&pdf, std::string(xmp.constData(), size_t(xmp.size())));
    metadati.getDict().replaceKey("/Type", OH::newName("/Metadata"));
    metadati.getDict().replaceKey("/Subtype", OH::newName("/XML"));

    OH icc = OH::newStream(&pdf, std::string(profilo.constData(), size_t(profilo.size())));
    icc.getDict().replaceKey("/N", OH::newInteger(3));
    OH intento = OH::newDictionary();
    intento.replaceKey("/Type", OH::newName("/OutputIntent"));
    intento.replaceKey("/S", OH::newName("/GTS_PDFA1"));
    intento.replaceKey("/OutputConditionIdentifier", OH::newString(kCondizioneSrgb));
    intento.replaceKey("/Info", OH::newString(kCondizioneSrgb));
    intento.replaceKey("/RegistryName", OH::newString("http://www.color.org"));
    intento.replaceKey("/DestOutputProfile", icc);

    OH radice = pdf.getRoot();
    radice.replaceKey("/Metadata", metadati);
    radice.replaceKey("/OutputIntents", OH::newArray({pdf.makeIndirectObject(intento)}));
    return BytePdf(pdf, nome);
}

QByteArray profiloSrgbLetto()
{
    const QString percorso = ProfiloSrgb();
    QFile file(percorso);
    if (percorso.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QString ProfiloSrgb()
{
    // The profile of the system's free colour profiles (Debian: icc-profiles-free), an ICC
    // version 2 display profile in RGB.
    QStringList candidati =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("color/icc/sRGB.icc"));
    candidati << QStringLiteral("/usr/share/color/icc/sRGB.icc");
    for (const QString &c : candidati) {
        QFile f(c);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray testa = f.read(40);
        if (testa.size() == 40 && uchar(testa[8]) == 2 && testa.mid(16, 4) == "RGB " &&
            testa.mid(36, 4) == "acsp")
            return c;
    }
    return {};
}

QByteArray Base64InRighe(const QByteArray &dati)
{
    const QByteArray base64 = dati.toBase64();
    QByteArray righe;
    righe.reserve(base64.size() + base64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < base64.size(); i += 76) {
        righe += base64.mid(i, 76);
        righe += "\r\n";
    }
    return righe;
}

RisultatoAllegatoPdfA PreparaAllegatoPdfA(const QString &cartella, const QString &idTelematico,
                                          const QDateTime &adesso, qint64 massimoByte)
{
    BusyCursor attesa;
    RisultatoAllegatoPdfA r;
    const QString nome = NomeFileLavoroRLI(idTelematico);
    const QString pdf = nome.isEmpty() ? QString() : QDir(cartella).filePath(nome + QStringLiteral(".PDF"));
    const QString testo = nome.isEmpty() ? QString() : QDir(cartella).filePath(nome + QStringLiteral(".TXT"));
    // An earlier text must never travel in place of this one.
    const auto togliTesto = [&] {
        if (!testo.isEmpty())
            QFile::remove(testo);
    };

    QList<AllegatoRLI> allegati = ElencaAllegatiRLI(cartella);
    allegati.removeIf([](const AllegatoRLI &a) {
        return QFileInfo(a.percorso).suffix().toUpper() != QLatin1String("PDF");
    });
    if (allegati.isEmpty()) {
        togliTesto();
        return r;
    }
    try {
        if (nome.isEmpty())
            throw Rifiuto{
                QStringLiteral("Impossibile preparare gli allegati: l'identificativo del contratto deve "
                               "contenere lettere o cifre")};
        const QByteArray profilo = profiloSrgbLetto();
        if (profilo.isEmpty())
            throw Rifiuto{
                QStringLiteral("Impossibile preparare gli allegati in PDF/A: manca il profilo colore sRGB "
                               "(/usr/share/color/icc/sRGB.icc, pacchetto icc-profiles-free)")};
        poppler::set_debug_error_function(&silenzioPoppler, nullptr);
        std::vector<PaginaA4> pagine;
        QByteArray documento;
        const size_t rese = std::size(kReseAllegatoRLI);
        double fattore = 1;
        for (size_t k = 0; k < rese; ++k) {
            const ResaAllegatoRLI &resa = kReseAllegatoRLI[k];
            // A pair that the size already made cannot bring within the limit is skipped.
            if (k > 0 && k + 1 < rese &&
                double(documento.size()) * resa.fattore / fattore > 1.05 * double(massimoByte))
                continue;
            pagine.clear();
            for (const AllegatoRLI &a : allegati)
                pagineDi(a, resa, pagine);
            if (pagine.empty())
                throw Rifiuto{QStringLiteral("Gli allegati della pratica non hanno pagine")};
            documento = documentoPdfA(pagine, profilo, pdf, adesso);
            fattore = resa.fattore;
            r.dpi = resa.dpi;
            r.qualita = resa.qualita;
            if (documento.size() <= massimoByte)
                break;
        }
        SalvaFileIntero(pdf, documento);
        SalvaFileIntero(testo, Base64InRighe(documento));
        r.pagine = int(pagine.size());
        r.pdf = pdf;
        r.testo = testo;
    } catch (const Rifiuto &e) {
        togliTesto();
        MostraErrore(e.messaggio);
        r.riuscito = false;
    } catch (const ErroreFile &e) {
        togliTesto();
        MostraErrore(e.messaggio());
        r.riuscito = false;
    }
    return r;
}

} // namespace qv
