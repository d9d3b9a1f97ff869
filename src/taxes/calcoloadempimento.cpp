#include "taxes/calcoloadempimento.h"

#include "platform/errore.h"
#include "platform/date.h"
#include "store/interrogazionipratica.h"
#include "store/listecampi.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"
#include "taxes/categoriecatastali.h"
#include "taxes/sceltaannualita.h"
#include "taxes/tassilegali.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv
{

namespace
{

using Tabella = ScritturaCampo::Tabella;
using A = Adempimento;
using F = FamigliaAdempimento;
using T = Contratto;

// Amounts of the rules.
constexpr double kMinimoImposta = 67;
constexpr double kTassaFissa = 200;
constexpr double kTassaFissaFino2013 = 168;
constexpr double kBolloFoglio = 16;
constexpr int kPagineFoglio = 4;
constexpr double kDirittoPrimaPagina = 4.96; // shown as 3.72 + 1.24
constexpr double kDirittoPagina = 0.62;
constexpr double kAliquotaRisoluzione = 0.5;
constexpr double kAliquotaGaranzia = 0.5;

const QString kMensile = QStringLiteral("MENSILE");
const QString kAnnuale = QStringLiteral("ANNUALE");
const QString kComodato = QStringLiteral("COMODATO D'USO GRATUITO");

QString N(double x)
{
    return FormattaImporto(Fixed::fromDouble(x, 2));
}

double W(double x)
{
    return Arrotonda(x, 0);
}

Value importo(double x)
{
    return Value(Fixed::fromDouble(x, 2));
}

// A date moved by whole years, or date(Y, M, D): 29 February in another year becomes the 28th.
QDate dataAnno(int anno, int mese, int giorno)
{
    QDate d(anno, mese, giorno);
    return d.isValid() ? d : QDate(anno, mese, giorno - 1);
}

bool normalmenteUguali(const Value &a, const Value &b)
{
    // An emptied text and a null are the same for the forms and the filings.
    auto vuoto = [](const Value &v) { return v.isNull() || (v.isString() && v.toString().isEmpty()); };
    if (vuoto(a) || vuoto(b))
        return vuoto(a) && vuoto(b);
    if (a.isFixed() || b.isFixed())
        return a.toFixed(2) == b.toFixed(2);
    return a == b;
}

// A pratica the computation cannot work on; the message says what to fill in.
class ErroreCalcolo : public Errore
{
public:
    using Errore::Errore;
};

// One run of the computation: reads through the datasets, keeps its own writes in overlays so
// that later stages see the values earlier ones worked out.
class Calcolo
{
public:
    Calcolo(Pratica &p, const OpzioniCalcolo &o)
        : p_(p), o_(o), dati_(p.ClientDataSetDATI), cron_(p.ClientDataSetCRONOLOGIA)
    {
    }

    std::vector<ScritturaCampo> esegui();
    // The lessors' and properties' shares alone (stage 1), also without a fulfilment.
    std::vector<ScritturaCampo> eseguiQuote()
    {
        quoteLocatori();
        return soloDiverse();
    }

private:
    std::vector<ScritturaCampo> soloDiverse() const;
    // --- reads and writes ---
    Value d(const QString &campo) const
    {
        auto it = overlayDati_.find(campo);
        return it != overlayDati_.end() ? *it : dati_.value(campo);
    }
    Value c(const QString &campo) const
    {
        auto it = overlayCron_.find(campo);
        return it != overlayCron_.end() ? *it : cron_.value(campo);
    }
    double cf(const QString &campo) const { return c(campo).toDouble(); }
    void setC(const QString &campo, const Value &v)
    {
        overlayCron_[campo] = v;
        scrivi(Tabella::Cronologia, id_, campo, v);
    }
    void setD(const QString &campo, const Value &v)
    {
        overlayDati_[campo] = v;
        scrivi(Tabella::Dati, 0, campo, v);
    }
    void scrivi(Tabella t, int64_t id, const QString &campo, const Value &v)
    {
        for (ScritturaCampo &s : scritture_)
            if (s.tabella == t && s.idunico == id && s.campo == campo) {
                s.valore = v;
                return;
            }
        scritture_.push_back({t, id, campo, v});
    }
    std::unique_ptr<ClientDataSet> cloneCronologia()
    {
        auto cl = cron_.clone();
        cl->setIndexFieldNames(QStringLiteral("DATAADEMPIMENTO;IDUNICO"));
        return cl;
    }

    // --- stages ---
    void quoteLocatori();
    double aliquota();
    void basiCanone();
    void regolaFamiglia();
    void bolloEDiritti();
    void quotaCedolare();
    void minimoRegistrazione();
    void garanzia();
    void esenzioneEOneriAggiuntivi();
    void descrizioniCodici();
    void periodoPrecedente();
    void prossimaScadenza();

    double sconto(double imposta, bool conEccezioni);
    void testoSconto(double imposta, double sconto);
    double canonePeriodicoAdempimento();
    double canoneVigenteAdempimento();
    void periodo(QDate &inizio, QDate &fine, int64_t id)
    {
        PeriodoContrattualeAdempimento(inizio, fine, p_, id);
    }
    double canoneAdempimentoProroga();
    void richiediDateContratto();
    // The contract's registration: its one-off payment or its first yearly one.
    bool registrazione() const { return k_ == A::StipulaUnicaSoluzione || k_ == A::StipulaPrimaAnnualita; }
    bool prorogaUnicaOPrima() const
    {
        return k_ == A::ProrogaUnicaSoluzione || k_ == A::ProrogaPrimaAnnualita;
    }

    Pratica &p_;
    const OpzioniCalcolo &o_;
    ClientDataSet &dati_;
    ClientDataSet &cron_;
    QHash<QString, Value> overlayDati_, overlayCron_;
    std::vector<ScritturaCampo> scritture_;

    int64_t id_ = 0;
    Adempimento k_ = A::Nessuno; // kind of the current record
    Contratto contratto_ = T::Nessuno;
    int numeroAdempimenti_ = 0;
    bool iva_ = false;
    QString rli_;
    double rendita_ = 0, renditaOpzione_ = 0;
    bool cedolare_ = false; // a lessor opts
    double aliquota_ = 0;
    int anni_ = 0;
    QDate finePeriodo_;
    double canoneAnnuo_ = 0, canoneTotale_ = 0;
    double tassoLegale_ = 0;

public:
    std::optional<GaranziaTerzi> garanzia_;
};

void Calcolo::richiediDateContratto()
{
    const QString calcolo = QStringLiteral("calcolare le imposte");
    if (!d(QStringLiteral("DALGIORNO")).toDate().isValid())
        throw ErroreCalcolo(MessaggioDataMancante(calcolo, TestoDataInizioContratto()));
    if (!d(QStringLiteral("ALGIORNO")).toDate().isValid())
        throw ErroreCalcolo(MessaggioDataMancante(calcolo, TestoDataFineContratto()));
}

std::vector<ScritturaCampo> Calcolo::esegui()
{
    const bool scadenzaCalcolata = d(QStringLiteral("NEXTSCADENZACALC")).toBool();
    if (cron_.isEmpty()) {
        if (scadenzaCalcolata) {
            setD(QStringLiteral("NEXTSCADENZADATE"), Value());
            setD(QStringLiteral("NEXTSCADENZADESC"), Value());
        }
        return scritture_;
    }
    id_ = c(QStringLiteral("IDUNICO")).toInt();
    k_ = AdempimentoDi(c(QStringLiteral("TIPOADEMPIMENTO")).toString());
    contratto_ = ContrattoDi(d(QStringLiteral("TIPOCONTRATTO")).toString());
    numeroAdempimenti_ = cron_.recordCount();
    iva_ = d(QStringLiteral("SOGGETTOIVA")).toBool();
    rli_ = CodiceTipologiaRLI(p_);
    cedolare_ = !o_.sospendiCedolare && EsisteLocatoreConCedolare(p_);

    quoteLocatori();
    aliquota_ = aliquota();
    basiCanone();
    tassoLegale_ = o_.tassi ? o_.tassi->tasso(c(QStringLiteral("DATAADEMPIMENTO")).toDate()) : 0;
    regolaFamiglia();
    bolloEDiritti();
    quotaCedolare();
    minimoRegistrazione();
    garanzia();
    esenzioneEOneriAggiuntivi();
    descrizioniCodici();
    periodoPrecedente();
    if (scadenzaCalcolata)
        prossimaScadenza();
    return soloDiverse();
}

std::vector<ScritturaCampo> Calcolo::soloDiverse() const
{
    // Only what changes is written back, so that showing a page leaves an unchanged pratica unmodified.
    std::vector<ScritturaCampo> diverse;
    for (const ScritturaCampo &s : scritture_) {
        Value attuale;
        if (s.tabella == Tabella::Dati)
            attuale = dati_.value(s.campo);
        else if (s.tabella == Tabella::Cronologia)
            attuale = cron_.value(s.campo);
        else {
            ClientDataSet &ds =
                s.tabella == Tabella::Soggetti ? p_.ClientDataSetSOGGETTI : p_.ClientDataSetIMMOBILI;
            attuale = ds.lookup(QStringLiteral("IDUNICO"), {Value(s.idunico)}, s.campo);
        }
        if (!normalmenteUguali(attuale, s.valore))
            diverse.push_back(s);
    }
    return diverse;
}

// Lessors without a percentage get an equal share; properties get a share list when they have
// none or when it names a party that is no longer a lessor; then the cadastral income is summed.
void Calcolo::quoteLocatori()
{
    struct Locatore {
        int64_t id;
        double percentuale;
        bool opzione;
    };
    std::vector<Locatore> locatori;
    {
        auto sogg = p_.ClientDataSetSOGGETTI.clone(true);
        sogg->cancelRange();
        sogg->clearFilter();
        std::vector<std::pair<int64_t, std::pair<double, bool>>> righe;
        for (sogg->first(); !sogg->eof(); sogg->next())
            if (sogg->value(QStringLiteral("TIPO")).toInt() == 1)
                righe.push_back({sogg->value(QStringLiteral("IDUNICO")).toInt(),
                                 {sogg->value(QStringLiteral("PERCPOSSESSO")).toDouble(),
                                  sogg->value(QStringLiteral("OPZIONECEDOLARE")).toBool()}});
        for (const auto &[id, r] : righe) {
            double perc = r.first;
            if (perc == 0) {
                const Fixed parte = Fixed::fromDouble(100.0 / double(righe.size()), 2);
                scrivi(Tabella::Soggetti, id, QStringLiteral("PERCPOSSESSO"), Value(parte));
                perc = parte.toDouble();
            }
            locatori.push_back({id, perc, r.second && !o_.sospendiCedolare});
        }
    }
    if (locatori.empty())
        return;

    auto imm = p_.ClientDataSetIMMOBILI.clone(true);
    imm->cancelRange();
    imm->clearFilter();
    for (imm->first(); !imm->eof(); imm->next()) {
        const int64_t id = imm->value(QStringLiteral("IDUNICO")).toInt();
        QString quote = imm->value(QStringLiteral("QUOTE")).toString();
        for (const RigaQuota &riga : ScomponiQuote(quote)) {
            if (std::none_of(locatori.begin(), locatori.end(),
                             [&](const Locatore &l) { return riga.id == l.id; })) {
                quote.clear();
                break;
            }
        }
        if (quote.isEmpty()) {
            QList<QuotaLocatore> righe;
            for (const Locatore &l : locatori)
                righe << QuotaLocatore{l.id, l.percentuale};
            quote = ComponiQuote(righe);
            scrivi(Tabella::Immobili, id, QStringLiteral("QUOTE"), Value(quote));
            scrivi(Tabella::Immobili, id, QStringLiteral("QUOTETESTO"),
                   o_.FormattaQuotePossesso ? Value(o_.FormattaQuotePossesso(p_, quote)) : Value());
        }
        const double rendita = imm->value(QStringLiteral("RENDITA")).toDouble();
        const bool opzioneImmobile =
            !o_.sospendiCedolare && imm->value(QStringLiteral("OPZIONECEDOLARE")).toBool() &&
            !(o_.sospendiCedolareImmobiliIdonei &&
              ImmobileIdoneoCedolare(imm->value(QStringLiteral("CATEGORIA")).toString()));
        for (const Locatore &l : locatori) {
            const double quota = GiveMeQuotaImmobile(quote, l.id);
            if (quota <= 0)
                continue;
            rendita_ += rendita * quota / 100;
            if (opzioneImmobile && l.opzione)
                renditaOpzione_ += rendita * quota / 100;
        }
    }
}

double Calcolo::aliquota()
{
    return AliquotaImpostaRegistro(p_);
}

void Calcolo::basiCanone()
{
    const QDate dal = d(QStringLiteral("DALGIORNO")).toDate(), al = d(QStringLiteral("ALGIORNO")).toDate();
    const QString tipoCanone = d(QStringLiteral("TIPOCANONE")).toString();
    const double canone = d(QStringLiteral("CANONE")).toDouble();
    const QDate fineProroga = c(QStringLiteral("DATAFINEPROROGA")).toDate();

    // The rent bases of the rent families need the contract period; a yearly rent of a yearly
    // payment is the only base that does without it.
    const bool serveCanone = SulCanone(k_);
    const bool annuoSenzaDate = tipoCanone == kAnnuale && FamigliaTipoAdempimento(k_) != F::UnicaSoluzione;
    if (serveCanone && !annuoSenzaDate)
        richiediDateContratto();

    anni_ = dal.isValid() && al.isValid() ? AnniTraDate(dal, al) : 0;
    if (k_ == A::ProrogaUnicaSoluzione) {
        // A prorogation in one payment pays for its own years, not for those of the period it follows.
        QDate fineSeguita = al;
        int anniSeguiti = anni_;
        if (numeroAdempimenti_ > 1) {
            QDate inizio, fine;
            periodo(inizio, fine, id_);
            finePeriodo_ = fine;
            if (fine.isValid())
                fineSeguita = fine;
            if (inizio.isValid() && fine.isValid())
                anniSeguiti = AnniTraDate(inizio, fine);
        }
        if (fineProroga.isValid() && fineSeguita.isValid() && fineProroga > fineSeguita)
            anni_ = AnniTraDate(fineSeguita.addDays(1), fineProroga);
        else
            anni_ = AnniRinnovo(contratto_) > 1 ? AnniRinnovo(contratto_) : anniSeguiti;
    }

    if (d(QStringLiteral("RLICASIPARTICOLARI")).toString() == QLatin1String("1") ||
        d(QStringLiteral("RLICASIPARTICOLARI")).toString() == QLatin1String("3")) {
        if (FamigliaTipoAdempimento(k_) == F::AnnualitaSuccessiva &&
            c(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt() == 0) {
            Fixed annuo, totale;
            int annualita =
                AnnualitaCanoneVariabile(p_, id_, k_ == A::StipulaAnnualitaSuccessive, annuo, totale);
            if (annualita < 0) {
                // An annuity chosen on an earlier run is read again rather than asked again.
                const int memorizzata = int(c(QStringLiteral("ANNUALITACANONEVARIABILE")).toInt());
                if (memorizzata >= 2)
                    CanoneAnnualitaVariabile(p_, id_, k_ == A::StipulaAnnualitaSuccessive, memorizzata, annuo,
                                             totale);
                else {
                    auto scegli = o_.ScegliAnnualita ? o_.ScegliAnnualita : ScegliAnnualitaCanoneVariabile;
                    annualita = scegli(p_, id_, k_ == A::StipulaAnnualitaSuccessive, annuo, totale);
                    setC(QStringLiteral("ANNUALITACANONEVARIABILE"),
                         annualita < 1 ? Value() : Value(annualita));
                }
                canoneAnnuo_ = annuo.toDouble();
                canoneTotale_ = totale.toDouble();
                return;
            }
            if (annuo.units != 0) {
                canoneAnnuo_ = annuo.toDouble();
                canoneTotale_ = totale.toDouble();
                return;
            }
        }
    }

    if (tipoCanone == kAnnuale) {
        canoneTotale_ = canone * anni_;
        canoneAnnuo_ = canone;
    } else if (tipoCanone == kMensile) {
        int mesi = dal.isValid() && al.isValid() ? MesiTraDate(dal, al) : 0;
        if (k_ == A::ProrogaUnicaSoluzione)
            mesi = fineProroga.isValid()
                       ? MesiTraDate(finePeriodo_.isValid() ? finePeriodo_ : al, fineProroga)
                       : anni_ * 12;
        canoneTotale_ = canone * mesi;
        canoneAnnuo_ = canone * 12;
    } else {
        canoneTotale_ = canone;
        canoneAnnuo_ = anni_ < 1 ? canoneTotale_ : canoneTotale_ / anni_;
    }
}

double Calcolo::sconto(double imposta, bool conEccezioni)
{
    if (conEccezioni) {
        const QString tipo = d(QStringLiteral("TIPOCONTRATTO")).toString();
        if (!o_.concediSconto || contratto_ == T::FondoRustico ||
            tipo.contains(QStringLiteral("AFFITTO DI TERRENI")) || anni_ <= 1)
            return 0;
    }
    return tassoLegale_ * 0.5 * anni_ * imposta / 100;
}

void Calcolo::testoSconto(double imposta, double sconto)
{
    if (sconto <= 0)
        setC(QStringLiteral("DESCIMPORTOTRIBUTO1SCONTO"), Value());
    else
        setC(QStringLiteral("DESCIMPORTOTRIBUTO1SCONTO"),
             QStringLiteral("€ ") + N(imposta) + QStringLiteral(" x (1/2 x ") + N(tassoLegale_) +
                 QStringLiteral("%) x ") + QString::number(anni_) + QStringLiteral(" anni |") + N(sconto));
}

double Calcolo::canoneAdempimentoProroga()
{
    if (cedolare_)
        return d(QStringLiteral("TIPOCANONE")).toString() == kMensile ? canoneAnnuo_ / 12 : canoneAnnuo_;
    return canonePeriodicoAdempimento();
}

double Calcolo::canonePeriodicoAdempimento()
{
    const QString tipoCanone = d(QStringLiteral("TIPOCANONE")).toString();
    const double imponibile = cf(QStringLiteral("IMPONIBILE"));
    const double canone = cf(QStringLiteral("CANONEADEMPIMENTO"));
    const QDate al = d(QStringLiteral("ALGIORNO")).toDate();
    const QDate fineProroga = c(QStringLiteral("DATAFINEPROROGA")).toDate();
    const bool prorogaUnica = k_ == A::ProrogaUnicaSoluzione;
    QDate finePrecedente;
    if (prorogaUnica && numeroAdempimenti_ > 1) {
        QDate inizio;
        periodo(inizio, finePrecedente, id_);
    }
    const QDate daFine = finePrecedente.isValid() ? finePrecedente : al;
    auto mesi = [&] {
        return daFine.isValid() && fineProroga.isValid() ? std::max(1, MesiTraDate(daFine, fineProroga)) : 12;
    };
    if (tipoCanone == kAnnuale) {
        if (!prorogaUnica)
            return imponibile;
        int n = -1;
        if (finePrecedente.isValid() && fineProroga.isValid() && fineProroga > finePrecedente)
            n = AnniTraDate(finePrecedente, fineProroga);
        else if (al.isValid() && fineProroga.isValid() && fineProroga > al)
            n = AnniTraDate(al, fineProroga);
        if (n == 0)
            n = -1;
        return n == -1 ? canone : imponibile / n;
    }
    if (tipoCanone == kMensile) {
        const int m = mesi();
        if (!prorogaUnica)
            return m < 12 ? imponibile / m : imponibile / 12;
        if (numeroAdempimenti_ > 1)
            return imponibile / m;
        int y = AnniRinnovo(contratto_);
        if (y == 0)
            y = daFine.isValid() && fineProroga.isValid() ? AnniTraDate(daFine, fineProroga) : 1;
        return imponibile / std::max(1, y) / 12; // a prorogation shorter than a year counts as one
    }
    return imponibile;
}

double Calcolo::canoneVigenteAdempimento()
{
    double risultato = d(QStringLiteral("CANONE")).toDouble();
    if (numeroAdempimenti_ <= 1)
        return risultato;
    const QDate data = c(QStringLiteral("DATAADEMPIMENTO")).toDate();
    auto cl = cloneCronologia();
    for (cl->last(); !cl->bof() && cl->recordCount() > 0; cl->prior()) {
        const QString tipo = cl->value(QStringLiteral("TIPOADEMPIMENTO")).toString();
        if (cl->value(QStringLiteral("IDUNICO")).toInt() == id_ || !IsCanoneVigente(AdempimentoDi(tipo)))
            continue;
        if (compareValues(cl->value(QStringLiteral("DATAADEMPIMENTO")), Value(data)) > 0)
            continue;
        return cl->value(QStringLiteral("CANONEADEMPIMENTO")).toDouble();
    }
    return risultato;
}

void Calcolo::regolaFamiglia()
{
    const QString kDesc1 = QStringLiteral("DESCIMPORTOTRIBUTO1");
    const QString kSconto = QStringLiteral("DESCIMPORTOTRIBUTO1SCONTO");
    const QString kImp = QStringLiteral("IMPONIBILE");
    const QString kCod1 = QStringLiteral("CODICETRIBUTO1");
    const QString kImporto1 = QStringLiteral("IMPORTOTRIBUTO1");
    const QString kCanoneAd = QStringLiteral("CANONEADEMPIMENTO");
    const bool comodato = contratto_ == T::Comodato;
    const bool abitativoIva = contratto_ >= T::Abitativo && contratto_ <= T::AbitativoStudenti && iva_;
    const QString formula = QStringLiteral("€ %1 x %2% |%3");
    double imposta = 0;
    auto importoFisso = [&](const QString &testo, double t) {
        imposta = t;
        setC(kDesc1, testo + N(t));
    };
    const QString tassaFissa = QStringLiteral("Tassa fissa |"),
                  minimo = QStringLiteral("Minimo di imposta |");
    // A loan for use registers for the fixed tax; its prorogations pay nothing.
    auto regolaComodato = [&] {
        if (!comodato)
            return;
        if (prorogaUnicaOPrima()) {
            imposta = 0;
            setC(kDesc1, Value());
        } else {
            const QDate reg = d(QStringLiteral("DATAREGISTRAZIONE")).toDate();
            importoFisso(tassaFissa,
                         reg.isValid() && reg <= QDate(2013, 12, 31) ? kTassaFissaFino2013 : kTassaFissa);
            setC(kCod1, QStringLiteral("109T"));
        }
    };
    switch (FamigliaTipoAdempimento(k_)) {
    case F::UnicaSoluzione: {
        if (k_ == A::StipulaUnicaSoluzione || cf(kImp) == 0)
            setC(kImp, importo(canoneTotale_));
        const double imp = cf(kImp);
        imposta = imp * aliquota_ / 100;
        const double sc = sconto(imposta, true);
        setC(kCod1, CodiceTributoAdempimento(k_, {}));
        setC(kDesc1, formula.arg(N(imp), N(aliquota_), N(W(imposta))));
        testoSconto(imposta, sc);
        imposta -= sc;
        if (k_ == A::ProrogaUnicaSoluzione && imposta < kMinimoImposta)
            imposta = kMinimoImposta;
        regolaComodato();
        // Residential leases subject to VAT pay the fixed tax whichever residential type they are.
        if (d(QStringLiteral("IMPGIOVANILE")).toBool() || abitativoIva || contratto_ == T::TerreniParcheggio)
            importoFisso(tassaFissa, kMinimoImposta);
        setC(kImporto1, importo(W(imposta)));
        setC(kCanoneAd, importo(k_ == A::StipulaUnicaSoluzione ? d(QStringLiteral("CANONE")).toDouble()
                                                               : canoneAdempimentoProroga()));
        break;
    }
    case F::PrimaAnnualita: {
        if (k_ == A::StipulaPrimaAnnualita || cf(kImp) == 0)
            setC(kImp, importo(canoneAnnuo_));
        const double imp = cf(kImp);
        imposta = imp * aliquota_ / 100;
        setC(kCod1, CodiceTributoAdempimento(k_, {}));
        setC(kDesc1, formula.arg(N(imp), N(aliquota_), N(imposta)));
        setC(kSconto, Value());
        if (k_ == A::ProrogaPrimaAnnualita && imposta < kMinimoImposta)
            importoFisso(minimo, kMinimoImposta);
        regolaComodato();
        if (abitativoIva)
            importoFisso(tassaFissa, kMinimoImposta);
        setC(kImporto1, importo(W(imposta)));
        setC(kCanoneAd, importo(k_ == A::StipulaPrimaAnnualita ? d(QStringLiteral("CANONE")).toDouble()
                                                               : canoneAdempimentoProroga()));
        break;
    }
    case F::AnnualitaSuccessiva: {
        const QString casi = d(QStringLiteral("RLICASIPARTICOLARI")).toString();
        const bool variabili = (casi == QLatin1String("1") || casi == QLatin1String("3")) &&
                               c(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt() == 0;
        if (cf(kImp) == 0 || variabili) {
            const double canoneAd = cf(kCanoneAd);
            if (canoneAd != 0 && d(QStringLiteral("TIPOCANONE")).toString() == kMensile && !variabili)
                setC(kImp, importo(canoneAd * 12));
            else
                setC(kImp, importo(canoneAnnuo_));
        }
        const double imp = cf(kImp);
        imposta = imp * aliquota_ / 100;
        setC(kCod1, CodiceTributoAdempimento(k_, {}));
        setC(kDesc1, comodato ? Value() : Value(formula.arg(N(imp), N(aliquota_), N(imposta))));
        setC(kSconto, Value());
        // A lease subject to VAT pays the fixed tax for the deed (art. 40 DPR 131/1986), not for
        // each year: a later yearly payment owes nothing.
        if (abitativoIva) {
            imposta = 0;
            setC(kDesc1, Value());
        }
        setC(kImporto1, importo(W(imposta)));
        setC(kCanoneAd, importo(canoneAdempimentoProroga()));
        break;
    }
    case F::Cessione:
        if (k_ == A::CessioneSenzaCorrispettivo) {
            importoFisso(minimo, kMinimoImposta);
            setC(kImp, importo(0));
        } else
            imposta = cf(kImp) * aliquota_ / 100;
        setC(kSconto, Value());
        setC(kCod1, CodiceTributoAdempimento(k_, {}));
        imposta = std::max(imposta, kMinimoImposta);
        setC(kImporto1, importo(c(QStringLiteral("SUBENTROLEGGE")).toBool() ? 0 : W(imposta)));
        setC(kCanoneAd, importo(0));
        break;
    case F::Risoluzione:
        if (k_ == A::Risoluzione) {
            setC(kImp, importo(0));
            importoFisso(minimo, kMinimoImposta);
        } else {
            const double imp = cf(kImp);
            imposta = imp * kAliquotaRisoluzione / 100;
            setC(kDesc1, formula.arg(N(imp), N(kAliquotaRisoluzione), N(imposta)));
        }
        if (imposta < kMinimoImposta)
            importoFisso(minimo, kMinimoImposta);
        setC(kSconto, Value());
        setC(kCod1, CodiceTributoAdempimento(k_, {}));
        setC(kImporto1, importo(W(imposta)));
        setC(kCanoneAd, importo(0));
        break;
    case F::Subentro:
        setC(kImp, importo(0));
        break;
    case F::Rinegoziazione: {
        if (cf(QStringLiteral("CANONEPRECEDENTE")) == 0) {
            const double precedente = canoneVigenteAdempimento();
            setC(QStringLiteral("CANONEPRECEDENTE"), importo(precedente));
            if (cf(kCanoneAd) == 0)
                setC(kCanoneAd, importo(precedente));
            const bool mensile = d(QStringLiteral("TIPOCANONE")).toString() == kMensile;
            setC(kImp, importo(mensile ? precedente * 12 : precedente));
            setC(QStringLiteral("IMPONIBILEPRECEDENTE"), c(kImp));
        }
        const bool aumento = cf(QStringLiteral("CANONEPRECEDENTE")) < cf(kCanoneAd);
        const bool terreni = rli_.startsWith(QLatin1Char('T'));
        if (!aumento)
            imposta = terreni ? kMinimoImposta : 0;
        else if (rli_ == QLatin1String("L3") || rli_ == QLatin1String("T2") || rli_ == QLatin1String("T4"))
            imposta = kMinimoImposta;
        else
            imposta = cf(kImp) * aliquota_ / 100;
        setC(kImporto1, importo(W(imposta)));
        break;
    }
    case F::Conguaglio:
    case F::Nessuna: // texts outside the list
        break;       // no rule of their own
    }
}

void Calcolo::bolloEDiritti()
{
    const QString kBollo = QStringLiteral("IMPOSTABOLLO");
    const QString kCod2 = QStringLiteral("CODICETRIBUTO2");
    const QString kImporto2 = QStringLiteral("IMPORTOTRIBUTO2");
    if (!registrazione() && k_ != A::Rinegoziazione) {
        setC(kBollo, importo(0));
        setC(kCod2, Value());
        setC(kImporto2, importo(0));
        return;
    }
    double bollo = 0;
    auto fogliDi = [](int64_t pagine) {
        return pagine / kPagineFoglio + (pagine % kPagineFoglio > 0 ? 1 : 0);
    };
    auto testoFogli = [](int64_t fogli) {
        return QString::number(fogli) + (fogli == 1 ? QStringLiteral(" foglio ") : QStringLiteral(" fogli "));
    };
    if (!d(QStringLiteral("ESENTEBOLLO")).toBool()) {
        if (k_ == A::Rinegoziazione) {
            if (cf(QStringLiteral("CANONEPRECEDENTE")) < cf(QStringLiteral("CANONEADEMPIMENTO"))) {
                const int64_t fogli =
                    std::max<int64_t>(1, fogliDi(c(QStringLiteral("NUMEROPAGINERINEGOZIAZIONE")).toInt()));
                const int64_t copie = c(QStringLiteral("NUMEROCOPIERINEGOZIAZIONE")).toInt();
                bollo = double(copie * fogli) * kBolloFoglio;
                setC(QStringLiteral("DESCIMPORTOBOLLO"),
                     testoFogli(fogli) + QStringLiteral("x € 16,00 x ") + QString::number(copie) +
                         QStringLiteral(" copie dell'atto di rinegoziazione"));
            }
        } else {
            const int64_t fogli = fogliDi(d(QStringLiteral("NUMEROPAGINECONTRATTO")).toInt());
            const int64_t copie = d(QStringLiteral("NUMEROCOPIECONTRATTO")).toInt();
            bollo = double(copie * fogli) * kBolloFoglio;
            setC(QStringLiteral("DESCIMPORTOBOLLO"), testoFogli(fogli) + QStringLiteral("x € 16,00 x ") +
                                                         QString::number(copie) +
                                                         QStringLiteral(" copie del contratto "));
        }
    }
    const Value calc = c(QStringLiteral("CALCTRIBSPEC"));
    if (calc.isNull() || calc.toBool()) {
        const int64_t rilasciate = d(QStringLiteral("NUMEROCOPIERILASCIATE")).toInt();
        if (rilasciate < 1) {
            setC(kCod2, Value());
            setC(kImporto2, importo(0));
        } else {
            // A released copy has its first page even when no page count was typed.
            const int64_t pagine = std::max<int64_t>(1, d(QStringLiteral("NUMEROPAGINECONTRATTO")).toInt());
            setC(kCod2, QStringLiteral("964T"));
            setC(kImporto2, importo((double(pagine - 1) * kDirittoPagina + kDirittoPrimaPagina) *
                                    double(rilasciate - 1)));
            setC(QStringLiteral("DESCIMPORTOTRIBUTO2"),
                 QStringLiteral("(€ 3,72 + € 1,24 + € 0,62 x ") + QString::number(pagine - 1) +
                     QStringLiteral(") x n° ") + QString::number(rilasciate - 1) +
                     (rilasciate == 2 ? QStringLiteral(" copia agg. rilasciata")
                                      : QStringLiteral(" copie agg. rilasciate")));
        }
    } else
        setC(QStringLiteral("DESCIMPORTOTRIBUTO2"), QStringLiteral("Valore inserito dall'utente"));
    setC(kBollo, importo(bollo));
}

void Calcolo::quotaCedolare()
{
    const bool avvia = renditaOpzione_ > 0 || (rendita_ == 0 && renditaOpzione_ == 0 && cedolare_);
    if (!avvia || FamigliaTipoAdempimento(k_) == F::Cessione || contratto_ == T::Comodato)
        return;
    if (renditaOpzione_ == rendita_) {
        setC(QStringLiteral("IMPONIBILE"), importo(0));
        setC(QStringLiteral("CODICETRIBUTO1"), Value());
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(0));
        setC(QStringLiteral("IMPOSTABOLLO"), importo(0));
        setC(QStringLiteral("DESCIMPORTOTRIBUTO1SCONTO"), Value());
        return;
    }
    // A partial option scales the rent bases of the rent families only: terminations, take-overs,
    // adjustments and renegotiations keep the amount of their own rule.
    if (!SulCanone(k_))
        return;
    const double quota = (rendita_ - renditaOpzione_) / rendita_;
    // A formula of the family rule is rewritten on the share of the rent actually taxed; a fixed
    // tax's text is left as it is.
    const bool formula = c(QStringLiteral("DESCIMPORTOTRIBUTO1")).toString().startsWith(QStringLiteral("€ "));
    auto testo = [&](double imposta) {
        if (formula)
            setC(QStringLiteral("DESCIMPORTOTRIBUTO1"),
                 QStringLiteral("€ %1 x %2% |%3")
                     .arg(N(cf(QStringLiteral("IMPONIBILE"))), N(aliquota_), N(imposta)));
    };
    if (FamigliaTipoAdempimento(k_) != F::UnicaSoluzione) {
        setC(QStringLiteral("IMPONIBILE"), importo(canoneAnnuo_ * quota));
        const double imposta = canoneAnnuo_ * aliquota_ / 100 * quota;
        testo(imposta);
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(W(imposta)));
    } else {
        setC(QStringLiteral("IMPONIBILE"), importo(canoneTotale_ * quota));
        const double imposta = cf(QStringLiteral("IMPONIBILE")) * aliquota_ / 100;
        const double sc = sconto(imposta, false);
        testo(W(imposta));
        testoSconto(imposta, sc);
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(W(imposta - sc)));
    }
    if (prorogaUnicaOPrima() && cf(QStringLiteral("IMPORTOTRIBUTO1")) < kMinimoImposta) {
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(kMinimoImposta));
        setC(QStringLiteral("DESCIMPORTOTRIBUTO1"),
             QStringLiteral("Minimo di imposta |") + N(kMinimoImposta));
    }
}

