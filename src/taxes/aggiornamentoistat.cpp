#include "taxes/aggiornamentoistat.h"

#include "platform/clientdataset.h"
#include "platform/date.h"
#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

#include <QDir>

namespace qv
{

namespace
{

const QString kMese = QStringLiteral("AGGIORNAMENTOISTATMESE");
const QString kPercentuale = QStringLiteral("AGGIORNAMENTOISTATPERC");
const QString kVariazione = QStringLiteral("AGGIORNAMENTOISTAT");
const QString kImponibile = QStringLiteral("IMPONIBILE");
const QString kTipo = QStringLiteral("TIPOADEMPIMENTO");
const QString kFineProroga = QStringLiteral("DATAFINEPROROGA");

FinestraAggiornamentoIstat &finestraInstallata()
{
    static FinestraAggiornamentoIstat f;
    return f;
}

qint64 potenzaDieci(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString dataFineProroga()
{
    return QStringLiteral("la data di fine della proroga (\"Data fine proroga\")");
}

// The contract rent of the fulfilment's period, which the reference rent never goes below: the
// whole period's rent for a one-off payment, a year's rent otherwise. After a renegotiation the
// renegotiated rent is the rent in force. The message names a date it needs that is missing.
QString canoneMinimo(Pratica &p, Fixed &minimo)
{
    const ClientDataSet &d = p.ClientDataSetDATI;
    const ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    using A = Adempimento;
    const A k = AdempimentoDi(c.value(kTipo).toString());
    const bool unica = FamigliaTipoAdempimento(k) == FamigliaAdempimento::UnicaSoluzione;
    const qint64 id = c.value(QStringLiteral("IDUNICO")).toInt();
    const QDate dal = d.value(QStringLiteral("DALGIORNO")).toDate();
    const QDate al = d.value(QStringLiteral("ALGIORNO")).toDate();
    const QDate fineProroga = c.value(kFineProroga).toDate();
    const QString tipoCanone = d.value(QStringLiteral("TIPOCANONE")).toString();
    const QString codice = d.value(QStringLiteral("RLICASIPARTICOLARI")).toString();

    // The fulfilments before this one, in the order they were added.
    QString tipoPrecedente;
    QDate finePrecedente;
    std::optional<Fixed> rinegoziato;
    auto cl = p.ClientDataSetCRONOLOGIA.clone(false);
    if (cl->locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))})) {
        for (bool primo = true; cl->recNo() > 1; primo = false) {
            cl->prior();
            const QString tipo = cl->value(kTipo).toString();
            if (primo) {
                tipoPrecedente = tipo;
                finePrecedente = cl->value(kFineProroga).toDate();
            }
            const Fixed canone = cl->value(QStringLiteral("CANONEADEMPIMENTO")).toFixed(2);
            if (!rinegoziato && AdempimentoDi(tipo) == A::Rinegoziazione && canone.units > 0)
                rinegoziato = canone;
        }
    }

    const QString calcolo = QStringLiteral("calcolare l'adeguamento ISTAT");
    // The period whose years and months count: the contract's, or for a one-off prorogation
    // the stretch it adds after the contract or the prorogation before it.
    QDate inizio = dal, fine = al;
    QString testoInizio = TestoDataInizioContratto(), testoFine = TestoDataFineContratto();
    if (k == A::ProrogaUnicaSoluzione && tipoPrecedente == kStipulaUnica) {
        inizio = al, fine = fineProroga;
        testoInizio = TestoDataFineContratto(), testoFine = dataFineProroga();
    } else if (k == A::ProrogaUnicaSoluzione && tipoPrecedente == kProrogaUnica) {
        inizio = finePrecedente, fine = fineProroga;
        testoInizio = QStringLiteral("la data di fine della proroga precedente (\"Data fine proroga\")");
        testoFine = dataFineProroga();
    }
    auto anni = [&](int &y) {
        if (!DataPresente(inizio))
            return MessaggioDataMancante(calcolo, testoInizio);
        if (!DataPresente(fine))
            return MessaggioDataMancante(calcolo, testoFine);
        y = AnniTraDate(inizio, fine);
        return QString();
    };

    if ((codice == QLatin1String("1") || codice == QLatin1String("3")) && !rinegoziato) {
        Fixed annuo, totale;
        AnnualitaCanoneVariabile(p, id, k == A::StipulaAnnualitaSuccessive, annuo, totale);
        minimo = unica ? totale : annuo;
        return {};
    }
    const Fixed canone = rinegoziato.value_or(d.value(QStringLiteral("CANONE")).toFixed(2));
    if (tipoCanone == QLatin1String("MENSILE")) {
        if (!unica) {
            minimo = MoltiplicaImporto(canone, 12);
            return {};
        }
        QDate da = dal, a = al;
        QString testoDa = TestoDataInizioContratto(), testoA = TestoDataFineContratto();
        if (k == A::ProrogaUnicaSoluzione) {
            const bool dopoProroga = tipoPrecedente == kProrogaUnica;
            da = dopoProroga ? finePrecedente : al, a = fineProroga;
            testoDa = dopoProroga ? testoInizio : TestoDataFineContratto(), testoA = dataFineProroga();
        }
        if (!DataPresente(da))
            return MessaggioDataMancante(calcolo, testoDa);
        if (!DataPresente(a))
            return MessaggioDataMancante(calcolo, testoA);
        minimo = MoltiplicaImporto(canone, MesiTraDate(da, a));
        return {};
    }
    if (tipoCanone == QLatin1String("ANNUALE")) {
        int y = 0;
        if (!unica) {
            minimo = canone;
            return {};
        }
        const QString e = anni(y);
        if (e.isEmpty())
            minimo = MoltiplicaImporto(canone, y);
        return e;
    }
    if (unica) {
        minimo = canone;
        return {};
    }
    int y = 0;
    const QString e = anni(y);
    if (e.isEmpty())
        minimo = y >= 1 ? DividiImporto(canone, y) : canone;
    return e;
}

