#include "shell/soggetticessione.h"

#include "platform/clientdataset.h"
#include "shell/comandipratica.h"
#include "store/listecampi.h"
#include "platform/messaggi.h"
#include "store/pratica.h"
#include "store/testiimmobili.h"

#include <algorithm>

namespace qv
{

namespace
{

FinestraSelezioneSoggetti &finestraSelezione()
{
    static FinestraSelezioneSoggetti finestra;
    return finestra;
}

FinestraSoggettiCessione &finestraCessione()
{
    static FinestraSoggettiCessione finestra;
    return finestra;
}

// The pratica's parties, pending edits posted first so that the cursor reads what the user sees.
std::unique_ptr<ClientDataSet> soggetti(Pratica &p)
{
    p.ClientDataSetSOGGETTI.checkBrowseMode();
    return p.ClientDataSetSOGGETTI.clone(false);
}

} // namespace

SelezioneSoggetti::SelezioneSoggetti(Pratica &p, const QSet<qint64> &esclusi)
{
    auto s = soggetti(p);
    s->setIndexFieldNames(QStringLiteral("TIPO;COGNOME-RAGSOC;NOME;IDUNICO"));
    for (s->first(); !s->eof(); s->next()) {
        const qint64 id = s->value(QStringLiteral("IDUNICO")).toInt();
        const int tipo = int(s->value(QStringLiteral("TIPO")).toInt());
        if (esclusi.contains(id) || (tipo != 1 && tipo != 2))
            continue; // subtenants are never offered
        Voce v;
        v.id = id;
        v.cognome = s->value(QStringLiteral("COGNOME-RAGSOC")).toString();
        v.nome = s->value(QStringLiteral("NOME")).toString();
        (tipo == 1 ? locatori_ : conduttori_) << v;
    }
}

QString SelezioneSoggetti::Risultato() const
{
    QList<qint64> ids;
    for (const QList<Voce> *elenco : {&locatori_, &conduttori_})
        for (const Voce &v : *elenco)
            if (v.scelto)
                ids << v.id;
    return ComponiListaId(ids);
}

QString SelezionaSoggetti(Pratica &p, const QSet<qint64> &esclusi)
{
    const FinestraSelezioneSoggetti &finestra = finestraSelezione();
    if (!finestra) {
        MostraInformazione(MessaggioNonDisponibile());
        return {};
    }
    SelezioneSoggetti dialogo(p, esclusi);
    return finestra(dialogo) ? dialogo.Risultato() : QString();
}

void InstallaFinestraSelezioneSoggetti(FinestraSelezioneSoggetti finestra)
{
    finestraSelezione() = std::move(finestra);
}

SoggettiCessione::SoggettiCessione(Pratica &p) : p_(p)
{
    ClientDataSet &c = p_.ClientDataSetCRONOLOGIA;
    if (c.isEmpty())
        return;
    cedenti_ = carica(c.value(campo(Cedenti)).toString());
    cessionari_ = carica(c.value(campo(Cessionari)).toString());
}

QString SoggettiCessione::campo(Elenco e)
{
    return e == Cedenti ? QStringLiteral("IDCEDENTI") : QStringLiteral("IDCESSIONARI");
}

bool SoggettiCessione::riga(qint64 id, Riga &r) const
{
    auto s = soggetti(p_);
    if (!s->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))}))
        return false;
    r.nominativo = NominativoSoggetto(*s);
    r.tipo = s->value(QStringLiteral("TIPO")).toInt() == 1 ? QStringLiteral("Locatore")
                                                           : QStringLiteral("Conduttore");
    r.id = QString::number(id);
    return true;
}

QList<SoggettiCessione::Riga> SoggettiCessione::carica(const QString &lista) const
{
    QList<Riga> out;
    for (qint64 id : ScomponiListaId(lista)) {
        Riga r;
        riga(id, r); // a party no longer there shows as an empty row
        out << r;
    }
    return out;
}

void SoggettiCessione::scrivi(Elenco e)
{
    ClientDataSet &c = p_.ClientDataSetCRONOLOGIA;
    if (c.isEmpty())
        return; // no fulfilment to hold the list
    QList<qint64> ids;
    for (const Riga &r : righe(e))
        if (const auto id = LeggiId(r.id))
            ids << *id;
    const QString testo = ComponiListaId(ids);
    if (c.value(campo(e)).toString() == testo && c.state() == DataSetState::Browse)
        return;
    c.edit();
    c.setValue(campo(e), testo);
    c.post();
}

void SoggettiCessione::Appendi(Elenco e)
{
    QSet<qint64> esclusi;
    for (const QList<Riga> *elenco : {&cedenti_, &cessionari_})
        for (const Riga &r : *elenco)
            if (const auto id = LeggiId(r.id))
                esclusi.insert(*id);
    // The stored lists count too: a party named there but since deleted is no choice either.
    ClientDataSet &c = p_.ClientDataSetCRONOLOGIA;
    if (!c.isEmpty())
        for (Elenco x : {Cedenti, Cessionari})
            for (qint64 id : ScomponiListaId(c.value(campo(x)).toString()))
                esclusi.insert(id);
    QList<Riga> &elenco = e == Cedenti ? cedenti_ : cessionari_;
    try {
        for (qint64 id : ScomponiListaId(SelezionaSoggetti(p_, esclusi))) {
            Riga r;
            if (riga(id, r))
                elenco << r;
        }
    } catch (...) {
        scrivi(e); // what the list holds is kept even when the choice failed
        throw;
    }
    scrivi(e);
}

void SoggettiCessione::Elimina(Elenco e, QList<int> righe)
{
    QList<Riga> &elenco = e == Cedenti ? cedenti_ : cessionari_;
    std::sort(righe.begin(), righe.end(), std::greater<int>());
    righe.erase(std::unique(righe.begin(), righe.end()), righe.end());
    for (int i : righe)
        if (i >= 0 && i < elenco.size())
            elenco.removeAt(i);
    scrivi(e);
}

void SoggettiCessione::Chiudi()
{
    scrivi(Cedenti);
    scrivi(Cessionari);
}

void GestisciCessione(Pratica &p)
{
    const FinestraSoggettiCessione &finestra = finestraCessione();
    if (!finestra) {
        MostraInformazione(MessaggioNonDisponibile());
        return;
    }
    SoggettiCessione dialogo(p);
    finestra(dialogo);
}

void InstallaFinestraSoggettiCessione(FinestraSoggettiCessione finestra)
{
    finestraCessione() = std::move(finestra);
}

} // namespace qv