void Calcolo::minimoRegistrazione()
{
    if (!registrazione())
        return;
    const double t = cf(QStringLiteral("IMPORTOTRIBUTO1"));
    const bool minimo = (t > 0 && t < kMinimoImposta) ||
                        (contratto_ == T::NonAbitativo && t == 0 && renditaOpzione_ != rendita_) ||
                        (contratto_ == T::Autorimessa && t == 0) || (contratto_ == T::FondoRustico && t == 0);
    if (!minimo)
        return;
    if (!d(QStringLiteral("DEPOSITOTERZI")).toBool())
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(kMinimoImposta));
    setC(QStringLiteral("DESCIMPORTOTRIBUTO1"), QStringLiteral("Minimo di imposta |") + N(kMinimoImposta));
}

void Calcolo::garanzia()
{
    if (!registrazione() || !d(QStringLiteral("DEPOSITOTERZI")).toBool())
        return;
    DatiGaranziaTerzi g;
    g.deposito = d(QStringLiteral("IMPORTODEPOSITO")).toDouble();
    g.imposta = cf(QStringLiteral("IMPORTOTRIBUTO1"));
    g.rendita = rendita_;
    g.renditaOpzione = renditaOpzione_;
    g.tipoGaranzia = d(QStringLiteral("TIPOGARANZIA")).toString();
    g.soggettaIva = d(QStringLiteral("GARANZIASOGGIVA")).toBool();
    g.cedolareTotale = !o_.sospendiCedolare && CedolareSeccaTotale(p_) &&
                       (!o_.sospendiCedolareImmobiliIdonei || renditaOpzione_ == rendita_);
    g.cedolare = cedolare_;
    g.codiceRli = rli_;
    garanzia_ = CalcolaGaranziaTerzi(g);
    setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(garanzia_->imposta));
}

