// The ticket service's login reply comes from the network: any text gives a customer code
// without undefined behaviour, and a reply that is a plain whole number gives that number.
#include "shell/assistenza.h"

#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString testo = QString::fromUtf8(bytes);
    const int codice = qv::CodiceCliente(testo);
    static const QRegularExpression intero(QStringLiteral("^\\s*[+-]?[0-9]{1,9}\\s*$"));
    if (intero.match(testo).hasMatch() && testo.trimmed().toInt() != codice)
        std::abort();
    (void)qv::NomiVociAllegati(testo.split(QLatin1Char('\n')));
    return 0;
}
