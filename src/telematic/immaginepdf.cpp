#include "telematic/immaginepdf.h"

#include "store/fileroutines.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace qv
{

namespace
{

using OH = QPDFObjectHandle;

// Pictures larger than this are not read into memory.
constexpr qint64 kMassimoByteImmagine = 256LL * 1024 * 1024;

QString nomeVisibile(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

OH numero(double v)
{
    return OH::newReal(v, 4, true);
}

int intero16(const QByteArray &b, qsizetype i)
{
    return (uchar(b[i]) << 8) | uchar(b[i + 1]);
}

} // namespace

std::optional<ImmagineJpeg> LeggiIntestazioneJpeg(const QByteArray &dati)
{
    if (dati.size() < 4 || uchar(dati[0]) != 0xFF || uchar(dati[1]) != 0xD8)
        return std::nullopt;
    ImmagineJpeg j;
    qsizetype i = 2;
    while (i + 4 <= dati.size()) {
        if (uchar(dati[i]) != 0xFF)
            return std::nullopt;
        const uchar marcatore = uchar(dati[i + 1]);
        if (marcatore == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marcatore == 0xD8 || marcatore == 0x01 || (marcatore >= 0xD0 && marcatore <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marcatore == 0xD9 || marcatore == 0xDA) // no frame header before the scan
            return std::nullopt;
        const int lunghezza = intero16(dati, i + 2);
        if (lunghezza < 2 || i + 2 + lunghezza > dati.size())
            return std::nullopt;
        const qsizetype corpo = i + 4;
        if (marcatore == 0xEE && lunghezza >= 7 && dati.mid(corpo, 5) == QByteArrayLiteral("Adobe"))
            j.adobe = true;
        // Huffman-coded frames a PDF reader decodes: baseline, extended and progressive.
        if (marcatore == 0xC0 || marcatore == 0xC1 || marcatore == 0xC2) {
            if (lunghezza < 8 || uchar(dati[corpo]) != 8)
                return std::nullopt;
            j.altezza = intero16(dati, corpo + 1);
            j.larghezza = intero16(dati, corpo + 3);
            j.componenti = uchar(dati[corpo + 5]);
            if (j.altezza <= 0 || j.larghezza <= 0 ||
                (j.componenti != 1 && j.componenti != 3 && j.componenti != 4))
                return std::nullopt;
            j.dati = dati;
            // An Adobe marker may follow the frame header: look on for it.
            for (qsizetype k = i + 2 + lunghezza; k + 9 <= dati.size(); ++k)
                if (uchar(dati[k]) == 0xFF && uchar(dati[k + 1]) == 0xEE && dati.mid(k + 4, 5) == "Adobe") {
                    j.adobe = true;
                    break;
                } else if (uchar(dati[k]) == 0xFF && uchar(dati[k + 1]) == 0xDA) {
                    break;
                }
            return j;
        }
        if (marcatore >= 0xC3 && marcatore <= 0xCF && marcatore != 0xC4 && marcatore != 0xC8 &&
            marcatore != 0xCC)
            return std::nullopt; // lossless, hierarchical or arithmetic coding
        i += 2 + lunghezza;
    }
    return std::nullopt;
}

OH OggettoImmagineJpeg(QPDF &pdf, const ImmagineJpeg &jpeg)
{
    OH immagine = OH::newStream(&pdf);
    immagine.replaceStreamData(std::string(jpeg.dati.constData(), size_t(jpeg.dati.size())),
                               OH::newName("/DCTDecode"), OH::newNull());
    OH d = immagine.getDict();
    d.replaceKey("/Type", OH::newName("/XObject"));
    d.replaceKey("/Subtype", OH::newName("/Image"));
    d.replaceKey("/Width", OH::newInteger(jpeg.larghezza));
    d.replaceKey("/Height", OH::newInteger(jpeg.altezza));
    d.replaceKey("/BitsPerComponent", OH::newInteger(8));
    d.replaceKey("/ColorSpace", OH::newName(jpeg.componenti == 1   ? "/DeviceGray"
                                            : jpeg.componenti == 3 ? "/DeviceRGB"
                                                                   : "/DeviceCMYK"));
    if (jpeg.componenti == 4 && jpeg.adobe)
        d.replaceKey("/Decode", OH::parse("[1 0 1 0 1 0 1 0]"));
    return immagine;
}

namespace
{

// A decoded picture as raw samples, compressed by qpdf on writing: grey when it has no colour,
// else RGB; transparent parts become white paper.
OH oggettoImmagineGrezza(QPDF &pdf, QImage immagine)
{
    if (immagine.hasAlphaChannel()) {
        QImage piena(immagine.size(), QImage::Format_RGB888);
        piena.fill(Qt::white);
        QPainter p(&piena);
        p.drawImage(0, 0, immagine);
        p.end();
        immagine = piena;
    }
    const bool grigio = immagine.isGrayscale();
    immagine = immagine.convertToFormat(grigio ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    const qsizetype riga = qsizetype(immagine.width()) * (grigio ? 1 : 3);
    std::string campioni;
    campioni.reserve(size_t(riga * immagine.height()));
    for (int y = 0; y < immagine.height(); ++y)
        campioni.append(reinterpret_cast<const char *>(immagine.constScanLine(y)), size_t(riga));
    OH oggetto = OH::newStream(&pdf, campioni);
    OH d = oggetto.getDict();
    d.replaceKey("/Type", OH::newName("/XObject"));
    d.replaceKey("/Subtype", OH::newName("/Image"));
    d.replaceKey("/Width", OH::newInteger(immagine.width()));
    d.replaceKey("/Height", OH::newInteger(immagine.height()));
    d.replaceKey("/BitsPerComponent", OH::newInteger(8));
    d.replaceKey("/ColorSpace", OH::newName(grigio ? "/DeviceGray" : "/DeviceRGB"));
    return oggetto;
}

} // namespace

void AggiungiPaginaImmagine(QPDF &pdf, double larghezza, double altezza, OH immagine, double x, double y,
                            double w, double h)
{
    const QByteArray contenuto = QStringLiteral("q\n%1 0 0 %2 %3 %4 cm\n/Im0 Do\nQ\n")
                                     .arg(w, 0, 'f', 4)
                                     .arg(h, 0, 'f', 4)
                                     .arg(x, 0, 'f', 4)
                                     .arg(y, 0, 'f', 4)
                                     .toLatin1();
    OH xobject = OH::newDictionary();
    xobject.replaceKey("/Im0", pdf.makeIndirectObject(immagine));
    OH risorse = OH::newDictionary();
    risorse.replaceKey("/XObject", xobject);
    OH pagina = OH::newDictionary();
    pagina.replaceKey("/Type", OH::newName("/Page"));
    pagina.replaceKey("/MediaBox", OH::newArray({numero(0), numero(0), numero(larghezza), numero(altezza)}));
    pagina.replaceKey("/Resources", risorse);
    pagina.replaceKey("/Contents",
                      OH::newStream(&pdf, std::string(contenuto.constData(), size_t(contenuto.size()))));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(pagina)), false);
}

QByteArray BytePdf(QPDF &pdf, const QString &nome)
{
    try {
        QPDFWriter w(pdf);
        w.setOutputMemory();
        w.setObjectStreamMode(qpdf_o_disable);
        w.setStreamDataMode(qpdf_s_compress);
        w.setNewlineBeforeEndstream(true);
        w.setDeterministicID(true);
        w.forcePDFVersion("1.4");
        w.write();
        std::shared_ptr<Buffer> b = w.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(b->getBuffer()), qsizetype(b->getSize()));
    } catch (const std::exception &e) {
        throw ErroreFile(QStringLiteral("Impossibile comporre il documento PDF \"%1\": %2")
                             .arg(nomeVisibile(nome), QString::fromLocal8Bit(e.what())));
    }
}

void SalvaFileIntero(const QString &percorso, const QByteArray &byte, const QString &cosa)
{
    QSaveFile file(percorso);
    auto errore = [&](const QString &causa) {
        return ErroreFile(
            QStringLiteral("Impossibile scrivere %1 \"%2\": %3").arg(cosa, nomeVisibile(percorso), causa));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw errore(file.errorString());
    if (file.write(byte) != byte.size()) {
        const QString causa = file.errorString();
        file.cancelWriting();
        throw errore(causa);
    }
    if (!file.commit())
        throw errore(file.errorString());
}

QString NomePdfImmagine(const QString &file)
{
    const QFileInfo info(file);
    QString nome = info.fileName();
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    if (punto >= 0)
        nome.truncate(punto);
    return info.dir().filePath(nome + QStringLiteral(".PDF"));
}

void ConvertiImmagineInPdf(const QString &file)
{
    const QString illeggibile =
        QStringLiteral("Impossibile convertire in PDF l'immagine \"%1\": il file non è un'immagine leggibile")
            .arg(nomeVisibile(file));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw ErroreFile(QStringLiteral("Impossibile leggere l'immagine \"%1\": %2")
                             .arg(nomeVisibile(file), in.errorString()));
    if (in.size() > kMassimoByteImmagine)
        throw ErroreFile(QStringLiteral("L'immagine \"%1\" è troppo grande per essere convertita in PDF")
                             .arg(nomeVisibile(file)));
    const QByteArray dati = in.readAll();
    in.close();

    // Every picture is decoded once, a JPEG too: a damaged one must not reach the PDF.
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    QImageReader lettore(&buffer);
    lettore.setDecideFormatFromContent(true);
    lettore.setAutoTransform(false);
    const QImage immagine = lettore.read();
    if (immagine.isNull() || immagine.width() <= 0 || immagine.height() <= 0)
        throw ErroreFile(illeggibile);

    const std::optional<ImmagineJpeg> jpeg = LeggiIntestazioneJpeg(dati);
    const QString uscita = NomePdfImmagine(file);
    QPDF pdf;
    pdf.emptyPDF();
    const double larghezza = jpeg ? jpeg->larghezza : immagine.width();
    const double altezza = jpeg ? jpeg->altezza : immagine.height();
    try {
        AggiungiPaginaImmagine(pdf, larghezza, altezza,
                               jpeg ? OggettoImmagineJpeg(pdf, *jpeg) : oggettoImmagineGrezza(pdf, immagine),
                               0, 0, larghezza, altezza);
    } catch (const std::exception &) {
        throw ErroreFile(illeggibile);
    }
    SalvaFileIntero(uscita, BytePdf(pdf, uscita));
    // The picture goes once its PDF stands (a picture already named .PDF is that PDF now).
    if (QFileInfo(uscita).absoluteFilePath() != QFileInfo(file).absoluteFilePath())
        QFile::remove(file);
}

} // namespace qv
