// Any text a pratica may hold, cleaned for the RLI file or written as stored: the document must
// parse, give back the text it was given, and a cleaned text must keep its byte limit.
#include "telematic/valorirli.h"
#include "telematic/xmlrli.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// What a parser reports for a text: line ends normalised to LF.
QString comeLetto(QString t)
{
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString testoLetto(const QByteArray &documento, const QString &elemento)
{
    QXmlStreamReader r(documento);
    QString letto;
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == elemento)
            letto = r.readElementText();
    }
    if (r.hasError())
        std::abort();
    return letto;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const int limite = data[0] % 64; // 0: no limit
    // The rest as UTF-16, so that unpaired surrogates and every control come through.
    std::u16string unita((size - 1) / 2, u'\0');
    std::memcpy(unita.data(), data + 1, unita.size() * 2);
    const QString valore = QString::fromUtf16(unita.data(), qsizetype(unita.size()));

    const QString pulito = qv::TestoXmlRLI(valore, limite);
    if (limite > 0 && pulito.toUtf8().size() > limite)
        std::abort();

    qv::NodoXml radice(QStringLiteral("loc:Fornitura"));
    radice.attributo(QStringLiteral("xmlns:loc"), QStringLiteral("urn:x"));
    radice.aggiungi(QStringLiteral("loc:Pulito"), pulito);
    radice.aggiungi(QStringLiteral("loc:Grezzo"), valore);
    const QByteArray documento = qv::SerializzaXmlRLI(radice);

    if (testoLetto(documento, QStringLiteral("Pulito")) != comeLetto(pulito))
        std::abort();
    if (testoLetto(documento, QStringLiteral("Grezzo")) != comeLetto(qv::TogliCaratteriNonXml(valore)))
        std::abort();
    return 0;
}