void Calcolo::esenzioneEOneriAggiuntivi()
{
    if (d(QStringLiteral("ESENTEIMPOSTE")).toBool()) {
        setC(QStringLiteral("CODICETRIBUTO1"), Value());
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(0));
        setC(QStringLiteral("IMPOSTABOLLO"), importo(0));
    }
    // The fixed duties of a penalty clause and of a suspensive condition are due when the
    // contract is registered, not on every later payment; adding them only to the amount this
    // run worked out keeps a repeated computation from adding them again.
    if (!registrazione())
        return;
    if (d(QStringLiteral("CLAUSOLAPENALEVOLONTARIA")).toBool())
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(cf(QStringLiteral("IMPORTOTRIBUTO1")) + kTassaFissa));
    if (d(QStringLiteral("CONDIZIONESOSPENSIVA")).toBool()) {
        setC(QStringLiteral("IMPORTOTRIBUTO1"), importo(kTassaFissa));
        setC(QStringLiteral("DESCIMPORTOTRIBUTO1"),
             QStringLiteral("Condizione sospensiva |") + N(kTassaFissa));
    }
    // A duty that stays due where the flat rate or the exemption took the code away is paid
    // under the registration's own code.
    if (cf(QStringLiteral("IMPORTOTRIBUTO1")) > 0 && c(QStringLiteral("CODICETRIBUTO1")).toString().isEmpty())
        setC(QStringLiteral("CODICETRIBUTO1"),
             CodiceTributoAdempimento(k_, d(QStringLiteral("TIPOCONTRATTO")).toString()));
}

