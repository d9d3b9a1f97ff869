#pragma once
// The signed contract as the RLI file of a first registration carries it: every attachment PDF
// of the pratica, page by page as a JPEG image at 150 dots per inch on A4, in one PDF/A-1b
// document, and that document's Base64 text for the writer.
#include <QDateTime>
#include <QString>

namespace qv
{

// A4 in points.
inline constexpr double kLarghezzaA4 = 595.2756;
inline constexpr double kAltezzaA4 = 841.8898;
// The resolution on the paper and the JPEG quality of every page.
inline constexpr double kDpiAllegatoRLI = 150;
inline constexpr int kQualitaJpegAllegatoRLI = 60;

struct RisultatoAllegatoPdfA {
    bool riuscito = true; // false: the user was told why, and no work file is there
    int pagine = 0;       // pages of the document; 0 with no attachment (nothing written)
    QString pdf, testo;   // <id>.PDF and <id>.TXT when written
};

// Builds <id>.PDF and <id>.TXT (Base64, lines of 76 characters each ending in CR LF) in the
// working folder, the id being the contract identifier's letters and digits, from the "$RLI$"
// PDFs in name order. Each page keeps its proportions, centred on the A4 page it fills as much
// as it can, rendered for 150 DPI there; nothing is cut and nothing stretched. Every file is
// written whole; no image of a page touches the disk. Without attachments nothing is written
// and an earlier text is removed; an attachment that cannot be opened or rendered is named to
// the user and nothing is written (an earlier text is removed, so that it cannot travel in its
// place). Producer: "Brezzamar Srl (" + the setting SitoWeb + ")".
RisultatoAllegatoPdfA PreparaAllegatoPdfA(const QString &cartella, const QString &idTelematico,
                                          const QDateTime &adesso = QDateTime::currentDateTime());

// Base64 in lines of 76 characters, each line ending in CR LF.
QByteArray Base64InRighe(const QByteArray &dati);

// The ICC profile of sRGB (version 2, as PDF/A-1 needs) that the document's output intent
// embeds, from the system's colour profiles; empty when it is not installed.
QString ProfiloSrgb();

} // namespace qv
