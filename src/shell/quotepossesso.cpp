#include "shell/quotepossesso.h"

#include "platform/clientdataset.h"
#include "shell/comandipratica.h"
#include "store/listecampi.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/testiimmobili.h"

#include <QHash>

#include <cmath>

namespace qv
{

namespace
{

FinestraQuotePossesso &finestraInstallata()
{
    static FinestraQuotePossesso finestra;
    return finestra;
}

} // namespace

QuotePossesso::QuotePossesso(Pratica &p, const QString &cElencoQuote)
{
    QHash<qint64, QString> locatori;
    {
        p.ClientDataSetSOGGETTI.checkBrowseMode();
        auto s = p.ClientDataSetSOGGETTI.clone(false);
        for (s->first(); !s->eof(); s->next())
            if (s->value(QStringLiteral("TIPO")).toInt() == 1)
                locatori.insert(s->value(QStringLiteral("IDUNICO")).toInt(), NominativoSoggetto(*s));
    }
    for (const RigaQuota &q : ScomponiQuote(cElencoQuote)) {
        Riga r;
        r.id = q.id;
        if (q.id && locatori.contains(*q.id)) {
            r.trovato = true;
            r.locatore = locatori.value(*q.id);
        }
        // A number no amount can hold is no percentage.
        if (const auto v = LeggiPercentuale(q.percentuale); v && std::abs(*v) < 1e13)
            r.percentuale = Fixed::fromDouble(*v, 2);
        righe_ << r;
    }
}

QString QuotePossesso::testoPercentuale(int riga) const
{
    if (riga < 0 || riga >= righe_.size() || !righe_[riga].percentuale ||
        righe_[riga].percentuale->units == 0)
        return {};
    return righe_[riga].percentuale->toItalian(true);
}

bool QuotePossesso::impostaPercentuale(int riga, const QString &testo, QString *errore)
{
    if (riga < 0 || riga >= righe_.size())
        return false;
    const QString t = testo.trimmed();
    if (t.isEmpty()) {
        righe_[riga].percentuale.reset();
        return true;
    }
    Fixed f;
    if (!Fixed::parseItalian(t, 2, &f)) {
        if (errore)
            *errore = QStringLiteral("\"%1\" non è una percentuale valida.").arg(t);
        return false;
    }
    righe_[riga].percentuale = f;
    return true;
}

QString QuotePossesso::Componi() const
{
    QList<QuotaLocatore> quote;
    for (const Riga &r : righe_)
        quote << QuotaLocatore{r.id.value_or(0), r.percentuale ? r.percentuale->toDouble() : 0.0};
    return ComponiQuote(quote);
}

bool ModificaQuotePossesso(Pratica &p, QString &cElencoQuote)
{
    const FinestraQuotePossesso &finestra = finestraInstallata();
    if (!finestra) {
        MostraInformazione(MessaggioNonDisponibile());
        return false;
    }
    QuotePossesso dialogo(p, cElencoQuote);
    if (!finestra(dialogo))
        return false;
    cElencoQuote = dialogo.Componi();
    return true;
}

void InstallaFinestraQuotePossesso(FinestraQuotePossesso finestra)
{
    finestraInstallata() = std::move(finestra);
}

} // namespace qv
