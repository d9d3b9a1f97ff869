/*
 * Answers questions about one pratica: contract and prorogation periods, the rent due in a year,
 * renegotiations, the flat-tax option of the lessors and the typology code. Fulfilments and
 * lessors are read through cloned cursors, so a walk does not move the cursors of the pratica
 * itself. Most answers about a fulfilment locate it by id and step backwards, which makes the
 * order in which fulfilments were added part of the logic. Dates and rents come back through
 * reference parameters, and several paths leave these as the caller passed them.
 * CedolareSeccaTotale is the one query that also writes, filling in missing ownership percentages.
 */
#include "store/interrogazionipratica.h"

#include "platform/clientdataset.h"
#include "store/listecampi.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"
#include "store/tipicontratto.h"

#include <QStringList>

#include <memory>

namespace qv
{

// These texts are compared whole with the stored TIPOADEMPIMENTO. They are filled by calls during
// start-up, and C++ does not fix the order of such initialisation between source files, so a
// static initialiser elsewhere cannot count on them.
const QString kStipulaUnica = TestoTipoAdempimento(Adempimento::StipulaUnicaSoluzione);
const QString kStipulaPrimaAnnualita = TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita);
const QString kStipulaAnnualitaSuccessive = TestoTipoAdempimento(Adempimento::StipulaAnnualitaSuccessive);
const QString kProrogaUnica = TestoTipoAdempimento(Adempimento::ProrogaUnicaSoluzione);
const QString kProrogaPrimaAnnualita = TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita);
const QString kProrogaAnnualitaSuccessive = TestoTipoAdempimento(Adempimento::ProrogaAnnualitaSuccessive);
const QString kCessioneConCorrispettivo = TestoTipoAdempimento(Adempimento::CessioneConCorrispettivo);
const QString kCessioneSenzaCorrispettivo = TestoTipoAdempimento(Adempimento::CessioneSenzaCorrispettivo);
const QString kSubentro = TestoTipoAdempimento(Adempimento::Subentro);

namespace
{
const QString kTipo = QStringLiteral("TIPOADEMPIMENTO");
const QString kId = QStringLiteral("IDUNICO");
const QString kData = QStringLiteral("DATAADEMPIMENTO");
const QString kFineProroga = QStringLiteral("DATAFINEPROROGA");

QString tipoDi(const ClientDataSet &ds)
{
    return ds.value(kTipo).toString();
}

// A case-sensitive substring test, so one word such as PROROGA covers every type text that
// contains it, a wider group than isProrogaDiPeriodo accepts.
bool contiene(const QString &tipo, const char *parola)
{
    return tipo.contains(QLatin1String(parola));
}

// The prorogations that open a new contract period.
bool isProrogaDiPeriodo(const QString &tipo)
{
    return tipo == kProrogaUnica || tipo == kProrogaPrimaAnnualita;
}

// A cursor over the fulfilments in the order they were added (the editor's index, filter
// and range are not taken over).
std::unique_ptr<ClientDataSet> adempimenti(Pratica &p)
{
    return p.ClientDataSetCRONOLOGIA.clone(false);
}

// The lessors of the pratica on a private cursor.
std::unique_ptr<ClientDataSet> locatori(Pratica &p)
{
    // The returned cursor is already filtered and on its first lessor, so callers can loop at
    // once. The filter looks only at TIPO, so editing another field during a loop keeps the record
    // visible.
    auto c = p.ClientDataSetSOGGETTI.clone(false);
    c->setFilter([](const ClientDataSet &ds) { return ds.value(QStringLiteral("TIPO")).toInt() == 1; });
    c->setFiltered(true);
    c->first();
    return c;
}

bool trova(ClientDataSet &c, qint64 id)
{
    return c.locate(kId, {Value(int64_t(id))});
}

// Moves to the record before the current one; false at the first record.
bool precedente(ClientDataSet &c)
{
    // Record numbers start at 1. When this returns false the cursor has not moved, so the caller
    // still stands on the first record.
    if (c.recNo() <= 1)
        return false;
    c.prior();
    return true;
}

// A period starts the day after the previous one ends: 31 December 2023 gives 1 January 2024. An
// invalid date stays invalid instead of being shifted.
QDate giornoDopo(const Value &v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.addDays(1) : QDate();
}

// The period prorogations other than `id` visible through a filter, in the order added.
QList<Bookmark> prorogheDiPeriodo(ClientDataSet &c, qint64 id, const QDate &finoAl)
{
    // An invalid finoAl means no date limit. With a valid one, a prorogation without a date is
    // left out, and one dated on that very day is kept.
    c.setFilter([id, finoAl](const ClientDataSet &ds) {
        if (!isProrogaDiPeriodo(tipoDi(ds)) || ds.value(kId).toInt() == id)
            return false;
        const QDate d = ds.value(kData).toDate();
        return !finoAl.isValid() || (d.isValid() && d <= finoAl);
    });
    // The filter stays on the caller's cursor and the loop runs it to the end, so whatever is
    // needed from the current record must be read before this call. The results are then read
    // through the bookmarks.
    c.setFiltered(true);
    QList<Bookmark> out;
    for (c.first(); !c.eof(); c.next())
        out << c.bookmark();
    return out;
}
void periodoContratto(Pratica &p, QDate &inizio, QDate &fine)
{
    inizio = p.ClientDataSetDATI.value(QStringLiteral("DALGIORNO")).toDate();
    fine = p.ClientDataSetDATI.value(QStringLiteral("ALGIORNO")).toDate();
}

// The fulfilments cursor on fulfilment `id`, for the period queries. With fewer than two
// fulfilments the period is the contract's and there is nothing to walk: nullptr, as for an
// unknown id (whose outputs stay as they are).
std::unique_ptr<ClientDataSet> adempimentoInPeriodo(Pratica &p, qint64 id, QDate &inizio, QDate &fine)
{
    auto c = adempimenti(p);
    // This test comes before the search, so with zero or one fulfilment the contract's dates are
    // returned even for an unknown id.
    if (c->recordCount() < 2) {
        periodoContratto(p, inizio, fine);
        return nullptr;
    }
    if (!trova(*c, id))
        return nullptr;
    return c;
}
} // namespace

