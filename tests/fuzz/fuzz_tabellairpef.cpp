// The IRPEF table is a file users extend by hand: reading ends in a table or a message, and a
// table read has ascending years and brackets, and gives taxes and deductions that make sense
// for any income.
#include "taxes/tabellairpef.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::TabellaIrpef t;
    QString errore;
    if (!t.leggi(bytes, QStringLiteral("FUZZ.TXT"), &errore)) {
        if (errore.isEmpty())
            std::abort();
        return 0;
    }
    const auto &blocchi = t.blocchi();
    if (blocchi.empty())
        std::abort();
    for (size_t i = 0; i < blocchi.size(); ++i) {
        const qv::BloccoIrpef &b = blocchi[i];
        if (i > 0 && !(blocchi[i - 1].anno < b.anno))
            std::abort();
        if (b.scaglioni.empty() || !std::isinf(b.scaglioni.back().finoA))
            std::abort();
        double imposta = 0;
        for (double reddito : {-1.0, 0.0, 1.0, 15000.0, 1e6, 1e12}) {
            const double nuova = qv::ImpostaIrpef(b, reddito);
            if (!std::isfinite(nuova) || nuova < 0 || nuova + 1 < imposta) // never less on a larger income
                std::abort();
            imposta = nuova;
            for (int tipo = 0; tipo < qv::kTipiReddito; ++tipo)
                if (!std::isfinite(qv::DetrazioneIrpef(b, qv::TipoReddito(tipo), reddito)))
                    std::abort();
        }
    }
    if (t.blocco(1900).anno != blocchi.front().anno || t.blocco(9999).anno != blocchi.back().anno)
        std::abort();
    return 0;
}
