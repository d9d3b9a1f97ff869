#include "telematic/relazionirli.h"

#include "store/interrogazionipratica.h"
#include "store/pacchettipratica.h"
#include "telematic/codicirli.h"
#include "telematic/sezionirli.h"
#include "telematic/valorirli.h"

#include <algorithm>

namespace qv
{

namespace
{

QString s(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// The lessors' flat-rate choices of IDLOCATORICS by IDUNICO as text; a transferor's key is
// "-1", so that no relation or declaration of a transferor carries a choice.
struct Scelte {
    QStringList chiavi, scelte;

    // The choice of a lessor, or nullopt when it has none.
    std::optional<QString> di(qint64 id) const
    {
        const qsizetype i = chiavi.indexOf(QString::number(id));
        return i < 0 ? std::nullopt : std::optional<QString>(scelte.at(i));
    }
};

Scelte scelteCedolare(ContestoRLI &c)
{
    Scelte r;
    for (const SceltaCedolareLocatore &voce :
         ScomponiListaLocatoriCS(c.campo(s("IDLOCATORICS")).toString())) {
        QString chiave = voce.id.trimmed();
        bool ok = false;
        const qint64 id = chiave.toLongLong(&ok);
        if (ok && c.cedenti.contains(id))
            chiave = s("-1");
        r.chiavi << chiave;
        r.scelte << (voce.scelta.isNull() ? QString() : QString(voce.scelta));
    }
    return r;
}

int moduliPer(int righe, int perModulo)
{
    return (righe + perModulo - 1) / perModulo;
}

} // namespace

QList<TQuoteImmobili> QuoteImmobiliRLI(ContestoRLI &c)
{
    QList<TQuoteImmobili> quote;
    ClientDataSet &im = c.immobili();
    ClientDataSet &locatori = c.locatori();
    qint32 numero = 0;
    for (im.first(); !im.eof(); im.next()) {
        ++numero;
        const QString testo = im.value(s("QUOTE")).toString();
        if (testo.trimmed().isEmpty()) {
            // No shares entered: the first lessors, as many as were written, own it equally.
            qint32 n = 0;
            for (locatori.first(); n < c.contatoreLocatori && !locatori.eof(); locatori.next())
                quote << TQuoteImmobili{qint32(locatori.value(s("IDUNICO")).toInt()), numero, ++n,
                                        100.0 / c.contatoreLocatori, false};
            continue;
        }
        for (const RigaQuota &riga : ScomponiQuote(testo)) {
            const double quota = NumeroPercentuale(riga.percentuale);
            if (!(quota > 0))
                continue;
            const qint32 id = qint32(riga.id.value_or(0));
            const qsizetype scritto = c.locatoriScritti.indexOf(QString::number(id));
            quote << TQuoteImmobili{
                id, numero, scritto < 0 ? 0 : qint32(c.numeriLocatori.at(scritto).toInt()), quota, false};
        }
    }
    im.first();
    locatori.first();
    return quote;
}

void SezioneRelazioni(ContestoRLI &c, NodoXml &documento)
{
    const QString &a = c.codiceAdempimento;
    bool scritta;
    if (c.primaRegistrazione)
        scritta = (TraCodici(c.codiceContratto, {"L1", "L2"}) || CedolareNegozio2019(c.pratica)) &&
                  !EsisteLocatoreConPIva(c.pratica) &&
                  c.dato(s("RLICASIPARTICOLARI")).toString() != QLatin1String("2");
    else
        scritta = (a != QLatin1String("4") && TraCodici(c.codiceCedolare, {"1", "2"}) &&
                   c.condizioneCedolare && c.contatoreLocatori > 0) ||
                  (a == QLatin1String("4") && c.codiceCedolare == QLatin1String("2"));
    if (!scritta)
        return;

    NodoXml &relazioni = documento.aggiungi(s("loc:Relazioni"));
    const Scelte scelte = scelteCedolare(c);
    const QList<TQuoteImmobili> quote = QuoteImmobiliRLI(c);
    c.moduliRelazioni = std::max(moduliPer(int(quote.size()), 10), moduliPer(c.contatoreLocatori, 4));

    ClientDataSet &locatori = c.locatori();
    locatori.first();
    qsizetype prossima = 0;
    for (int m = 0; m < c.moduliRelazioni; ++m) {
        NodoXml &modulo = relazioni.aggiungi(m == 0 ? s("loc:PrimoModulo") : s("loc:Modulo"));
        for (int k = 0; k < 10 && prossima < quote.size(); ++k) {
            const TQuoteImmobili &q = quote.at(prossima++);
            NodoXml &r = modulo.aggiungi(s("loc:LocazioneUsoAbitativo"));
            r.aggiungi(s("loc:ImmobileNumero"), QString::number(q.nImmobile));
            r.aggiungi(s("loc:LocatoreNumero"), QString::number(q.nLocatore));
            r.aggiungi(s("loc:PercentualePossesso"), ImportoRLI(q.nPercPossesso));
            if (const auto scelta = scelte.di(q.nIDLocatore))
                r.aggiungi(s("loc:Cedolare"), *scelta == QLatin1String("S") ? s("S") : s("N"));
        }
        for (int slot = 0; slot < 4 && !locatori.eof(); ++slot, locatori.next()) {
            const auto scelta = scelte.di(locatori.value(s("IDUNICO")).toInt());
            if (!scelta)
                continue;
            const bool firma =
                c.primaRegistrazione ? *scelta == QLatin1String("S") : TraCodici(*scelta, {"S", "R", "N"});
            if (!firma)
                continue;
            NodoXml &d = modulo.aggiungi(s("loc:Dichiarazioni"));
            d.aggiungi(s("loc:CodiceFiscale"), TestoXmlRLI(locatori.value(s("CODFIS")).toString()));
            d.aggiungi(s("loc:Firma"), s("1"));
        }
    }
    locatori.first();
    ImpostaNumeroModuliCompilati(documento, c.moduliSoggetti + std::max(c.moduliImmobili, c.moduliRelazioni));
}

void SezioneCanoniVariabili(ContestoRLI &c, NodoXml &documento)
{
    const QString casi = c.dato(s("RLICASIPARTICOLARI")).toString();
    const QString &a = c.codiceAdempimento;
    if (!((TraCodici(casi, {"1", "3"}) && (c.primaRegistrazione || a == QLatin1String("2"))) ||
          (a == QLatin1String("8") && casi == QLatin1String("3"))))
        return;
    c.obbligoAllegati = true;
    NodoXml &modulo = documento.aggiungi(s("loc:CanoniVariabili")).aggiungi(s("loc:PrimoModulo"));
    // The first annuity's rent is the contract's own.
    for (int annualita = 2; annualita <= 9; ++annualita) {
        const QString campo = QStringLiteral("CANONEANNUALITA%1").arg(annualita);
        const Fixed canone = (c.primaRegistrazione ? c.dato(campo) : c.campo(campo)).toFixed(2);
        if (positivo(canone))
            modulo.aggiungi(s("loc:Canoni")).aggiungi(s("loc:ImportoCanone"), ImportoRLI(canone));
    }
}

void ControllaAllegatiRLI(ContestoRLI &c)
{
    if (!c.primaRegistrazione)
        c.obbligoAllegati = false;
    if (!c.obbligoAllegati)
        return;
    if (c.righeAllegati > 0)
        c.obbligoAllegati = false;
    else
        c.mancanti.aggiungi(
            kMancantiRegistrazione,
            QStringLiteral("Non è stato inserito nessun allegato, obbligatorio allegare la copia del "
                           "contratto sottoscritto dalle parti"));
}

} // namespace qv