void Calcolo::descrizioniCodici()
{
    static const QHash<QString, QString> descrizioni = {
        {QStringLiteral("107T"), QStringLiteral("IMP. REG. LOCAZIONE FABBRICATI INTERO PERIODO")},
        {QStringLiteral("108T"), QStringLiteral("IMPOSTA DI REGISTRO PER AFFITTO FONDI RUSTICI")},
        {QStringLiteral("109T"), QStringLiteral("IMP. REG. PER ATTI, CONTRATTI VERBALI E DENUNCE")},
        {QStringLiteral("110T"), QStringLiteral("IMP. REG. CESSIONI CONTRATTI DI LOCAZIONE ")},
        {QStringLiteral("112T"), QStringLiteral("IMP. REG. LOCAZIONE FABB. ANNUALITÀ SUCCESSIVE")},
        {QStringLiteral("113T"), QStringLiteral("IMP. REG. RISOLUZIONI CONTRATTI DI LOCAZIONE")},
        {QStringLiteral("114T"), QStringLiteral("IMP. REG. PROROGHE CONTRATTI DI LOCAZIONE")},
        {QStringLiteral("115T"), QStringLiteral("IMP. REG. LOCAZIONE FABBRICATI PRIMA ANNUALITÀ")},
    };
    auto it = descrizioni.find(c(QStringLiteral("CODICETRIBUTO1")).toString());
    if (it != descrizioni.end())
        setC(QStringLiteral("DESCRIZIONETRIBUTO1"), *it);
    if (c(QStringLiteral("CODICETRIBUTO2")).toString() == QLatin1String("964T"))
        setC(QStringLiteral("DESCRIZIONETRIBUTO2"),
             QStringLiteral("DIRITTI PER COPIE RILASCIATE DALL'UFFICIO"));
}

