#include "platform/pdfinfo.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <utility>

namespace qv
{

QByteArray ImpostaInfoPdf(const QByteArray &pdf, const PdfInfo &info)
{
    QPDF q;
    q.setSuppressWarnings(true);
    q.processMemoryFile("report", pdf.constData(), size_t(pdf.size()));
    QPDFObjectHandle trailer = q.getTrailer();
    QPDFObjectHandle dict = trailer.getKey("/Info");
    if (!dict.isDictionary()) {
        dict = q.makeIndirectObject(QPDFObjectHandle::newDictionary());
        trailer.replaceKey("/Info", dict);
    }
    const std::pair<const char *, const QString *> keys[] = {
        {"/Title", &info.title},       {"/Subject", &info.subject}, {"/Author", &info.author},
        {"/Producer", &info.producer}, {"/Creator", &info.creator},
    };
    for (const auto &[key, value] : keys) {
        if (value->isEmpty())
            dict.removeKey(key);
        else
            dict.replaceKey(key, QPDFObjectHandle::newUnicodeString(value->toStdString()));
    }
    // The XMP stream the PDF writer adds knows only its own title, creator and producer: readers
    // that prefer it would show other values than these.
    q.getRoot().removeKey("/Metadata");
    QPDFWriter w(q);
    w.setOutputMemory();
    w.write();
    const auto buffer = w.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

} // namespace qv
