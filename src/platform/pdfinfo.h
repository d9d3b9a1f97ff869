#pragma once
// The document information of a PDF held in memory, set with qpdf.
#include <QByteArray>
#include <QString>

namespace qv
{

struct PdfInfo {
    QString title, subject, author, producer, creator; // empty: left out
};

// The PDF with its information dictionary set as given. Throws std::exception when the bytes
// are not a PDF qpdf can read.
QByteArray ImpostaInfoPdf(const QByteArray &pdf, const PdfInfo &info);

} // namespace qv
