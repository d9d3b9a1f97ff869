/*
 * Takes the rent and the deed's data from the current CRONOLOGIA record to the installed dialog
 * and back again. ApplicaRinegoziazione runs the whole path: it collects the starting values,
 * opens the dialog through RinegoziaCanone and passes the outcome to ScriviRinegoziazione. While
 * the dialog is open, the edits live in the one-record dataset of RinegoziazioneCanone, and
 * Ricalcola and Conferma work out the taxable amount from it, so the pratica stays unwritten until
 * the end. A cancelled dialog yields an all-zero DatiRinegoziazione, which ScriviRinegoziazione
 * refuses. The dialog function has to be installed before the command runs, otherwise the user
 * gets a message and the outcome is the same as a cancellation.
 */
#include "shell/rinegoziazione.h"

#include "shell/adempimentocorrente.h"
#include "shell/comandipratica.h"
#include "platform/date.h"
#include "store/interrogazionipratica.h"
#include "platform/messaggi.h"
#include "store/numeri.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"

namespace qv
{

namespace
{

// A function-local static is built at the first call, so the order in which source files are
// initialised doesn't matter. It stays empty until InstallaFinestraRinegoziazione fills it.
FinestraRinegoziazione &finestraInstallata()
{
    static FinestraRinegoziazione f;
    return f;
}

const QString kCanone = QStringLiteral("CANONEAGGIORNATO");
const QString kStipula = QStringLiteral("DATASTIPULA");
const QString kInizio = QStringLiteral("DATAINIZIO");
const QString kFine = QStringLiteral("DATAFINE");

QDate dataOppure(const ClientDataSet &c, const char *campo, const char *altrimenti)
{
    // The fallback is returned as it is, so the result can still be a missing date; Conferma and
    // ScriviRinegoziazione check for that.
    const QDate d = c.value(QString::fromLatin1(campo)).toDate();
    return DataPresente(d) ? d : c.value(QString::fromLatin1(altrimenti)).toDate();
}

// A count as typed: a whole number of at least 1, read as every typed number is.
std::optional<int> conteggio(const QString &testo)
{
    // Parsed with 0 decimals, so units is the count itself: "12" gives 12. The upper limit keeps
    // the conversion to int in range.
    Fixed f;
    if (!Fixed::parseItalian(testo, 0, &f) || f.units < 1 || f.units > 999999)
        return std::nullopt;
    return int(f.units);
}

} // namespace

DatiRinegoziazione DatiRinegoziazioneAdempimento(Pratica &p)
{
    const ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    DatiRinegoziazione d;
    d.imponibile = c.value(QStringLiteral("IMPONIBILE")).toFixed(2);
    d.canone = c.value(QStringLiteral("CANONEADEMPIMENTO")).toFixed(2);
    d.stipula = dataOppure(c, "DATASTIPULARINEGOZIAZIONE", "DATAADEMPIMENTO");
    d.inizio = dataOppure(c, "DATAINIZIORINEGOZIAZIONE", "DATAADEMPIMENTO");
    d.fine = dataOppure(c, "DATAFINERINEGOZIAZIONE", "ALGIORNOPERIODOPREC");
    // A stored count of 0 or less becomes 1, the smallest count that Conferma accepts.
    d.copie = std::max<int>(1, int(c.value(QStringLiteral("NUMEROCOPIERINEGOZIAZIONE")).toInt()));
    d.pagine = std::max<int>(1, int(c.value(QStringLiteral("NUMEROPAGINERINEGOZIAZIONE")).toInt()));
    return d;
}

bool ScriviRinegoziazione(Pratica &p, const DatiRinegoziazione &d)
{
    // This test is also what makes "Annulla" harmless, since the zeros and null dates of an empty
    // result stop here. The two counts are not tested; Conferma has already checked them.
    if (d.imponibile.units <= 0 || d.canone.units <= 0 || !DataPresente(d.stipula) ||
        !DataPresente(d.inizio) || !DataPresente(d.fine))
        return false;
    // The seven values go in one call, so the recalculation works on the complete set and not on a
    // mix of old and new ones.
    ScriviERicalcola(p, p.ClientDataSetCRONOLOGIA,
                     {{QStringLiteral("IMPONIBILE"), Value(d.imponibile.rescaled(2))},
                      {QStringLiteral("CANONEADEMPIMENTO"), Value(d.canone.rescaled(2))},
                      {QStringLiteral("DATASTIPULARINEGOZIAZIONE"), Value(d.stipula)},
                      {QStringLiteral("DATAINIZIORINEGOZIAZIONE"), Value(d.inizio)},
                      {QStringLiteral("DATAFINERINEGOZIAZIONE"), Value(d.fine)},
                      {QStringLiteral("NUMEROCOPIERINEGOZIAZIONE"), Value(int64_t(d.copie))},
                      {QStringLiteral("NUMEROPAGINERINEGOZIAZIONE"), Value(int64_t(d.pagine))}});
    return true;
}

QDate FinePeriodoRinegoziazione(const QDate &dalGiorno, const QDate &prossimaScadenza, const QDate &inizio)
{
    // A deadline on 31/03/2024 gives 01/03/2024, whatever the contract start and `inizio` are.
    if (DataPresente(prossimaScadenza))
        return prossimaScadenza.addDays(-30);
    if (!DataPresente(dalGiorno) || !DataPresente(inizio))
        return {};
    int anno = inizio.year();
    // Month and day are compared as a pair, leaving the year out. With a contract start of
    // 15/03/2020, an `inizio` of 01/06/2023 gives 15/03/2024, while 01/02/2023 gives 15/03/2023.
    // The comparison is strict, so an `inizio` on the anniversary itself gives that same day.
    if (std::pair(inizio.month(), inizio.day()) > std::pair(dalGiorno.month(), dalGiorno.day()))
        ++anno;
    const QDate e(anno, dalGiorno.month(), dalGiorno.day());
    return e.isValid() ? e : QDate(anno, 2, 28);
}

// Depends on its arguments alone, so it can run at each change of the typed rent. An amount comes
// with an empty avviso; a missing date comes with no amount and a message naming it.
ImponibileRinegoziazione CalcolaImponibileRinegoziazione(const ParametriRinegoziazione &par,
                                                         const Fixed &canone, const QDate &inizio,
                                                         const QDate &fine, bool inAumento)
{
    const QString calcolo = QStringLiteral("calcolare l'imponibile della rinegoziazione");
    // Both rents are brought to 2 decimals, because their units are compared and subtracted
    // directly below.
    const Fixed r = canone.rescaled(2), precedente = par.canonePrecedente.rescaled(2);
    const bool mensile = par.tipoCanone == QLatin1String("MENSILE");
    // Comes before the date checks, so an equal or lower rent needs no dates. A monthly rent going
    // from 500 to 450 gives 450 x 12 = 5400.
    if (precedente.units >= r.units)
        return {mensile ? MoltiplicaImporto(r, 12) : r, {}};
    if (!DataPresente(inizio))
        return {std::nullopt,
                MessaggioDataMancante(calcolo, QStringLiteral("la data di inizio della rinegoziazione "
                                                              "(\"Data inizio rinegoziazione\")"))};
    QDate a;
    if (mensile && inAumento) {
        if (!DataPresente(fine))
            return {std::nullopt, MessaggioDataMancante(calcolo, QStringLiteral("la data di fine della "
                                                                                "rinegoziazione (\"Data fine "
                                                                                "rinegoziazione\")"))};
        a = fine;
    } else {
        // `inizio` is known to be present here, so an invalid result means that both the next
        // deadline and the contract start are missing; the message asks for the latter.
        a = FinePeriodoRinegoziazione(par.dalGiorno, par.prossimaScadenza, inizio);
        if (!a.isValid())
            return {std::nullopt, MessaggioDataMancante(calcolo, TestoDataInizioContratto())};
    }
    const int mesi = MesiTraDate(inizio, a);
    const Fixed aumento = Fixed::fromUnits(r.units - precedente.units, 2);
    // A monthly rent raised from 500 to 600 over 8 months gives 100 x 8 = 800. A yearly rent
    // raised from 6000 to 7200 over the same months gives 1200 x 8 / 12 = 800.
    if (mensile)
        return {MoltiplicaImporto(aumento, mesi), {}};
    return {Fixed::fromUnits(Proporzione(aumento.units, mesi, 12), 2), {}};
}

// Copies what the calculation needs from DATI and CRONOLOGIA once, so the current record must
// already be the fulfilment being renegotiated. The starting rent is read from CRONOLOGIA and not
// from valori.canone.
RinegoziazioneCanone::RinegoziazioneCanone(Pratica &pratica, const DatiRinegoziazione &valori)
    : pratica_(pratica), valori_(valori)
{
    const ClientDataSet &d = pratica.ClientDataSetDATI;
    const ClientDataSet &c = pratica.ClientDataSetCRONOLOGIA;
    parametri_.tipoCanone = d.value(QStringLiteral("TIPOCANONE")).toString();
    parametri_.dalGiorno = d.value(QStringLiteral("DALGIORNO")).toDate();
    parametri_.prossimaScadenza = d.value(QStringLiteral("NEXTSCADENZADATE")).toDate();
    parametri_.canonePrecedente = c.value(QStringLiteral("CANONEPRECEDENTE")).toFixed(2);
    id_ = c.value(QStringLiteral("IDUNICO")).toInt();

    ClientDataSet &r = ClientDataSetRINEGOZIAZIONE;
    r.setFieldDefs(CampiDaTracciato("CANONEAGGIORNATO:C DATASTIPULA:D DATAINIZIO:D DATAFINE:D"));
    r.createDataSet();
    r.append();
    // The new rent starts from the fulfilment's own.
    r.setValue(kCanone, Value(c.value(QStringLiteral("CANONEADEMPIMENTO")).toFixed(2)));
    // A missing date is stored as an empty Value, so the field is blank and not filled with an
    // unusable date.
    auto data = [](const QDate &d) { return DataPresente(d) ? Value(d) : Value(); };
    r.setValue(kStipula, data(valori.stipula));
    r.setValue(kInizio, data(valori.inizio));
    r.setValue(kFine, data(valori.fine));
    r.post();
}

ImponibileRinegoziazione RinegoziazioneCanone::Ricalcola(const std::optional<Fixed> &canone)
{
    const ClientDataSet &r = ClientDataSetRINEGOZIAZIONE;
    // A typed rent is used for this calculation without being written to the record. The dates do
    // come from the record, so a date still being typed doesn't count until it is set there.
    const Fixed nuovo = canone ? *canone : r.value(kCanone).toFixed(2);
    // Asked again at each call, because the answer depends on the new rent as well as on the
    // fulfilment.
    const bool inAumento = RinegoziazioneInAumento(pratica_, id_, nuovo);
    return CalcolaImponibileRinegoziazione(parametri_, nuovo, r.value(kInizio).toDate(),
                                           r.value(kFine).toDate(), inAumento);
}

// Checks run in a fixed order and stop at the first failure, which fills *errore. esito is
// assigned once all of them have passed, so a refused confirmation leaves it untouched.
bool RinegoziazioneCanone::Conferma(const QString &pagine, const QString &copie, DatiRinegoziazione &esito,
                                    QString *errore)
{
    ClientDataSet &r = ClientDataSetRINEGOZIAZIONE;
    // Closes an edit still open in the record before its values are read.
    if (r.state() == DataSetState::Edit)
        r.post();
    const QString calcolo = QStringLiteral("confermare la rinegoziazione");
    DatiRinegoziazione d;
    d.canone = r.value(kCanone).toFixed(2);
    d.stipula = r.value(kStipula).toDate();
    d.inizio = r.value(kInizio).toDate();
    d.fine = r.value(kFine).toDate();
    if (d.canone.units <= 0) {
        *errore = QStringLiteral("Impossibile confermare la rinegoziazione: indicare il nuovo canone.");
        return false;
    }
    // The end date is required even when the calculation doesn't use it, because
    // ScriviRinegoziazione refuses a result without it.
    for (const auto &[data, testo] : {std::pair{d.stipula, "la data di stipula (\"Data stipula\")"},
                                      {d.inizio, "la data di inizio (\"Data inizio rinegoziazione\")"},
                                      {d.fine, "la data di fine (\"Data fine rinegoziazione\")"}})
        if (!DataPresente(data)) {
            *errore = MessaggioDataMancante(calcolo, QString::fromUtf8(testo));
            return false;
        }
    // Called without a rent, so it uses the record's. The three dates are present by now, which
    // leaves the contract start as the one date that can still be missing.
    const ImponibileRinegoziazione imponibile = Ricalcola();
    if (!imponibile.imponibile) {
        *errore = imponibile.avviso;
        return false;
    }
    // A raise can still come to zero when no months are counted between the dates: 100 x 0 = 0.
    // ScriviRinegoziazione would refuse such an amount without a message.
    if (imponibile.imponibile->units <= 0) {
        *errore =
            QStringLiteral("Impossibile confermare la rinegoziazione: l'imponibile risulta pari a zero; "
                           "controllare le date della rinegoziazione.");
        return false;
    }
    d.imponibile = *imponibile.imponibile;
    const std::optional<int> p = conteggio(pagine), c = conteggio(copie);
    if (!p) {
        *errore =
            QStringLiteral("Il numero di pagine deve essere un numero intero maggiore di zero (\"%1\").")
                .arg(pagine.trimmed());
        return false;
    }
    if (!c) {
        *errore = QStringLiteral("Il numero di copie deve essere un numero intero maggiore di zero (\"%1\").")
                      .arg(copie.trimmed());
        return false;
    }
    d.pagine = *p;
    d.copie = *c;
    esito = d;
    return true;
}

void InstallaFinestraRinegoziazione(FinestraRinegoziazione finestra)
{
    // Replaces any dialog installed earlier; an empty function brings back the "not available"
    // message.
    finestraInstallata() = std::move(finestra);
}

DatiRinegoziazione RinegoziaCanone(Pratica &p, const DatiRinegoziazione &valori)
{
    if (!finestraInstallata()) {
        MostraInformazione(MessaggioNonDisponibile());
        return {};
    }
    RinegoziazioneCanone dialogo(p, valori);
    DatiRinegoziazione esito;
    // The dialog works on a local object, so the installed function must not keep a reference to
    // it after returning. On false, anything it put in esito is dropped.
    if (!finestraInstallata()(dialogo, esito))
        return {};
    return esito;
}

bool ApplicaRinegoziazione(Pratica &p)
{
    if (p.ClientDataSetCRONOLOGIA.isEmpty())
        return false;
    return ScriviRinegoziazione(p, RinegoziaCanone(p, DatiRinegoziazioneAdempimento(p)));
}

void RegistraRinegoziazione(ServiziComandiPratica &s)
{
    s.registra(destinazione::Rinegoziazione, [](const RichiestaComando &r) {
        // The layout is refreshed only after a write; after a cancellation the editor stays as it
        // was.
        if (ApplicaRinegoziazione(r.editor.pratica()))
            r.editor.AggiornaLayoutAdempimento();
    });
}

} // namespace qv
