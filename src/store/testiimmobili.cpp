#include "store/testiimmobili.h"

#include "platform/clientdataset.h"
#include "store/listecampi.h"
#include "store/pratica.h"

#include <QHash>

namespace qv
{

QString FormattaGraffati(const QString &cGraffati)
{
    QStringList parti;
    for (const ParticellaGraffata &g : ScomponiGraffati(cGraffati)) {
        const QString foglio = g.foglio.trimmed(), mappale = g.mappale.trimmed(), sub = g.sub.trimmed();
        QStringList pezzi;
        if (!foglio.isEmpty())
            pezzi << QStringLiteral("foglio ") + foglio + (mappale.isEmpty() ? QString() : u'/' + mappale);
        else if (!mappale.isEmpty())
            pezzi << mappale;
        // A sub always stands apart from what precedes it ("foglio 12 sub. 6").
        if (!sub.isEmpty())
            pezzi << QStringLiteral("sub. ") + sub;
        if (!pezzi.isEmpty())
            parti << pezzi.join(u' ');
    }
    if (parti.isEmpty())
        return {};
    if (parti.size() == 1)
        return QStringLiteral("graffato al mappale ") + parti.front();
    const QString ultima = parti.takeLast();
    return QStringLiteral("graffato ai mappali ") + parti.join(QStringLiteral(", ")) + QStringLiteral(" e ") +
           ultima;
}

QString NominativoSoggetto(const ClientDataSet &soggetti)
{
    return (soggetti.value(QStringLiteral("COGNOME-RAGSOC")).toString().trimmed() + u' ' +
            soggetti.value(QStringLiteral("NOME")).toString().trimmed())
        .trimmed();
}

QString FormattaQuotePossesso(Pratica &p, const QString &cQuote)
{
    const QList<RigaQuota> righe = ScomponiQuote(cQuote);
    if (righe.isEmpty())
        return {};
    QHash<qint64, QString> nomi;
    {
        auto s = p.ClientDataSetSOGGETTI.clone(false);
        for (s->first(); !s->eof(); s->next())
            nomi.insert(s->value(QStringLiteral("IDUNICO")).toInt(), NominativoSoggetto(*s));
    }
    QStringList testo;
    for (const RigaQuota &r : righe) {
        const QString percentuale = r.percentuale.trimmed();
        QString riga;
        if (r.id && nomi.contains(*r.id) && percentuale != QLatin1String("0")) {
            riga = nomi.value(*r.id);
            if (!percentuale.isEmpty())
                riga += QStringLiteral(" (") + percentuale + QStringLiteral("%)");
        }
        testo << riga;
    }
    return testo.join(QStringLiteral("\r\n")).trimmed();
}

} // namespace qv
