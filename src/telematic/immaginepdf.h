#pragma once
// A picture as a one-page PDF whose page measures, in points, the picture's pixels; JPEG bytes
// travel into the PDF as they are. With it the pieces both the picture conversion and the
// attachment's PDF/A stand on: the header of a JPEG, its image object on qpdf, and a qpdf
// document written whole as PDF 1.4.
#include <QByteArray>
#include <QString>

#include <optional>

class QPDF;
class QPDFObjectHandle;

namespace qv
{

// Converts the picture file (JPEG, PNG, BMP, GIF and the other kinds Qt reads, told by content)
// into "<name without its extension>.PDF" beside it, then deletes the picture. The PDF is written
// whole under a temporary name and moved into place; nothing is deleted or written when the
// picture cannot be read or the PDF cannot be written: ErroreFile, in Italian and naming the file.
void ConvertiImmagineInPdf(const QString &file);

// The name the conversion writes: the extension after the last stop replaced by ".PDF", or
// ".PDF" appended to a name without one.
QString NomePdfImmagine(const QString &file);

// What a PDF needs of a JPEG to carry its bytes as they are (DCTDecode): baseline or
// progressive, eight bits, one, three or four components.
struct ImmagineJpeg {
    QByteArray dati;
    int larghezza = 0, altezza = 0;
    int componenti = 0;
    bool adobe = false; // an Adobe marker: four components are stored inverted
};
// nullopt for anything else (another format, arithmetic coding, 12 bits, a damaged header).
std::optional<ImmagineJpeg> LeggiIntestazioneJpeg(const QByteArray &dati);

// The image object of a JPEG in the document, its bytes kept (DCTDecode).
QPDFObjectHandle OggettoImmagineJpeg(QPDF &pdf, const ImmagineJpeg &jpeg);
// A page of that size in points showing the image stretched over the rectangle (x, y, w, h),
// in points from the bottom left corner, appended to the document.
void AggiungiPaginaImmagine(QPDF &pdf, double larghezza, double altezza, QPDFObjectHandle immagine, double x,
                            double y, double w, double h);
// The document as PDF 1.4 bytes: no object streams, a line end before every "endstream",
// streams compressed where they are not already. Throws ErroreFile naming `nome` when qpdf fails.
QByteArray BytePdf(QPDF &pdf, const QString &nome);
// Writes the bytes whole to a temporary name beside the file and moves it into place; an older
// file stays as it was on any failure. ErroreFile: "Impossibile scrivere " + cosa + the file.
void SalvaFileIntero(const QString &percorso, const QByteArray &byte,
                     const QString &cosa = QStringLiteral("il file"));

} // namespace qv