bool EsisteLocatoreConPIva(Pratica &p)
{
    auto c = locatori(p);
    for (; !c->eof(); c->next())
        if (!c->value(QStringLiteral("PIVA")).toString().trimmed().isEmpty())
            return true;
    return false;
}

bool EsisteLocatoreConCedolare(Pratica &p)
{
    auto c = locatori(p);
    for (; !c->eof(); c->next())
        if (c->value(QStringLiteral("OPZIONECEDOLARE")).toBool())
            return true;
    return false;
}

bool CedolareSeccaTotale(Pratica &p)
{
    // Pending edits are posted first: the clones read stored records, and a percentage written
    // through a clone must not be overwritten by the editor's later post.
    p.ClientDataSetSOGGETTI.checkBrowseMode();
    auto soggetti = locatori(p);
    const int numero = soggetti->recordCount();
    // Without this exit, tutti would stay true and both totals 0, and a pratica with no lessors
    // would count as fully opted.
    if (numero == 0)
        return false; // nobody to exercise the option
    struct Locatore {
        qint64 id;
        bool opta;
    };
    QList<Locatore> elenco;
    bool tutti = true;
    for (soggetti->first(); !soggetti->eof(); soggetti->next()) {
        // A zero percentage is treated as not filled in and becomes an equal share, stored in the
        // pratica: with three lessors, 100 / 3 is kept with two decimals as 33.33. Percentages
        // already present are not adjusted.
        if (soggetti->field(QStringLiteral("PERCPOSSESSO")).asFixed().units == 0) {
            soggetti->edit();
            soggetti->setValue(QStringLiteral("PERCPOSSESSO"), Fixed::fromDouble(100.0 / numero, 2));
            soggetti->post();
        }
        const bool opta = soggetti->value(QStringLiteral("OPZIONECEDOLARE")).toBool();
        tutti = tutti && opta;
        elenco << Locatore{soggetti->value(kId).toInt(), opta};
    }

    p.ClientDataSetIMMOBILI.checkBrowseMode();
    auto immobili = p.ClientDataSetIMMOBILI.clone(false);
    double totale = 0, inOpzione = 0;
    for (immobili->first(); !immobili->eof(); immobili->next()) {
        const QString quote = immobili->value(QStringLiteral("QUOTE")).toString();
        const double rendita = immobili->value(QStringLiteral("RENDITA")).toDouble();
        const bool opzione = immobili->value(QStringLiteral("OPZIONECEDOLARE")).toBool();
        for (const Locatore &l : elenco) {
            const double quota = GiveMeQuotaImmobile(quote, l.id);
            // A lessor not listed in the property's quotas gets 0 here and adds to neither total.
            if (quota <= 0)
                continue;
            const double parte = rendita * quota / 100;
            totale += parte;
            if (opzione && l.opta)
                inOpzione += parte;
        }
    }
    // Exact comparison of doubles works because, when no share is left out, both sums go through
    // the same additions in the same order. Example: one lessor owning 100% of two properties with
    // RENDITA 1000 and 400, only the first opted, gives 1400 against 1000, so false. With no
    // properties both are 0 and the lessors' options decide.
    return tutti && totale == inOpzione;
}

