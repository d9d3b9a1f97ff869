// The update service's reply comes from the network: whatever it holds, the version and link
// read from it give a package name of letters, digits and one extension only, never a path.
#include "shell/autoaggiornamento.h"

#include <QRegularExpression>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qv::RispostaAggiornamento r = qv::LeggiRispostaAggiornamento(bytes);
    if (r.versione.size() > 99)
        std::abort();
    const bool piuRecente = qv::VersionePiuRecente(r.versione, QStringLiteral("2.02a"));
    // A version newer than ours is never older than ours.
    if (piuRecente && qv::VersionePiuRecente(QStringLiteral("2.02a"), r.versione))
        std::abort();
    static const QRegularExpression nome(QStringLiteral("^setup[A-Za-z0-9]*(\\.[A-Za-z0-9]{1,10})?$"));
    if (!nome.match(qv::NomePacchetto(r.versione, r.link)).hasMatch())
        std::abort();
    (void)qv::LeggiFirma(bytes);
    return 0;
}
