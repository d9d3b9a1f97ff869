// The packed texts of a property and of a fulfilment come from imports and older documents: the
// three readers take any text, and what the writers make of it reads back to the same rows.
#include "platform/value.h"
#include "store/listecampi.h"
#include "store/testiimmobili.h"

#include <cmath>
#include <cstdlib>

namespace
{

void verifica(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QList<qv::ParticellaGraffata> particelle = qv::ScomponiGraffati(testo);
    for (const qv::ParticellaGraffata &p : particelle)
        verifica(!p.vuota());
    verifica(qv::ScomponiGraffati(qv::ComponiGraffati(particelle)) == particelle);
    verifica(particelle.isEmpty() == qv::FormattaGraffati(testo).isEmpty());

    QList<qv::QuotaLocatore> quote;
    for (const qv::RigaQuota &r : qv::ScomponiQuote(testo)) {
        const auto v = qv::LeggiPercentuale(r.percentuale);
        verifica(!v || std::isfinite(*v));
        if (r.id && v && std::abs(*v) < 1e12)
            quote << qv::QuotaLocatore{*r.id, *v};
    }
    const QList<qv::RigaQuota> rilette = qv::ScomponiQuote(qv::ComponiQuote(quote));
    verifica(rilette.size() == quote.size());
    for (qsizetype i = 0; i < quote.size(); ++i) {
        verifica(rilette[i].id == quote[i].id);
        // Two decimals, rounded as amounts are (on the decimal form: 1.275 is 1,28).
        const double atteso = qv::Fixed::fromDouble(quote[i].percentuale, 2).toDouble();
        verifica(std::abs(qv::NumeroPercentuale(rilette[i].percentuale) - atteso) <=
                 std::abs(atteso) * 1e-12);
    }

    const QList<qint64> ids = qv::ScomponiListaId(testo);
    verifica(qv::ScomponiListaId(qv::ComponiListaId(ids)) == ids);
    return 0;
}
