#include "shell/immobilicedolare.h"

#include "platform/clientdataset.h"
#include "shell/comandipratica.h"
#include "store/pratica.h"

namespace qv
{

namespace
{

// "A/10" and "A10" alike.
QString categoriaCompatta(const QString &categoria)
{
    QString c;
    for (const QChar ch : categoria)
        if (ch != u'/' && !ch.isSpace())
            c += ch.toUpper();
    return c;
}

QString messaggioImmobile(const ClientDataSet &i, const QString &motivo)
{
    return QStringLiteral("\r\n- L'immobile identificato con foglio ") +
           i.value(QStringLiteral("FOGLIO")).toString() + QStringLiteral(" mappale ") +
           i.value(QStringLiteral("MAPPALE")).toString() + QStringLiteral(" sub ") +
           i.value(QStringLiteral("SUB")).toString() + QLatin1Char(' ') + motivo;
}

} // namespace

bool CategoriaAbitativa(const QString &categoria)
{
    const QString c = categoriaCompatta(categoria);
    return c.size() > 1 && c.startsWith(u'A') && c != QLatin1String("A10");
}

bool CategoriaPertinenza(const QString &categoria)
{
    const QString c = categoriaCompatta(categoria);
    return c == QLatin1String("C2") || c == QLatin1String("C6") || c == QLatin1String("C7");
}

bool IncongruenzaImmobiliCedolareSecca(Pratica &p, QString &cMessaggio)
{
    p.ClientDataSetIMMOBILI.checkBrowseMode();
    auto immobili = p.ClientDataSetIMMOBILI.clone(true);
    immobili->cancelRange();
    immobili->clearFilter();
    if (immobili->recordCount() > 4) {
        cMessaggio += QStringLiteral("- Sono presenti più di quattro unità immobiliari");
        return true;
    }
    bool incongruenza = false;
    int abitazioni = 0;
    for (immobili->first(); !immobili->eof(); immobili->next()) {
        const QString categoria = immobili->value(QStringLiteral("CATEGORIA")).toString();
        if (CategoriaAbitativa(categoria)) {
            ++abitazioni;
        } else if (!CategoriaPertinenza(categoria)) {
            cMessaggio += messaggioImmobile(*immobili, QStringLiteral("non è di categoria catastale valida"));
            incongruenza = true;
        }
        if (immobili->field(QStringLiteral("RENDITA")).asFixed().units == 0) {
            cMessaggio += messaggioImmobile(*immobili, QStringLiteral("non ha rendita catastale"));
            incongruenza = true;
        }
    }
    if (abitazioni > 1) {
        cMessaggio += QStringLiteral("\r\n- E' presente più di un unità abitativa");
        incongruenza = true;
    }
    return incongruenza;
}

TipoRegistrazioneTelematica GiveMeTipoRegistrazioneTelematica(Pratica &p)
{
    TipoRegistrazioneTelematica esito;
    p.ClientDataSetSOGGETTI.checkBrowseMode();
    auto soggetti = p.ClientDataSetSOGGETTI.clone(false);
    int locatori = 0, optano = 0, conduttori = 0;
    for (soggetti->first(); !soggetti->eof(); soggetti->next()) {
        const int tipo = int(soggetti->value(QStringLiteral("TIPO")).toInt());
        if (tipo == 1) {
            ++locatori;
            if (soggetti->value(QStringLiteral("OPZIONECEDOLARE")).toBool())
                ++optano;
        } else if (tipo == 2) {
            ++conduttori;
        }
    }
    using E = EsitoTipoRegistrazione;
    if (locatori == 0)
        esito.tipo = E::SenzaLocatori;
    else if (optano == 0)
        esito.tipo = E::SenzaCedolare;
    else if (optano < locatori)
        esito.tipo = E::CedolareParziale;
    else if (locatori > 3)
        esito.tipo = E::TroppiLocatori;
    else if (conduttori > 3)
        esito.tipo = E::TroppiConduttori;
    else
        esito.tipo =
            IncongruenzaImmobiliCedolareSecca(p, esito.messaggio) ? E::AnomalieImmobili : E::Cedolare;
    return esito;
}

} // namespace qv