void Calcolo::periodoPrecedente()
{
    if (!prorogaUnicaOPrima() && k_ != A::Rinegoziazione)
        return;
    QDate dal = c(QStringLiteral("DALGIORNOPERIODOPREC")).toDate(),
          al = c(QStringLiteral("ALGIORNOPERIODOPREC")).toDate();
    if (dal.isValid() && al.isValid())
        return;
    QDate inizio, fine;
    periodo(inizio, fine, id_);
    if (!dal.isValid())
        setC(QStringLiteral("DALGIORNOPERIODOPREC"), Value(inizio));
    if (!al.isValid())
        setC(QStringLiteral("ALGIORNOPERIODOPREC"), Value(fine));
}

void Calcolo::prossimaScadenza()
{
    const QString kData = QStringLiteral("NEXTSCADENZADATE"), kDesc = QStringLiteral("NEXTSCADENZADESC");
    const QString proroga = QStringLiteral("PROROGA DEL CONTRATTO");
    const QString annualita = QStringLiteral("VERSAMENTO ANNUALITÀ SUCCESSIVA");
    const QString annualitaProroga = QStringLiteral("VERSAMENTO ANNUALITÀ SUCCESSIVA (PROROGA)");
    auto imposta = [&](const QDate &data, const QString &testo) {
        setD(kData, Value(data));
        setD(kDesc, testo);
    };

    auto cl = cloneCronologia();
    cl->last();
    // A transfer, an adjustment or a take-over leaves the deadline of the registration or
    // prorogation before it.
    Adempimento k = AdempimentoDi(cl->value(QStringLiteral("TIPOADEMPIMENTO")).toString());
    if (InFamiglie(k, {F::Cessione, F::Conguaglio, F::Subentro})) {
        k = A::Nessuno;
        for (cl->prior(); !cl->bof(); cl->prior()) {
            const QString t = cl->value(QStringLiteral("TIPOADEMPIMENTO")).toString();
            if (IsProroga(t) || IsStipula(t)) {
                k = AdempimentoDi(t);
                break;
            }
        }
        if (k == A::Nessuno && cl->recordCount() > 0 && cl->recNo() == 1) {
            const QString t = cl->value(QStringLiteral("TIPOADEMPIMENTO")).toString();
            if (IsProroga(t) || IsStipula(t))
                k = AdempimentoDi(t);
        }
    }
    const int64_t idRecord = cl->value(QStringLiteral("IDUNICO")).toInt();
    const QDate scadenzaDovuta = cl->value(QStringLiteral("RAVVOPEDDISCA")).toDate();
    const QDate fineProroga = cl->value(QStringLiteral("DATAFINEPROROGA")).toDate();
    const QDate stipula = d(QStringLiteral("DATASTIPULA")).toDate();
    const QDate dal = d(QStringLiteral("DALGIORNO")).toDate(), al = d(QStringLiteral("ALGIORNO")).toDate();
    const int rinnovo = AnniRinnovo(contratto_);
    auto tra = [&](const QDate &x, const QDate &a, const QDate &b) {
        return x.isValid() && x >= a && x <= b;
    };
    // A contract without its start counts its years from the signing.
    const QDate inizioAnnualita = dal.isValid() ? dal : stipula;
    auto scadenzaAnnualita = [&](int j) {
        return dataAnno(inizioAnnualita.year() + j - 1, inizioAnnualita.month(), inizioAnnualita.day())
            .addDays(30);
    };

    switch (k) {
    case A::StipulaUnicaSoluzione:
        if (stipula.isValid() && al.isValid())
            imposta(al.addDays(30), proroga);
        break;
    // Each year of the contract is paid within 30 days from its start (art. 17 DPR 131/1986),
    // whenever the contract was signed: the deadline of year j (the first being 1).
    case A::StipulaPrimaAnnualita:
        if (inizioAnnualita.isValid())
            imposta(scadenzaAnnualita(2), annualita);
        break;
    case A::StipulaAnnualitaSuccessive:
        if (inizioAnnualita.isValid() && dal.isValid() && al.isValid()) {
            const int n = AnniTraDate(dal, al);
            for (int i = 0; i <= n - 2; ++i)
                if (tra(scadenzaDovuta, scadenzaAnnualita(n - i - 1), scadenzaAnnualita(n - i))) {
                    if (i == 0)
                        imposta(al.addDays(30), proroga);
                    else
                        imposta(scadenzaAnnualita(n - i + 1), annualita);
                }
        }
        break;
    case A::ProrogaUnicaSoluzione:
        if (al.isValid()) {
            if (fineProroga.isValid())
                imposta(fineProroga.addDays(30), proroga);
            else
                imposta(al.addDays(30).addYears(rinnovo > 0 ? rinnovo : std::max(anni_, 1)), proroga);
        }
        break;
    case A::ProrogaPrimaAnnualita: {
        cl->prior();
        const bool precedenteProroga = cl->recordCount() > 1 && !cl->bof() &&
                                       IsProroga(cl->value(QStringLiteral("TIPOADEMPIMENTO")).toString());
        if (precedenteProroga) {
            QDate inizio, fine;
            periodo(inizio, fine, idRecord);
            if (fine.isValid())
                imposta(fine.addDays(30).addYears(1), annualitaProroga);
        } else if (al.isValid())
            imposta(al.addDays(30).addYears(1), annualitaProroga);
        break;
    }
    case A::ProrogaAnnualitaSuccessive: {
        const int proroghe = NumeroProroghe(p_);
        if (proroghe < 2) {
            if (al.isValid() && rinnovo > 0) {
                const QDate base = al.addDays(30);
                const int Y = base.year(), M = base.month(), D = base.day(), r = rinnovo;
                for (int i = 0; i <= r - 2; ++i)
                    if (tra(scadenzaDovuta, dataAnno(Y + r - i - 2, M, D), dataAnno(Y + r - i - 1, M, D)))
                        imposta(dataAnno(Y + r - i, M, D), i == 0 ? proroga : annualitaProroga);
            }
        } else {
            QDate inizio, fine;
            periodo(inizio, fine, idRecord);
            if (inizio.isValid() && fine.isValid()) {
                const int n = AnniTraDate(inizio, fine);
                const QDate base = inizio.addDays(30);
                const int Y = base.year(), M = base.month(), D = base.day();
                for (int i = 0; i <= n - 2; ++i)
                    if (tra(scadenzaDovuta, dataAnno(Y + n - i - 2, M, D),
                            dataAnno(Y + n - i - 1, M, D).addDays(-1)))
                        imposta(dataAnno(Y + n - i, M, D).addDays(-1), i == 0 ? proroga : annualitaProroga);
            }
        }
        break;
    }
    case A::Rinegoziazione:
        break;
    default:
        setD(kData, Value());
        setD(kDesc, Value());
        break;
    }
}

} // namespace

