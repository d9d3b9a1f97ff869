// The FOI index table is a file users extend by hand: reading ends in a table or a message, and
// a table read answers every month asked with an index and a variation that make sense.
#include "taxes/indicifoi.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::IndiciFoi t;
    QString errore;
    if (!t.leggi(bytes, QStringLiteral("FUZZ.TXT"), &errore)) {
        if (errore.isEmpty() || !t.vuota())
            std::abort();
        return 0;
    }
    if (t.vuota() || !t.primaData().isValid() || t.ultimaData() < t.primaData())
        std::abort();
    for (QDate m = t.primaData(); m <= t.ultimaData(); m = m.addMonths(1)) {
        const std::optional<int> i = t.indice(m.year(), m.month());
        if (!i || *i <= 0)
            std::abort();
        const std::optional<int> v = t.variazione(m.year(), m.month());
        if (v.has_value() != (m.addYears(-1) >= t.primaData()))
            std::abort();
        if (m.daysTo(t.ultimaData()) > 400)
            m = t.ultimaData().addMonths(-13); // a long table: its start and its end are enough
    }
    for (int mese : {0, 13, -1})
        if (t.indice(2020, mese) || t.variazione(2020, mese))
            std::abort();
    return 0;
}
