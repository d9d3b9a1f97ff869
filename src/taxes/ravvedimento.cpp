#include "taxes/ravvedimento.h"

#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/routinedataset.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/interessilegali.h"

namespace qv
{

namespace
{

const QString kScadenza = QStringLiteral("RAVVOPEDDISCA");
const QString kPagamento = QStringLiteral("RAVVOPEDDIVER");
const QString kGiorni = QStringLiteral("RAVVOPEGG");

QString N(double x)
{
    return FormattaImporto(Fixed::fromDouble(x, 2));
}

QString data(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

struct Sanzione {
    double importo = 0;
    QString formula;
};

// The sanction on `base` by a table; the avviso tells why none could be worked out.
Sanzione sanziona(const SanzioniRavvedimento &tabella, TabellaSanzione t, const DatiRavvedimento &d, int gg,
                  double base, const QString &su, QString *avviso)
{
    Sanzione s;
    const RigaSanzione *r = tabella.riga(t, d.scadenza, d.pagamento, gg);
    const QString periodo = QStringLiteral("%1 giorni (scadenza %2, pagamento %3)")
                                .arg(gg)
                                .arg(data(d.scadenza), data(d.pagamento));
    if (!r) {
        *avviso +=
            QStringLiteral("La tabella delle sanzioni del ravvedimento operoso non prevede un ritardo di "
                           "%1: la sanzione %2 non è calcolata.\n")
                .arg(periodo, su);
        return s;
    }
    if (!r->ammesso) {
        *avviso +=
            QStringLiteral("Per un ritardo di %1 il ravvedimento operoso non è ammesso: la sanzione %2 "
                           "non è calcolata.\n")
                .arg(periodo, su);
        return s;
    }
    bool minimo = false;
    s.importo = r->sanzione(base, gg, &minimo);
    if (s.importo > 0)
        s.formula = minimo ? r->testoMinimo : QStringLiteral("€ ") + N(base) + r->formula(gg);
    return s;
}

} // namespace

GiorniRitardo CalcolaGiorniRitardo(const QDate &scadenza, const QDate &pagamento)
{
    GiorniRitardo g;
    if (!scadenza.isValid() || !pagamento.isValid() || pagamento <= scadenza)
        return g; // paying early is no delay
    // The last days of the years whose sanctions changed: the first one the delay crosses splits it.
    g.giorni2 = int(scadenza.daysTo(pagamento));
    for (const QDate &b : {QDate(2010, 12, 31), QDate(2011, 12, 31), QDate(2013, 12, 31)}) {
        if (pagamento <= b)
            break;
        if (scadenza <= b) {
            g.giorni1 = int(scadenza.daysTo(b));
            g.giorni2 = int(b.daysTo(pagamento));
            break;
        }
    }
    g.giorni = g.giorni1 + g.giorni2;
    return g;
}

RisultatoRavvedimento CalcolaRavvedimento(const DatiRavvedimento &d, const SanzioniRavvedimento &sanzioni,
                                          const TassiLegali &tassi)
{
    RisultatoRavvedimento r;
    r.giorni = CalcolaGiorniRitardo(d.scadenza, d.pagamento);
    const int gg = r.giorni.giorni;
    if (gg < 1)
        return r;
    using A = Adempimento;
    const A k = d.tipoAdempimento;

    // The registration tax: a late registration is sanctioned on the tax without the flat-rate
    // option; a prorogation or termination of a pratica wholly under the flat rate owes none.
    Sanzione registro;
    if (k == A::StipulaUnicaSoluzione || k == A::StipulaPrimaAnnualita)
        registro = sanziona(sanzioni, TabellaSanzione::Registrazione, d, gg, d.impostaSenzaCedolare,
                            QStringLiteral("sull'imposta di registro"), &r.avviso);
    else if (!(d.cedolareTotale && (k == A::ProrogaUnicaSoluzione || k == A::ProrogaPrimaAnnualita ||
                                    k == A::Risoluzione || k == A::RisoluzioneConCorrispettivo)) &&
             d.imposta > 0)
        registro = sanziona(sanzioni, TabellaSanzione::Versamento, d, gg, d.imposta,
                            QStringLiteral("sull'imposta di registro"), &r.avviso);
    r.sanzioni = d.arrotonda671T ? Arrotonda(registro.importo, 0) : registro.importo;
    r.descSanzioni = registro.formula;

    if (d.bollo > 0) {
        const Sanzione bollo = sanziona(sanzioni, TabellaSanzione::Bollo, d, gg, d.bollo,
                                        QStringLiteral("sull'imposta di bollo"), &r.avviso);
        r.sanzioniBollo = bollo.importo;
        r.descSanzioniBollo = bollo.formula;
    }

    // Interest is owed on every tax paid late, the amounts as they stand with the option in force.
    const InteressiLegali interessi = CalcolaInteressiLegali(d.scadenza, d.pagamento, tassi);
    if (d.imposta > 0) {
        r.interessi = interessi.su(d.imposta);
        r.descInteressi = interessi.formula(d.imposta);
    }
    if (d.bollo > 0) {
        r.interessiBollo = interessi.su(d.bollo);
        r.descInteressiBollo = interessi.formula(d.bollo);
    }
    r.avviso = r.avviso.trimmed();
    return r;
}

QDate ScadenzaPredefinitaRavvedimento(Pratica &p)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    const ClientDataSet &cr = p.ClientDataSetCRONOLOGIA;
    using A = Adempimento;
    const A k = AdempimentoDi(cr.value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    if (k == A::StipulaUnicaSoluzione || k == A::StipulaPrimaAnnualita) {
        const QDate stipula = dati.value(QStringLiteral("DATASTIPULA")).toDate();
        if (!stipula.isValid())
            return {};
        if (ContrattoDi(dati.value(QStringLiteral("TIPOCONTRATTO")).toString()) == Contratto::Comodato)
            return stipula.addDays(20); // a loan for use: 20 days from the deed
        // A lease is registered within 30 days of its signing, or of its start when that is earlier.
        const QDate inizio = dati.value(QStringLiteral("DALGIORNO")).toDate();
        return (inizio.isValid() && inizio < stipula ? inizio : stipula).addDays(30);
    }
    if (k == A::Risoluzione || k == A::RisoluzioneConCorrispettivo) {
        const QDate fine = cr.value(QStringLiteral("DATAFINEPROROGA")).toDate();
        return fine.isValid() ? fine.addDays(30) : QDate();
    }
    return {};
}

// --- RavvedimentoOperoso ----------------------------------------------------------------------

const QString RavvedimentoOperoso::kValoreUtente = QStringLiteral("Valore inserito dall'utente");

RavvedimentoOperoso::RavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza)
    : p_(pratica), richiestaScadenza_(richiestaScadenza)
{
}

RavvedimentoOperoso::~RavvedimentoOperoso()
{
    if (aperto_)
        collega(false);
}

void RavvedimentoOperoso::collega(bool attacca)
{
    ClientDataSet &cr = p_.ClientDataSetCRONOLOGIA;
    for (const QString &campo : {kScadenza, kPagamento, kGiorni}) {
        if (!attacca) {
            cr.fieldOnChange(campo).detach();
            continue;
        }
        if (campo == kGiorni)
            cr.fieldOnChange(campo).attach([this](ClientDataSet &, const QString &) {
                if (!inCalcolo_ && !manuale_)
                    Ricalcola();
            });
        else
            cr.fieldOnChange(campo).attach([this](ClientDataSet &, const QString &) { RicalcolaGiorni(); });
    }
}

bool RavvedimentoOperoso::Apri(QString *errore)
{
    ClientDataSet &cr = p_.ClientDataSetCRONOLOGIA;
    if (!cr.active() || cr.isEmpty()) {
        *errore = QStringLiteral("Nessun adempimento per cui calcolare il ravvedimento operoso.");
        return false;
    }
    if (!CaricaSanzioniRavvedimento(sanzioni_, errore) || !CaricaTassiLegali(tassi_, errore))
        return false;
    // The option is off when the table or the field is missing; a damaged table is told.
    QString avvisoOpzioni;
    arrotonda_ = OpzioneProgramma(cSystemPath, QStringLiteral("ARROTONDA671T"), &avvisoOpzioni);
    if (!avvisoOpzioni.isEmpty())
        MostraInformazione(
            avvisoOpzioni +
            QStringLiteral(" Le sanzioni sono calcolate senza arrotondamento all'unità di euro."));
    if (!cr.value(kScadenza).toDate().isValid()) {
        const QDate predefinita = ScadenzaPredefinitaRavvedimento(p_);
        if (predefinita.isValid())
            scrivi(kScadenza, Value(predefinita));
    }
    collega(true);
    aperto_ = true;
    RicalcolaGiorni();
    return true;
}

void RavvedimentoOperoso::scrivi(const QString &campo, const Value &v)
{
    ClientDataSet &cr = p_.ClientDataSetCRONOLOGIA;
    const bool scritturaPropria = inCalcolo_;
    inCalcolo_ = true; // the dialog's own writes run none of its handlers
    try {
        RegoleSospese sospese(p_);
        cr.edit();
        cr.setValue(campo, v);
    } catch (...) {
        inCalcolo_ = scritturaPropria;
        throw;
    }
    inCalcolo_ = scritturaPropria;
}

void RavvedimentoOperoso::RicalcolaGiorni()
{
    if (inCalcolo_)
        return;
    ClientDataSet &cr = p_.ClientDataSetCRONOLOGIA;
    const GiorniRitardo g = CalcolaGiorniRitardo(cr.value(kScadenza).toDate(), cr.value(kPagamento).toDate());
    scrivi(QStringLiteral("RAVVOPEGG1"), Value(g.giorni1));
    scrivi(QStringLiteral("RAVVOPEGG2"), Value(g.giorni2));
    scrivi(kGiorni, Value(g.giorni));
    if (!manuale_)
        Ricalcola();
    else if (ricalcolato)
        ricalcolato();
}

void RavvedimentoOperoso::Ricalcola()
{
    if (inCalcolo_)
        return;
    struct InCalcolo {
        bool &f;
        explicit InCalcolo(bool &x) : f(x) { f = true; }
        ~InCalcolo() { f = false; }
    } inCalcolo(inCalcolo_);
    ClientDataSet &cr = p_.ClientDataSetCRONOLOGIA;
    avviso_.clear();
    // The taxes as the pratica stands now: the amounts the correction starts from.
    p_.RicalcolaAdempimento();
    for (ClientDataSet *ds : {&cr, &p_.ClientDataSetSOGGETTI, &p_.ClientDataSetIMMOBILI})
        if (ds->active())
            ds->checkBrowseMode();

    DatiRavvedimento d;
    d.scadenza = cr.value(kScadenza).toDate();
    d.pagamento = cr.value(kPagamento).toDate();
    d.tipoAdempimento = AdempimentoDi(cr.value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    d.imposta = cr.value(QStringLiteral("IMPORTOTRIBUTO1")).toDouble();
    // The duty on the attachments counts only when the fulfilment has them, as the forms count it.
    d.bollo = cr.value(QStringLiteral("IMPOSTABOLLO")).toDouble() +
              (cr.value(QStringLiteral("ALLEGATI")).toBool()
                   ? cr.value(QStringLiteral("IMPOSTABOLLOALLEGATI")).toDouble()
                   : 0);
    d.cedolareTotale = CedolareSeccaTotale(p_);
    d.arrotonda671T = arrotonda_;
    d.impostaSenzaCedolare = d.imposta;
    QString errore;
    if ((d.tipoAdempimento == Adempimento::StipulaUnicaSoluzione ||
         d.tipoAdempimento == Adempimento::StipulaPrimaAnnualita) &&
        CalcolaGiorniRitardo(d.scadenza, d.pagamento).giorni > 0) {
        // The tax without the option on the properties it covers; the pratica's flags stay.
        OpzioniCalcolo o;
        o.tassi = &tassi_;
        o.concediSconto = !d.cedolareTotale;
        o.sospendiCedolareImmobiliIdonei = true;
        o.ScegliAnnualita = [](Pratica &, int64_t, bool, Fixed &, Fixed &) { return -1; };
        const EsitoCalcolo esito = CalcolaTributiAdempimento(p_, o);
        errore = esito.errore;
        const int64_t id = cr.value(QStringLiteral("IDUNICO")).toInt();
        for (const ScritturaCampo &s : esito.scritture)
            if (s.tabella == ScritturaCampo::Tabella::Cronologia && s.idunico == id &&
                s.campo == QLatin1String("IMPORTOTRIBUTO1"))
                d.impostaSenzaCedolare = s.valore.toDouble();
    }
    const RisultatoRavvedimento r = CalcolaRavvedimento(d, sanzioni_, tassi_);
    avviso_ = errore.isEmpty() ? r.avviso : errore;

    auto importo = [](double x) { return Value(Fixed::fromDouble(x, 2)); };
    auto testo = [](const QString &t) { return t.isEmpty() ? Value() : Value(t); };
    if (errore.isEmpty()) {
        scrivi(QStringLiteral("RAVVOPESANZIONI"), importo(r.sanzioni));
        scrivi(QStringLiteral("DESCSANZIONI"), testo(r.descSanzioni));
    }
    scrivi(QStringLiteral("RAVVOPEINTERESSI"), importo(r.interessi));
    scrivi(QStringLiteral("DESCINTERESSI"), testo(r.descInteressi));
    scrivi(QStringLiteral("RAVVOPESANZIONIBOLLO"), importo(r.sanzioniBollo));
    scrivi(QStringLiteral("DESCSANZIONIBOLLO"), testo(r.descSanzioniBollo));
    scrivi(QStringLiteral("RAVVOPEINTERESSIBOLLO"), importo(r.interessiBollo));
    scrivi(QStringLiteral("DESCINTERESSIBOLLO"), testo(r.descInteressiBollo));
    cr.checkBrowseMode();
    if (ricalcolato)
        ricalcolato();
}

void RavvedimentoOperoso::ImpostaManuale(bool manuale)
{
    if (manuale == manuale_)
        return;
    manuale_ = manuale;
    if (!manuale) {
        Ricalcola();
        return;
    }
    // Every amount may now be typed: none of the four texts tells how a figure was obtained.
    for (const char *campo : {"DESCSANZIONI", "DESCINTERESSI", "DESCSANZIONIBOLLO", "DESCINTERESSIBOLLO"})
        scrivi(QString::fromLatin1(campo), Value(kValoreUtente));
    avviso_.clear();
    if (ricalcolato)
        ricalcolato();
}

bool RavvedimentoOperoso::Conferma()
{
    if (richiestaScadenza_) {
        if (!p_.ClientDataSetCRONOLOGIA.value(kScadenza).toDate().isValid()) {
            MostraInformazione(QStringLiteral("E necessario inserire la data di scadenza dell'adempimento"));
            return false;
        }
    } else if (!manuale_) {
        Ricalcola();
    }
    PostSeInModifica(p_.ClientDataSetCRONOLOGIA);
    return true;
}

namespace
{
FinestraRavvedimento &finestraInstallata()
{
    static FinestraRavvedimento f;
    return f;
}
} // namespace

void InstallaFinestraRavvedimento(FinestraRavvedimento finestra)
{
    finestraInstallata() = std::move(finestra);
}

bool CalcolaRavvedimentoOperoso(Pratica &pratica, bool richiestaScadenza)
{
    const FinestraRavvedimento &f = finestraInstallata();
    if (!f)
        return false;
    f(pratica, richiestaScadenza);
    return true;
}

} // namespace qv