QString nomeMese(int anno, int mese)
{
    return DidascalieMesiIstat(anno).value(mese - 1);
}

} // namespace

RivalutazioneIstat RivalutaCanoneIstat(const Fixed &riferimento, int percentuale, const Fixed &variazione)
{
    RivalutazioneIstat r;
    // The share is a whole percent: the variation applied keeps three decimals, rounded there
    // and nowhere else before the amount's cents.
    r.variazioneApplicata = Fixed::fromUnits(
        Proporzione(qint64(percentuale) * 1000, variazione.units, 100 * potenzaDieci(variazione.scale)), 3);
    const Fixed base = riferimento.rescaled(2);
    r.importo = Fixed::fromUnits(Proporzione(r.variazioneApplicata.units, base.units, 100000), 2);
    r.canone = Fixed::fromUnits(base.units + r.importo.units, 2);
    return r;
}

Fixed CanoneRiferimentoIstat(const Fixed &imponibile, const Fixed &variazioneApplicata, const Fixed &minimo)
{
    const Fixed imp = imponibile.rescaled(2), v = variazioneApplicata.rescaled(3), min = minimo.rescaled(2);
    const qint64 divisore = 100000 + v.units; // 1 + v / 100, in thousandths of a percent
    Fixed r = divisore > 0 ? Fixed::fromUnits(Proporzione(imp.units, 100000, divisore), 2) : imp;
    if (r.units < min.units)
        r = min;
    return r;
}

QStringList DidascalieMesiIstat(int anno)
{
    QStringList l;
    for (int m = 1; m <= 12; ++m) {
        QString nome = NomeMese(m);
        nome[0] = nome[0].toUpper();
        l << QStringLiteral("%1 %2").arg(nome).arg(anno);
    }
    return l;
}

AggiornamentoIstat::AggiornamentoIstat(Pratica &pratica, IndiciFoi indici)
    : pratica_(pratica), indici_(std::move(indici))
{
}

AggiornamentoIstat::~AggiornamentoIstat()
{
    if (!collegato_)
        return;
    ClientDataSet &c = pratica_.ClientDataSetCRONOLOGIA;
    c.fieldOnChange(kMese).attach(std::move(meseSalvato_));
    c.fieldOnChange(kPercentuale).attach(std::move(percSalvato_));
}