void PeriodoContrattualeAdempimento(QDate &inizio, QDate &fine, Pratica &p, qint64 id)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    auto c = adempimentoInPeriodo(p, id, inizio, fine);
    if (!c)
        return;
    const QDate data = c->value(kData).toDate();
    // The search starts from the fulfilment before this one, since a prorogation does not belong
    // to the period it opens. On the first record the step fails and the fulfilment itself is
    // examined.
    precedente(*c);
    while (!contiene(tipoDi(*c), "STIPULA") && !contiene(tipoDi(*c), "PROROGA") && precedente(*c)) {
    }
    // Copied now because prorogheDiPeriodo filters and moves this cursor.
    const QString tipo = tipoDi(*c);
    if (contiene(tipo, "STIPULA")) {
        periodoContratto(p, inizio, fine);
    } else if (contiene(tipo, "PROROGA")) {
        const QList<Bookmark> proroghe = prorogheDiPeriodo(*c, id, data);
        const int fineIdx = c->fieldIndex(kFineProroga);
        // A single prorogation follows the contract directly. With more, the period runs from the
        // day after the last but one ends to the end of the last: ends of 31/12/2022 and
        // 31/12/2023 give 01/01/2023 to 31/12/2023. With none, both outputs keep the caller's
        // values.
        if (proroghe.size() == 1) {
            inizio = giornoDopo(dati.value(QStringLiteral("ALGIORNO")));
            fine = c->valueAt(proroghe.last(), fineIdx).toDate();
        } else if (proroghe.size() > 1) {
            fine = c->valueAt(proroghe.last(), fineIdx).toDate();
            inizio = giornoDopo(c->valueAt(proroghe.at(proroghe.size() - 2), fineIdx));
        }
    }
}

void PeriodoProroga(QDate &inizio, QDate &fine, Pratica &p, qint64 id)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    auto c = adempimentoInPeriodo(p, id, inizio, fine);
    if (!c)
        return;
    // Both values must be read before stepping back. The end is set even when no earlier
    // fulfilment exists, in which case inizio keeps the caller's value.
    fine = c->value(kFineProroga).toDate();
    const QDate data = c->value(kData).toDate();
    if (!precedente(*c))
        return;
    const QString tipo = tipoDi(*c);
    if (contiene(tipo, "STIPULA")) {
        inizio = giornoDopo(dati.value(QStringLiteral("ALGIORNO")));
    } else if (contiene(tipo, "PROROGA")) {
        // Only the prorogations up to this one's date: a later one does not start this period.
        const QList<Bookmark> proroghe = prorogheDiPeriodo(*c, id, data);
        if (!proroghe.isEmpty())
            inizio = giornoDopo(c->valueAt(proroghe.last(), c->fieldIndex(kFineProroga)));
    }
}

int AnnualitaCanoneVariabile(Pratica &p, qint64 id, bool stipula, Fixed &canone, Fixed &totale)
{
    const QString riferimento = stipula ? kStipulaPrimaAnnualita : kProrogaPrimaAnnualita;
    auto c = adempimenti(p);
    if (!trova(*c, id))
        return -1;
    int contatore = 0;
    // Walks back to the first-year record that opened the series, counting the ANNUALE records
    // passed, the starting one included. Two of them give year 3, hence CANONEANNUALITA3; starting
    // on the opening record itself gives year 1. If the first record is reached without finding
    // it, the result is -1 and the outputs are untouched.
    while (tipoDi(*c) != riferimento) {
        if (contiene(tipoDi(*c), "ANNUALE"))
            ++contatore;
        if (!precedente(*c))
            return -1;
    }
    const int annualita = contatore + 1;
    if (annualita > 9)
        return -1; // the rents stop at the ninth year
    // For a prorogation the rents are those of the record where the walk stopped, so the cursor
    // must not move before they are read.
    ClientDataSet &fonte = stipula ? p.ClientDataSetDATI : *c;
    canone = fonte.field(QStringLiteral("CANONEANNUALITA%1").arg(annualita)).asFixed();
    // The nine rents are added to what totale already holds, so the caller chooses the starting
    // value. Everything is brought to two decimals first, because units can be summed only at the
    // same scale: 100.00 plus 500.00 is 10000 + 50000 = 60000 units.
    Fixed somma = totale.rescaled(2);
    for (int n = 1; n <= 9; ++n)
        somma.units += fonte.field(QStringLiteral("CANONEANNUALITA%1").arg(n)).asFixed().rescaled(2).units;
    totale = somma;
    return annualita;
}

