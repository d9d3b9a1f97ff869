// The toolkit's logs and the names of the receipts folder come from outside programs: the
// readers give a protocol of one line, a real date or none, and a listed name's parts that are
// pieces of the name.
#include "telematic/ricercaricevute.h"
#include "telematic/sessioneentratel.h"
#include "telematic/trasmissionerli.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const qv::ProtocolloInvio p = qv::ProtocolloDaLog(testo);
    if (p.protocollo.contains(QLatin1Char('\r')) || p.protocollo.contains(QLatin1Char('\n')) ||
        p.protocollo.contains(QStringLiteral("in data")) || (!p.protocollato && !p.protocollo.isEmpty()))
        std::abort();
    if (p.data.size() > 10 || p.ora.size() > 10)
        std::abort();
    const QDate d = qv::FineValiditaDaLog(testo);
    if (d.isValid() && !testo.contains(d.toString(QStringLiteral("dd/MM/yyyy"))))
        std::abort();
    const qv::RicevutaElencata r = qv::RicevutaDaNome(testo);
    if (r.tipo < -1 || r.tipo > 99 || !testo.endsWith(r.file) || !r.file.startsWith(r.protocollo))
        std::abort();
    if (r.tipo == -1 && (!r.protocollo.isEmpty() || r.file != testo))
        std::abort();
    return 0;
}
