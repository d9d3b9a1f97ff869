#include "shell/quoteimmobili.h"

#include "platform/clientdataset.h"
#include "shell/comandipratica.h"
#include "shell/immobilicedolare.h"
#include "shell/particellegraffate.h"
#include "shell/quotepossesso.h"
#include "store/listecampi.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/testiimmobili.h"
#include "taxes/calcoloadempimento.h"

#include <QSet>

namespace qv
{

namespace
{

const QString kQuote = QStringLiteral("QUOTE");
const QString kQuoteTesto = QStringLiteral("QUOTETESTO");

// The lessors' ids and percentages in the order the parties page lists them.
QList<QuotaLocatore> locatori(Pratica &p)
{
    p.ClientDataSetSOGGETTI.checkBrowseMode();
    auto s = p.ClientDataSetSOGGETTI.clone(true);
    s->cancelRange();
    s->clearFilter();
    QList<QuotaLocatore> out;
    for (s->first(); !s->eof(); s->next())
        if (s->value(QStringLiteral("TIPO")).toInt() == 1)
            out << QuotaLocatore{s->value(QStringLiteral("IDUNICO")).toInt(),
                                 s->value(QStringLiteral("PERCPOSSESSO")).toDouble()};
    return out;
}

// Every property of the pratica on a cursor of its own, pending edits posted first.
std::unique_ptr<ClientDataSet> immobili(Pratica &p)
{
    p.ClientDataSetIMMOBILI.checkBrowseMode();
    auto i = p.ClientDataSetIMMOBILI.clone(true);
    i->cancelRange();
    i->clearFilter();
    return i;
}

void scriviQuote(Pratica &p, ClientDataSet &i, const QString &quote)
{
    i.edit();
    i.setValue(kQuote, quote);
    i.setValue(kQuoteTesto, FormattaQuotePossesso(p, quote));
    i.post();
}

} // namespace

QString QuoteDaLocatori(Pratica &p)
{
    return ComponiQuote(locatori(p));
}

QString QuoteConTuttiILocatori(Pratica &p, const QString &quote)
{
    const QList<QuotaLocatore> elenco = locatori(p);
    QString testo = quote.trimmed().isEmpty() ? ComponiQuote(elenco) : quote;
    QSet<qint64> presenti;
    for (const RigaQuota &r : ScomponiQuote(testo))
        if (r.id)
            presenti.insert(*r.id);
    QList<QuotaLocatore> mancanti;
    for (const QuotaLocatore &l : elenco)
        if (!presenti.contains(l.id))
            mancanti << QuotaLocatore{l.id, 0};
    if (!mancanti.isEmpty())
        testo = (RigheLista(testo) << RigheLista(ComponiQuote(mancanti))).join(QStringLiteral("\r\n"));
    return testo;
}

bool ModificaGraffatiImmobile(Pratica &p)
{
    ClientDataSet &i = p.ClientDataSetIMMOBILI;
    if (i.isEmpty())
        return false;
    QString graffati = i.value(QStringLiteral("GRAFFATI")).toString();
    if (!ModificaParticelleGraffate(graffati))
        return false;
    if (i.state() == DataSetState::Browse)
        i.edit();
    i.setValue(QStringLiteral("GRAFFATI"), graffati);
    i.setValue(QStringLiteral("GRAFFATITESTO"), FormattaGraffati(graffati));
    i.post();
    return true;
}

bool ModificaQuoteImmobile(Pratica &p)
{
    ClientDataSet &i = p.ClientDataSetIMMOBILI;
    if (i.isEmpty())
        return false;
    QString quote = QuoteConTuttiILocatori(p, i.value(kQuote).toString());
    if (!ModificaQuotePossesso(p, quote))
        return false;
    if (i.state() == DataSetState::Browse)
        i.edit();
    i.setValue(kQuote, quote);
    i.setValue(kQuoteTesto, FormattaQuotePossesso(p, quote));
    i.post();
    return true;
}

void RiassegnaQuote(Pratica &p)
{
    if (!ConfermaOkAnnulla(QStringLiteral("Assegnare quali quote di proprietà a tutti gli immobili i valori "
                                          "indicati nel quadro dei locatori?"),
                           MessageButton::Cancel))
        return;
    Congelamento congelamento(p);
    auto i = immobili(p);
    for (i->first(); !i->eof(); i->next()) {
        i->edit();
        i->setValue(kQuote, QString());
        i->setValue(kQuoteTesto, QString());
        i->post();
    }
    // The shares are rebuilt here, not left to the computation: without a fulfilment it stops
    // before its first stage and the properties would stay without shares.
    ApplicaScritture(p, CalcolaQuoteLocatori(p, OpzioniCalcolo{}));
    p.RicalcolaAdempimento();
}

void SettaImmobiliCedolare(Pratica &p)
{
    Congelamento congelamento(p);
    if (!ConfermaOkAnnulla(QStringLiteral("Applicare il regime della cedolare secca per tutti gli immobili "
                                          "inseriti (ove possibile)?"),
                           MessageButton::Cancel))
        return;
    auto i = immobili(p);
    for (i->first(); !i->eof(); i->next()) {
        const QString categoria = i->value(QStringLiteral("CATEGORIA")).toString();
        if (!CategoriaAbitativa(categoria) && !CategoriaPertinenza(categoria))
            continue;
        if (i->value(QStringLiteral("OPZIONECEDOLARE")).toBool())
            continue;
        i->edit();
        i->setValue(QStringLiteral("OPZIONECEDOLARE"), true);
        i->post();
    }
}

void QuoteMultiple(Pratica &p, const QList<qint64> &selezionati)
{
    if (selezionati.isEmpty())
        return;
    auto i = immobili(p);
    QList<Bookmark> righe;
    QString quote;
    bool diverse = false;
    for (qint64 id : selezionati) {
        if (!i->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))}))
            continue;
        const QString q = i->value(kQuote).toString();
        if (righe.isEmpty())
            quote = q;
        else if (q != quote)
            diverse = true;
        righe << i->bookmark();
    }
    if (righe.isEmpty())
        return;
    QString testo = QuoteConTuttiILocatori(p, diverse ? QString() : quote);
    if (!ModificaQuotePossesso(p, testo))
        return;
    for (Bookmark b : righe) {
        if (!i->bookmarkValid(b))
            continue;
        i->gotoBookmark(b);
        scriviQuote(p, *i, testo);
    }
}

void RegistraServiziImmobili(ServiziComandiPratica &s)
{
    s.registra(QStringLiteral("RiassegnaQuote"), [](const RichiestaComando &r) {
        RiassegnaQuote(r.editor.pratica());
        r.editor.AggiornaLayoutAdempimento();
    });
    s.registra(QStringLiteral("SettaImmobiliCedolare"),
               [](const RichiestaComando &r) { SettaImmobiliCedolare(r.editor.pratica()); });
    s.registra(QStringLiteral("QuoteMultiple"), [](const RichiestaComando &r) {
        QuoteMultiple(r.editor.pratica(), r.editor.ImmobiliSelezionati());
    });
    s.GiveMeTipoRegistrazioneTelematica = [](Pratica &p) { return GiveMeTipoRegistrazioneTelematica(p); };
}

} // namespace qv