int NumeroProroghe(Pratica &p)
{
    auto c = adempimenti(p);
    int n = 0;
    for (c->first(); !c->eof(); c->next())
        if (isProrogaDiPeriodo(tipoDi(*c)))
            ++n;
    return n;
}

QString CodiceTipologiaRLI(Pratica &p)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    const bool iva = dati.value(QStringLiteral("SOGGETTOIVA")).toBool();
    const bool tensione = dati.value(QStringLiteral("COMUNETENSIONE")).toBool();
    const auto l3oL1 = [iva] { return iva ? QStringLiteral("L3") : QStringLiteral("L1"); };
    switch (ContrattoDi(dati.value(QStringLiteral("TIPOCONTRATTO")).toString())) {
    case Contratto::Abitativo:
    case Contratto::AbitativoTransitorio:
    case Contratto::Turistico:
        return l3oL1();
    case Contratto::AbitativoAgevolato:
        return tensione ? QStringLiteral("L2") : QStringLiteral("L1");
    case Contratto::AbitativoStudenti:
        return tensione ? QStringLiteral("L2") : l3oL1();
    case Contratto::Autorimessa:
    case Contratto::NonAbitativo:
        return QStringLiteral("S1");
    case Contratto::Strumentale:
        // The condition groups as (iva or a lessor with a PIVA), so the lessors are scanned only
        // when the contract itself is not subject to IVA.
        return iva || EsisteLocatoreConPIva(p) ? QStringLiteral("S2") : QStringLiteral("S1");
    case Contratto::FondoRustico:
        return dati.value(QStringLiteral("IMPGIOVANILE")).toBool() ? QStringLiteral("T2")
                                                                   : QStringLiteral("T1");
    case Contratto::Terreni:
        return QStringLiteral("T3");
    case Contratto::TerreniParcheggio:
        return QStringLiteral("T4");
    default:
        return {};
    }
}

QString CedentiUltimaCessione(Pratica &p, qint64 id)
{
    auto c = adempimenti(p);
    if (!trova(*c, id))
        return {};
    // The fulfilment itself is tested first, then the earlier ones, so the nearest transfer or
    // takeover at or before it supplies the assignors. An empty string means there is none, or the
    // id is unknown.
    do {
        const QString tipo = tipoDi(*c);
        if (InFamiglie(AdempimentoDi(tipo), {FamigliaAdempimento::Cessione, FamigliaAdempimento::Subentro}))
            return c->value(QStringLiteral("IDCEDENTI")).toString();
    } while (precedente(*c));
    return {};
}

bool RinegoziazioneInAumento(Pratica &p, qint64 id, const std::optional<Fixed> &nuovoCanone)
{
    auto c = adempimenti(p);
    if (c->recordCount() < 2 || !trova(*c, id))
        return false;
    const Fixed precedenteCanone = c->field(QStringLiteral("CANONEPRECEDENTE")).asFixed();
    const Fixed attuale =
        nuovoCanone ? *nuovoCanone : c->field(QStringLiteral("CANONEADEMPIMENTO")).asFixed();
    // Compared in units at two decimals, so an equal rent is not an increase: 500.00 against
    // 500.00 is 50000 >= 50000 and returns false.
    if (precedenteCanone.rescaled(2).units >= attuale.rescaled(2).units)
        return false;
    if (!precedente(*c))
        return false;
    // Only the fulfilment immediately before this one counts; the search goes no further back.
    return FamigliaTipoAdempimento(AdempimentoDi(tipoDi(*c))) == FamigliaAdempimento::UnicaSoluzione;
}

double GiveMeQuotaImmobile(const QString &quote, qint64 idSoggetto)
{
    double quota = 0;
    for (const RigaQuota &r : ScomponiQuote(quote))
        if (r.id == idSoggetto)
            quota = NumeroPercentuale(r.percentuale); // the last matching line wins
    return quota;
}

} // namespace qv
