// A receipt's text comes from any PDF a user drops: the parser answers one of its three
// outcomes, a kind the register knows, and only protocols and codes of their length.
#include "telematic/ricevutetelematiche.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &ricerca : {QString(), QStringLiteral("RSSMRA80A01H501U")}) {
        qv::DatiRicevuta d;
        const int esito = qv::AnalizzaTestoRicevuta(testo, ricerca, d);
        if (esito != 1 && esito != -1 && esito != -2)
            std::abort();
        if (d.tipo < 0 || d.tipo > 4 || (esito == -1 && d.tipo != 0) || (ricerca.isEmpty() && esito == 1))
            std::abort();
        if ((!d.protocollo.isEmpty() && d.protocollo.size() != 17) ||
            (!d.codice.isEmpty() && d.codice.size() != 17))
            std::abort();
        if (d.serie.size() > 2 || d.numero.size() > 6)
            std::abort();
    }
    return 0;
}