namespace
{
bool EsisteImmobileStrumentale(Pratica &p)
{
    auto imm = p.ClientDataSetIMMOBILI.clone(true);
    imm->cancelRange();
    imm->clearFilter();
    for (imm->first(); !imm->eof(); imm->next())
        if (ImmobileStrumentale(imm->value(QStringLiteral("CATEGORIA")).toString()))
            return true;
    return false;
}
} // namespace

double AliquotaImpostaRegistro(Pratica &p)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    const bool iva = dati.value(QStringLiteral("SOGGETTOIVA")).toBool();
    const bool tensione = dati.value(QStringLiteral("COMUNETENSIONE")).toBool();
    switch (ContrattoDi(dati.value(QStringLiteral("TIPOCONTRATTO")).toString())) {
    case T::Abitativo:
    case T::AbitativoTransitorio:
    case T::Autorimessa:
        return iva ? 0 : 2;
    case T::NonAbitativo:
        // The lease of a building instrumental by its category by a VAT lessor pays 1 %, as the
        // instrumental type does, subject to VAT or not (Tariffa, parte I, art. 5, lett. a-bis).
        if ((iva || EsisteLocatoreConPIva(p)) && EsisteImmobileStrumentale(p))
            return 1;
        return iva ? 0 : 2;
    case T::AbitativoAgevolato:
    case T::AbitativoStudenti:
        return iva ? 0 : tensione ? 1.4 : 2;
    case T::Turistico:
    case T::Terreni:
        return 2;
    case T::Strumentale:
        return iva || EsisteLocatoreConPIva(p) ? 1 : 2;
    case T::FondoRustico:
        return 0.5;
    default:
        return 0;
    }
}

