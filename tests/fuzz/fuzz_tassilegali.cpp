// The legal-rates table is a file users edit by hand: reading ends in a table or a message, and
// a table read has ascending dates and rates that make sense for every date asked.
#include "taxes/tassilegali.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::TassiLegali t;
    QString errore;
    if (!t.leggi(bytes, QStringLiteral("FUZZ.TXT"), &errore)) {
        if (errore.isEmpty())
            std::abort();
        return 0;
    }
    const auto &righe = t.righe();
    for (size_t i = 1; i < righe.size(); ++i)
        if (!(righe[i - 1].dal < righe[i].dal))
            std::abort();
    for (const QDate d : {QDate(), QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(9999, 12, 31)}) {
        const double r = t.tasso(d);
        if (!(r >= 0 && r <= 100))
            std::abort();
    }
    return 0;
}
