// The sanctions table is a file users edit by hand: reading ends in a table or a message, and a
// table read answers every delay of every table with a row or with nothing, never a crash.
#include "taxes/ravvedimentosanzioni.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::SanzioniRavvedimento t;
    QString errore;
    if (!t.leggi(bytes, QStringLiteral("FUZZ.TXT"), &errore)) {
        if (errore.isEmpty())
            std::abort();
        return 0;
    }
    for (auto tabella :
         {qv::TabellaSanzione::Registrazione, qv::TabellaSanzione::Versamento, qv::TabellaSanzione::Bollo})
        for (const QDate d : {QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(9999, 1, 1)})
            for (int giorni : {1, 14, 400, 100000}) {
                const qv::RigaSanzione *r = t.riga(tabella, d, d.addDays(giorni), giorni);
                if (r && !std::isfinite(r->sanzione(1000, giorni)))
                    std::abort();
            }
    return 0;
}