GaranziaTerzi CalcolaGaranziaTerzi(const DatiGaranziaTerzi &g)
{
    const double T = g.imposta;
    const double D = g.deposito * kAliquotaGaranzia / 100;
    // With no cadastral income known yet the whole guarantee is taxed.
    const double quota = g.rendita != 0 ? (g.rendita - g.renditaOpzione) / g.rendita : 1;
    const double Dp = g.deposito * quota * kAliquotaGaranzia / 100;
    const QString testoD = QStringLiteral("€ ") + N(g.deposito) + QStringLiteral(" x 0,50% ");
    const QString testoDp = g.rendita != 0 ? QStringLiteral("€ ") + N(g.deposito) + QStringLiteral(" x ") +
                                                 N(quota * 100) + QStringLiteral("% x 0,50% ")
                                           : testoD;
    const QString minimo = QStringLiteral("Minimo di imposta");
    GaranziaTerzi r;
    r.imposta = T;
    auto fine = [&](double imposta, const QString &formula) {
        r.tassata = true;
        r.imposta = imposta;
        r.aggiunta = imposta - T;
        r.formula = formula;
    };
    // The duty by itself, at least the fixed tax.
    auto propria = [&](double x, const QString &testo) {
        fine(T + W(std::max(x, kTassaFissa)), x < kTassaFissa ? minimo : testo);
    };
    // The duty added to the registration tax, the sum at least the fixed tax.
    auto sommata = [&](double x, const QString &testo) {
        if (T + x < kTassaFissa)
            fine(kTassaFissa, T > 0 ? minimo + QStringLiteral(" (€ ") + N(kTassaFissa) +
                                          QStringLiteral(" con l'imposta di registro)")
                                    : minimo);
        else
            fine(W(T + x), testo);
    };
    const QString iva = QStringLiteral("Garanzia soggetta a IVA: imposta fissa");
    const QString &c = g.codiceRli;
    const bool l1l2s1 = c == QLatin1String("L1") || c == QLatin1String("L2") || c == QLatin1String("S1");
    if (g.cedolareTotale) {
        if (g.tipoGaranzia == QLatin1String("1"))
            fine(0, QStringLiteral("Fideiussione esente (cedolare secca)"));
        else if (g.tipoGaranzia == QLatin1String("2")) {
            if (g.soggettaIva)
                fine(kTassaFissa, iva);
            else
                fine(W(std::max(D, kTassaFissa)), D < kTassaFissa ? minimo : testoD);
        }
    } else if (l1l2s1 && g.cedolare) {
        if (g.tipoGaranzia == QLatin1String("1"))
            propria(Dp, testoDp);
        else if (g.tipoGaranzia == QLatin1String("2")) {
            if (g.soggettaIva)
                fine(T + kTassaFissa, iva);
            else
                sommata(Dp, testoDp);
        }
    } else if (l1l2s1 || c == QLatin1String("S2") || c == QLatin1String("T1") || c == QLatin1String("T3")) {
        if (g.soggettaIva)
            fine(T + kTassaFissa, iva);
        else
            sommata(D, testoD);
    } else if (c == QLatin1String("T4")) {
        if (g.soggettaIva)
            fine(kTassaFissa + kMinimoImposta, iva);
        else
            sommata(D, testoD);
    } else if (c == QLatin1String("L3") || c == QLatin1String("T2")) {
        if (g.soggettaIva)
            fine(kTassaFissa + kMinimoImposta, iva);
        else
            propria(D, testoD);
    }
    return r;
}

