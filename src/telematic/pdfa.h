#pragma once
// The signed contract as the RLI file of a first registration carries it: every attachment PDF
// of the pratica, page by page as a JPEG image at 150 dots per inch on A4, in one PDF/A-1b
// document, and that document's Base64 text for the writer.
#include "telematic/filerli.h"

#include <QDateTime>
#include <QString>

namespace qv
{

// A4 in points.
inline constexpr double kLarghezzaA4 = 595.2756;
inline constexpr double kAltezzaA4 = 841.8898;

// The resolution on the paper and the JPEG quality of the pages: 150 DPI and 60 first; a
// document whose RLI file would pass the agency's limit is made again with the next pair.
// `fattore` is the size each pair gives against the first, as measured on scanned contracts
// (bench/allegatopdfa_bench.cpp): a pair that cannot fit is not tried.
struct ResaAllegatoRLI {
    double dpi;
    int qualita;
    double fattore;
};
inline constexpr ResaAllegatoRLI kReseAllegatoRLI[] = {{150, 60, 1.0}, {120, 40, 0.56}, {100, 30, 0.35}};
// The document's bytes that fit the limit of the RLI file once in Base64 (4 bytes every 3),
// 128 KB left for the rest of the file.
inline constexpr qint64 kMassimoBytePdfAllegato = (kLimiteKiBRLI - 128) * 1024 * 3 / 4;

struct RisultatoAllegatoPdfA {
    bool riuscito = true; // false: the user was told why, and no work file is there
    int pagine = 0;       // pages of the document; 0 with no attachment (nothing written)
    QString pdf, testo;   // <id>.PDF and <id>.TXT when written
    double dpi = 0;       // the resolution and quality the pages were made with
    int qualita = 0;
};

// Builds <id>.PDF and <id>.TXT (Base64, lines of 76 characters each ending in CR LF) in the
// working folder, the id being the contract identifier's letters and digits, from the "$RLI$"
// PDFs in name order. Each page keeps its proportions, centred on the A4 page it fills as much
// as it can, rendered for the resolution there; nothing is cut and nothing stretched. A
// document larger than `massimoByte` is made again at the next resolution and quality; the
// last one is written whatever its size (the writer then refuses the RLI file). Every file is
// written whole; no image of a page touches the disk. Without attachments nothing is written
// and an earlier text is removed; an attachment that cannot be opened or rendered is named to
// the user and nothing is written (an earlier text is removed, so that it cannot travel in its
// place). Producer: "Brezzamar Srl (" + the setting SitoWeb + ")".
RisultatoAllegatoPdfA PreparaAllegatoPdfA(const QString &cartella, const QString &idTelematico,
                                          const QDateTime &adesso = QDateTime::currentDateTime(),
                                          qint64 massimoByte = kMassimoBytePdfAllegato);

// Base64 in lines of 76 characters, each line ending in CR LF.
QByteArray Base64InRighe(const QByteArray &dati);

// The ICC profile of sRGB (version 2, as PDF/A-1 needs) that the document's output intent
// embeds, from the system's colour profiles; empty when it is not installed.
QString ProfiloSrgb();

} // namespace qv