bool AggiornamentoIstat::Apri(QString *errore)
{
    ClientDataSet &c = pratica_.ClientDataSetCRONOLOGIA;
    if (!c.active() || c.isEmpty()) {
        *errore = QStringLiteral("Nessun adempimento a cui applicare l'aggiornamento ISTAT.");
        return false;
    }
    Fixed minimo;
    if (const QString e = canoneMinimo(pratica_, minimo); !e.isEmpty()) {
        *errore = e;
        return false;
    }
    const QDate data = c.value(QStringLiteral("DATAADEMPIMENTO")).toDate();
    int mese = 1;
    if (DataPresente(data)) {
        const QDate prima = data.addMonths(-1);
        mese = prima.month();
        anno_ = prima.year();
    } else {
        anno_ = indici_.ultimaData().year();
    }
    if (c.value(kPercentuale).toInt() <= 0) {
        c.edit();
        c.setValue(kPercentuale, Value(int64_t(75)));
        c.post();
    }
    if (c.value(kMese).toString().trimmed().isEmpty()) {
        c.edit();
        c.setValue(kMese, Value(QString::number(mese)));
        c.post();
    }
    riferimento_ =
        CanoneRiferimentoIstat(c.value(kImponibile).toFixed(2), c.value(kVariazione).toFixed(3), minimo);

    FieldChangeEvent &suMese = c.fieldOnChange(kMese);
    FieldChangeEvent &suPercentuale = c.fieldOnChange(kPercentuale);
    meseSalvato_ = suMese.detach();
    percSalvato_ = suPercentuale.detach();
    collegato_ = true;
    suMese.attach([this](ClientDataSet &ds, const QString &campo) {
        if (meseSalvato_)
            meseSalvato_(ds, campo);
        Ricalcola();
    });
    suPercentuale.attach([this](ClientDataSet &ds, const QString &campo) {
        if (percSalvato_)
            percSalvato_(ds, campo);
        Ricalcola();
    });
    Ricalcola();
    return true;
}

void AggiornamentoIstat::Ricalcola()
{
    struct Avvisa {
        AggiornamentoIstat &a;
        ~Avvisa()
        {
            if (a.ricalcolato)
                a.ricalcolato();
        }
    } avvisa{*this};
    if (manuale_) {
        canoneRivalutato_ = manualeCanone_;
        avviso_.clear();
        return;
    }
    ClientDataSet &c = pratica_.ClientDataSetCRONOLOGIA;
    const QString testo = c.value(kMese).toString().trimmed();
    bool numero = false;
    const int mese = testo.toInt(&numero);
    if (!numero || mese < 1 || mese > 12) {
        avviso_ = testo.isEmpty() ? QStringLiteral("Scegliere il mese di decorrenza.")
                                  : QStringLiteral("Il mese di decorrenza registrato (\"%1\") non è valido: "
                                                   "sceglierne uno dall'elenco.")
                                        .arg(testo);
        return;
    }
    const std::optional<int> v = indici_.variazione(anno_, mese);
    if (!v) {
        const QString file = QDir::toNativeSeparators(FileIndiciFoi());
        if (!indici_.indice(anno_, mese) && QDate(anno_, mese, 1) > indici_.ultimaData())
            avviso_ =
                QStringLiteral("L'indice ISTAT di %1 non è ancora nella tabella \"%2\": aggiungerlo quando "
                               "l'ISTAT lo pubblica, oppure scegliere un altro mese.")
                    .arg(nomeMese(anno_, mese), file);
        else
            avviso_ = QStringLiteral(
                          "La tabella degli indici ISTAT \"%1\" comincia da %2: la variazione annua di %3 "
                          "non si può calcolare.")
                          .arg(file, nomeMese(indici_.primaData().year(), indici_.primaData().month()),
                               nomeMese(anno_, mese));
        return;
    }
    variazione_ = Fixed::fromUnits(*v, 1);
    const RivalutazioneIstat r =
        RivalutaCanoneIstat(riferimento_, int(c.value(kPercentuale).toInt()), *variazione_);
    c.edit();
    c.setValue(kVariazione, Value(r.variazioneApplicata));
    importo_ = r.importo;
    canoneRivalutato_ = r.canone;
    avviso_.clear();
}

void AggiornamentoIstat::InvertiManuale()
{
    manuale_ = !manuale_;
    if (manuale_)
        manualeCanone_ = canoneRivalutato_;
    else
        Ricalcola();
}

bool AggiornamentoIstat::Conferma(QString *errore)
{
    Ricalcola();
    if (manuale_ && canoneRivalutato_.units <= 0) {
        *errore = QStringLiteral("Indicare un canone rivalutato maggiore di zero.");
        return false;
    }
    if (!avviso_.isEmpty()) {
        *errore = avviso_;
        return false;
    }
    return true;
}

void InstallaFinestraAggiornamentoIstat(FinestraAggiornamentoIstat finestra)
{
    finestraInstallata() = std::move(finestra);
}

std::optional<Fixed> CalcolaAggiornamentoIstat(Pratica &pratica)
{
    if (!finestraInstallata())
        return std::nullopt;
    IndiciFoi indici;
    QString errore;
    if (!CaricaIndiciFoi(indici, &errore)) {
        MostraErrore(errore);
        return Fixed{};
    }
    AggiornamentoIstat aggiornamento(pratica, std::move(indici));
    if (!aggiornamento.Apri(&errore)) {
        MostraInformazione(errore);
        return Fixed{};
    }
    if (!finestraInstallata()(aggiornamento))
        return Fixed{};
    return aggiornamento.canoneRivalutato();
}

} // namespace qv