std::vector<ScritturaCampo> CalcolaQuoteLocatori(Pratica &pratica, const OpzioniCalcolo &opzioni)
{
    return Calcolo(pratica, opzioni).eseguiQuote();
}

EsitoCalcolo CalcolaTributiAdempimento(Pratica &pratica, const OpzioniCalcolo &opzioni)
{
    EsitoCalcolo esito;
    try {
        Calcolo calcolo(pratica, opzioni);
        esito.scritture = calcolo.esegui();
        esito.garanzia = calcolo.garanzia_;
    } catch (const ErroreCalcolo &e) {
        esito.errore = e.messaggio();
        esito.scritture.clear();
    }
    return esito;
}

void ApplicaScritture(Pratica &pratica, const std::vector<ScritturaCampo> &scritture)
{
    if (scritture.empty())
        return;
    ClientDataSet &dati = pratica.ClientDataSetDATI;
    const bool datiInModifica = dati.state() == DataSetState::Edit;
    {
        RegoleSospese sospese(pratica);
        Congelamento congelamento(pratica); // also posts the pending edits
        for (auto &pk : pratica.pacchetti())
            if (pk.ds->active())
                pk.ds->checkBrowseMode();
        for (const ScritturaCampo &s : scritture) {
            if (s.tabella == Tabella::Dati) {
                dati.edit();
                dati.setValue(s.campo, s.valore);
                continue;
            }
            ClientDataSet &ds = s.tabella == Tabella::Cronologia ? pratica.ClientDataSetCRONOLOGIA
                                : s.tabella == Tabella::Soggetti ? pratica.ClientDataSetSOGGETTI
                                                                 : pratica.ClientDataSetIMMOBILI;
            auto cl = ds.clone();
            if (!cl->locate(QStringLiteral("IDUNICO"), {Value(s.idunico)}))
                continue; // the record was deleted meanwhile
            cl->edit();
            cl->setValue(s.campo, s.valore);
            cl->post();
        }
        dati.checkBrowseMode();
    }
    if (datiInModifica && dati.active() && !dati.isEmpty())
        dati.edit(); // the general data stay in edit, as the editor shows them
}

void InstallaCalcoloTributi(Pratica &pratica, OpzioniCalcolo opzioni)
{
    pratica.CalcolaAdempimento = [opzioni = std::move(opzioni)](Pratica &p) {
        OpzioniCalcolo o = opzioni;
        TassiLegali tassi;
        if (!o.tassi) {
            QString errore;
            if (!CaricaTassiLegali(tassi, &errore)) {
                MostraErrore(errore);
                return;
            }
            o.tassi = &tassi;
        }
        // The computation reads other fulfilments through clone cursors: pending edits first.
        for (ClientDataSet *ds :
             {&p.ClientDataSetCRONOLOGIA, &p.ClientDataSetSOGGETTI, &p.ClientDataSetIMMOBILI})
            if (ds->active())
                ds->checkBrowseMode();
        const EsitoCalcolo esito = CalcolaTributiAdempimento(p, o);
        if (!esito.errore.isEmpty()) {
            MostraErrore(esito.errore);
            return;
        }
        ApplicaScritture(p, esito.scritture);
    };
}

} // namespace qv
