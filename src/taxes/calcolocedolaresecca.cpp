/*
 * Compares the yearly cost of a lease for the lessor under ordinary income tax with its cost under
 * the flat-rate regime. CalcoloCedolareSecca loads or creates the packet in the pratica's folder,
 * and a change to an input field makes Ricalcola gather Dati, run ConfrontaCedolareSecca and write
 * the results back into the dataset. The comparison itself is a free function without state, and
 * the printout is built from its result in two steps, first the rows and then the drawing. Apri
 * has to succeed before the other dataset methods are of use, because Ricalcola does nothing on a
 * closed dataset. The window is a function installed at run time, so the computation does not
 * depend on it.
 */
#include "taxes/calcolocedolaresecca.h"

#include "platform/date.h"
#include "platform/messaggi.h"
#include "platform/packetfile.h"
#include "platform/report.h"
#include "platform/userinteraction.h"
#include "store/cartellalavoro.h"
#include "store/fileroutines.h"
#include "store/numeri.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/reportroutines.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/tipicontratto.h"
#include "taxes/calcoloadempimento.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qv
{

namespace
{

// Any TIPOCANONE other than these two is taken as rent for the whole duration of the contract, see
// CanoneAnnuo.
const QString kMensile = QStringLiteral("MENSILE");
const QString kAnnuale = QStringLiteral("ANNUALE");

double centesimi(double x)
{
    return Arrotonda(x, 2);
}

double euro(double x)
{
    return Arrotonda(x, 0);
}

// Amounts go into the dataset as fixed-point values with two decimals, so binary residue of the
// double is not stored.
Value importo(double x)
{
    return Value(Fixed::fromDouble(x, 2));
}

// One holder for the whole process, created at first use, so installing does not depend on the
// initialisation order of other statics. Until something is installed it holds an empty function.
FinestraCedolareSecca &finestraInstallata()
{
    static FinestraCedolareSecca f;
    return f;
}

} // namespace

// An amount that comes to zero cents, such as 0.004, gives an empty text, so the printed cell
// stays blank instead of showing a zero.
QString TestoImportoCedolare(double x)
{
    const Fixed f = Fixed::fromDouble(x, 2);
    return f.units == 0 ? QString() : f.toItalian(true);
}

// Works both columns out side by side from the same input. The standard column taxes the rent
// together with the other income; the flat-rate column leaves it out of the IRPEF base and taxes
// it separately in c.imposta.
RisultatoCedolareSecca ConfrontaCedolareSecca(const DatiCedolareSecca &d, const BloccoIrpef &blocco)
{
    RisultatoCedolareSecca r;
    ColonnaCedolareSecca &s = r.standard, &c = r.cedolare;
    s.redditoComplessivo = c.redditoComplessivo = d.redditoComplessivo;
    // Charges and deductions are kept with a negative sign in the result, so they print as
    // subtractions and the totals below can simply add them.
    s.oneriDeducibili = c.oneriDeducibili = -d.oneriDeducibili;
    // With 30000 of other income, 11400 from rent and 1000 of charges, the standard base is 40400
    // and the flat-rate base 29000.
    s.redditoNetto = centesimi(d.redditoComplessivo + d.redditoLocazione - d.oneriDeducibili);
    c.redditoNetto = centesimi(d.redditoComplessivo - d.oneriDeducibili);
    s.impostaLorda = ImpostaIrpef(blocco, s.redditoNetto);
    c.impostaLorda = ImpostaIrpef(blocco, c.redditoNetto);
    s.detrazioniLavoro = -d.detrazioniLavoroStandard;
    c.detrazioniLavoro = -d.detrazioniLavoroCedolare;
    s.detrazioniAltre = c.detrazioniAltre = -d.detrazioniAltre;
    // Deductions reduce the gross tax down to zero and no further: no refund comes of them.
    auto detrazioni = [](double lavoro, double altre, double lorda) {
        // Work deductions of 1500 and others of 300 against a gross tax of 1200 give -1200. The
        // inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires.
        return -std::clamp(lavoro + altre, 0.0, std::max(lorda, 0.0));
    };
    s.totaleDetrazioni = detrazioni(d.detrazioniLavoroStandard, d.detrazioniAltre, s.impostaLorda);
    c.totaleDetrazioni = detrazioni(d.detrazioniLavoroCedolare, d.detrazioniAltre, c.impostaLorda);
    // The surcharges are percentages of the net income, rounded to whole euros while the other
    // figures keep cents: 20050 at 1.73 % is 346.865, hence 347. The flat-rate column pays them
    // too, on its smaller base.
    s.addizionaleRegionale = euro(s.redditoNetto * d.addizionaleRegionale / 100);
    c.addizionaleRegionale = euro(c.redditoNetto * d.addizionaleRegionale / 100);
    s.addizionaleComunale = euro(s.redditoNetto * d.addizionaleComunale / 100);
    c.addizionaleComunale = euro(c.redditoNetto * d.addizionaleComunale / 100);
    // The lessor pays half of the yearly registration tax; the flat rate replaces it.
    s.imposta = centesimi(d.canoneAnnuo * d.aliquotaRegistro / 100 / 2);
    // The flat rate applies to the full yearly rent, not to the reduced income from rent: 12000
    // costs 2520 at 21 % or 1200 at 10 %. The standard side at a registration rate of 2 % would
    // pay 120.
    c.imposta = centesimi(d.canoneAnnuo * AliquotaCedolare(d.canoneConcordato) / 100);
    // totaleDetrazioni is already negative, so adding it lowers the total.
    s.totaleImposte = centesimi(s.impostaLorda + s.totaleDetrazioni + s.addizionaleRegionale +
                                s.addizionaleComunale + s.imposta);
    c.totaleImposte = centesimi(c.impostaLorda + c.totaleDetrazioni + c.addizionaleRegionale +
                                c.addizionaleComunale + c.imposta);
    // The ISTAT adjustment of the rent counts in favour of the standard column: a rent of 12000 at
    // 1.5 % gives -180, which lowers s.totale. The flat-rate column has no such item, so its total
    // equals its taxes.
    s.perditaIstat = -centesimi(d.canoneAnnuo * d.adeguamentoIstat / 100);
    s.totale = centesimi(s.totaleImposte + s.perditaIstat);
    c.totale = c.totaleImposte;
    // Compared as fixed-point units, so a residue of the doubles cannot decide the outcome. On
    // equal totals the flag stays false and the ordinary regime is reported as the cheaper.
    r.cedolareConveniente = Fixed::fromDouble(s.totale).units > Fixed::fromDouble(c.totale).units;
    return r;
}

// Both conditions are needed: one of the two agreed-rent contract types and the high-tension flag
// of the municipality. The answer selects the tax rate as well as the share of the rent that
// counts as income.
bool CanoneConcordatoCedolare(Pratica &p)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    const Contratto tipo = ContrattoDi(dati.value(QStringLiteral("TIPOCONTRATTO")).toString());
    return (tipo == Contratto::AbitativoAgevolato || tipo == Contratto::AbitativoStudenti) &&
           dati.value(QStringLiteral("COMUNETENSIONE")).toBool();
}

// In percent, so callers divide by 100.
double AliquotaCedolare(bool canoneConcordato)
{
    return canoneConcordato ? 10 : 21;
}

// A factor, not a percentage: a yearly rent of 12000 counts as 11400, or as 7980 when the rent is
// agreed.
double QuotaRedditoLocazione(bool canoneConcordato)
{
    // 95 % of the rent; for an agreed rent in a high-tension municipality 30 % less of that.
    return canoneConcordato ? 0.665 : 0.95;
}

// The order is part of the contract with DisegnaStampaCedolare, which colours the last row as the
// overall total. A fourth value of true makes a row bold with a thicker rule, and {} leaves blank
// a cell whose figure does not exist in that regime.
std::vector<RigaStampaCedolare> RigheStampaCedolare(const DatiCedolareSecca &d,
                                                    const RisultatoCedolareSecca &r)
{
    const ColonnaCedolareSecca &s = r.standard, &c = r.cedolare;
    const auto testo = TestoImportoCedolare;
    // Adds the rate in brackets to the caption; a zero rate formats as empty and leaves the
    // caption bare.
    auto percento = [](const QString &didascalia, double aliquota) {
        const QString a = TestoImportoCedolare(aliquota);
        return a.isEmpty() ? didascalia : didascalia + QStringLiteral(" (") + a + QStringLiteral(" %)");
    };
    return {
        {QStringLiteral("Reddito complessivo (escluso quello da locazione)"), testo(s.redditoComplessivo),
         testo(c.redditoComplessivo)},
        {QStringLiteral("Reddito da locazione"), testo(d.redditoLocazione), {}},
        {QStringLiteral("Oneri deducibili"), testo(s.oneriDeducibili), testo(c.oneriDeducibili)},
        {QStringLiteral("Reddito netto imponibile"), testo(s.redditoNetto), testo(c.redditoNetto), true},
        {QStringLiteral("IMPOSTA LORDA"), testo(s.impostaLorda), testo(c.impostaLorda), true},
        {QStringLiteral("Detrazioni da lavoro dipendente, pensione e assimilati"), testo(s.detrazioniLavoro),
         testo(c.detrazioniLavoro)},
        {QStringLiteral("Altre tipologie di detrazioni d'imposta"), testo(s.detrazioniAltre),
         testo(c.detrazioniAltre)},
        {QStringLiteral("TOTALE DETRAZIONI"), testo(s.totaleDetrazioni), testo(c.totaleDetrazioni), true},
        {percento(QStringLiteral("Addizionale regionale"), d.addizionaleRegionale),
         testo(s.addizionaleRegionale), testo(c.addizionaleRegionale)},
        {percento(QStringLiteral("Addizionale comunale"), d.addizionaleComunale),
         testo(s.addizionaleComunale), testo(c.addizionaleComunale)},
        {QStringLiteral("Imposta di registro"), testo(s.imposta), {}},
        {QStringLiteral("Imposta \"cedolare secca\""), {}, testo(c.imposta)},
        {QStringLiteral("TOTALE IMPOSTE"), testo(s.totaleImposte), testo(c.totaleImposte), true},
        {percento(QStringLiteral("Adeguamento ISTAT"), d.adeguamentoIstat), testo(s.perditaIstat), {}},
        {QStringLiteral("TOTALE"), testo(s.totale), testo(c.totale), true},
    };
}

// Draws the table downwards with y as the running top edge of the next row, then the verdict and
// the year of the tax brackets below it.
void DisegnaStampaCedolare(Report &report, const std::vector<RigaStampaCedolare> &righe,
                           const RisultatoCedolareSecca &r, int anno)
{
    const double x0 = report.left(), x1 = x0 + 96, x2 = x1 + 42, x3 = report.right();
    Report::Font normale;
    normale.pointSize = 10;
    Report::Font grassetto = normale;
    grassetto.bold = true;
    report.setFont(normale);
    // Row height is the line height plus padding; the text in each cell sits 1.7 above the row's
    // lower edge.
    const double h = report.lineHeight() + 2.4;
    double y = report.bodyTop() + 2;

    // Column headings in shaded boxes, then one ruled row per figure.
    report.box(x1, y, x2 - x1, h, QColor(230, 230, 230), Qt::black);
    report.box(x2, y, x3 - x2, h, QColor(230, 230, 230), Qt::black);
    report.setFont(grassetto);
    report.text((x1 + x2) / 2, y + h - 1.7, QStringLiteral("CALCOLO STANDARD"), Report::Align::Center);
    report.text((x2 + x3) / 2, y + h - 1.7, QStringLiteral("CEDOLARE SECCA"), Report::Align::Center);
    y += h;
    const double inizio = y;
    // On an empty list this wraps around, but then the loop that uses it does not run.
    const auto ultima = righe.size() - 1;
    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaStampaCedolare &riga = righe[i];
        const bool totale = i == ultima;
        if (totale) {
            // The cheaper regime's total on green, the other on red.
            const QColor verde(205, 235, 205), rosso(245, 210, 210);
            report.box(x1, y, x2 - x1, h, r.cedolareConveniente ? rosso : verde);
            report.box(x2, y, x3 - x2, h, r.cedolareConveniente ? verde : rosso);
        }
        // The text follows the coloured boxes, which would otherwise cover it.
        report.setFont(riga.grassetto ? grassetto : normale);
        StampaTestoInColonna(report, riga.didascalia, 1, x0 + 1.5, x1 - 1.5, y + h - 1.7, true, false);
        report.text(x2 - 2, y + h - 1.7, riga.standard, Report::Align::Right);
        report.text(x3 - 2, y + h - 1.7, riga.cedolare, Report::Align::Right);
        y += h;
        report.line(x0, y, x3, y, riga.grassetto ? 0.35 : 0.15);
    }
    // The vertical rules have to wait for the loop, since only now does y hold the bottom of the
    // table.
    for (double x : {x0, x1, x2, x3})
        report.line(x, inizio, x, y);
    // The caption column has no heading box above it, so its top edge is drawn separately.
    report.line(x0, inizio, x1, inizio);

    y += h;
    report.setFont(grassetto);
    report.text(x0, y,
                QStringLiteral("Regime più conveniente: ") +
                    (r.cedolareConveniente ? QStringLiteral("cedolare secca")
                                           : QStringLiteral("tassazione ordinaria (calcolo standard)")));
    y += report.lineHeight() + 1;
    report.setFont(normale);
    report.text(x0, y,
                QStringLiteral("Scaglioni IRPEF e detrazioni della legge in vigore nel %1.").arg(anno));
}

// The fields whose change starts a recalculation. Apri attaches and the destructor detaches
// through this same list, so the two stay matched. The two work-deduction fields are not in it:
// ImpostaDetrazioniLavoro writes them and recalculates by itself.
const QStringList &CalcoloCedolareSecca::CampiInput()
{
    static const QStringList campi = {
        QStringLiteral("REDDITOCOMPLESSIVO"),   QStringLiteral("REDDITOLOCAZIONE"),
        QStringLiteral("ONERIDEDUCIBILI"),      QStringLiteral("DETRAZIONIALTRE"),
        QStringLiteral("ADDIZIONALEREGIONALE"), QStringLiteral("ADDIZIONALECOMUNALE"),
        QStringLiteral("ADEGUAMENTOISTAT"),
    };
    return campi;
}

CalcoloCedolareSecca::CalcoloCedolareSecca(Pratica &pratica, const BloccoIrpef &blocco)
    : pratica_(pratica), blocco_(blocco)
{
}

// The handlers capture this object, so they must be gone before it is. A dataset that is closed,
// as after a failed Apri, is skipped.
CalcoloCedolareSecca::~CalcoloCedolareSecca()
{
    if (ClientDataSetCEDOLARE.active())
        for (const QString &campo : CampiInput())
            ClientDataSetCEDOLARE.fieldOnChange(campo).detach();
}

// Loads or creates the packet, proposes the income from rent, attaches the handlers and computes
// once. On failure it returns false with the text in errore, which must not be null.
bool CalcoloCedolareSecca::Apri(QString *errore)
{
    const QString file = PercorsoInCartella(pratica_.cArchivioPath, QString::fromLatin1(kFile));
    try {
        if (QFileInfo::exists(file)) {
            ClientDataSetCEDOLARE.loadPacket(loadPacketFile(file));
            for (const FieldDef &f : CampiCedolare())
                ClientDataSetCEDOLARE.field(f.name); // a packet without one of the figures is not ours
        } else {
            // The upgrade creates the packet; a folder without it still gets its comparison.
            ClientDataSetCEDOLARE.setFieldDefs(CampiCedolare());
            ClientDataSetCEDOLARE.createDataSet();
        }
    } catch (const DataSetError &e) {
        *errore = QStringLiteral("Impossibile aprire il calcolo della convenienza della cedolare secca: %1")
                      .arg(e.message());
        // A closed dataset makes later calls of Ricalcola return at once and the destructor skip
        // the detaching.
        ClientDataSetCEDOLARE.close();
        return false;
    }
    ClientDataSetCEDOLARE.first();
    // Zero counts as not yet filled in, so a stored zero is replaced by the proposal at each
    // opening. A monthly rent of 800 is 9600 a year and proposes 9120, or 6384 for an agreed rent.
    // This runs before the handlers are attached, so the write starts no recalculation.
    if (ClientDataSetCEDOLARE.value(QStringLiteral("REDDITOLOCAZIONE")).toDouble() == 0) {
        ClientDataSetCEDOLARE.edit(); // on a packet with no record this appends it
        const bool concordato = CanoneConcordatoCedolare(pratica_);
        ClientDataSetCEDOLARE.setValue(QStringLiteral("REDDITOLOCAZIONE"),
                                       importo(CanoneAnnuo() * QuotaRedditoLocazione(concordato)));
    }
    for (const QString &campo : CampiInput())
        ClientDataSetCEDOLARE.fieldOnChange(campo).attach(
            [this](ClientDataSet &, const QString &) { Ricalcola(); });
    // The stored results may stem from older contract data, so they are refreshed even when no
    // input has changed.
    Ricalcola();
    ClientDataSetCEDOLARE.edit();
    return true;
}

// Rent for the whole duration is divided by the whole years between the contract dates: 36000 over
// 4 years gives 9000.
double CalcoloCedolareSecca::CanoneAnnuo() const
{
    const ClientDataSet &dati = pratica_.ClientDataSetDATI;
    const QString tipo = dati.value(QStringLiteral("TIPOCANONE")).toString();
    const double canone = dati.value(QStringLiteral("CANONE")).toDouble();
    if (tipo == kMensile)
        return canone * 12;
    if (tipo == kAnnuale)
        return canone;
    const QDate dal = dati.value(QStringLiteral("DALGIORNO")).toDate(),
                al = dati.value(QStringLiteral("ALGIORNO")).toDate();
    // Without both dates the years are unknown: a missing date would count from 1899.
    if (!dal.isValid() || !al.isValid())
        return canone;
    // A duration of less than one whole year would divide by zero; the rent is then taken
    // undivided.
    const int anni = AnniTraDate(dal, al);
    return anni >= 1 ? canone / anni : canone;
}

// Returns a text just when CanoneAnnuo falls back to the undivided rent for want of a valid date,
// and an empty string otherwise. The conditions mirror that method and must change together with
// it.
QString CalcoloCedolareSecca::AvvisoCanone() const
{
    const ClientDataSet &dati = pratica_.ClientDataSetDATI;
    const QString tipo = dati.value(QStringLiteral("TIPOCANONE")).toString();
    if (tipo == kMensile || tipo == kAnnuale || dati.value(QStringLiteral("CANONE")).toDouble() == 0)
        return {};
    if (dati.value(QStringLiteral("DALGIORNO")).toDate().isValid() &&
        dati.value(QStringLiteral("ALGIORNO")).toDate().isValid())
        return {};
    return QStringLiteral(
        "Il canone è riferito all'intera durata del contratto ma manca la data di inizio o di fine "
        "(\"Dal giorno\", \"Al giorno\"): il confronto considera annuo l'intero canone.");
}

// Reads everything afresh: the figures from the packet, the rent, registration rate and
// agreed-rent flag from the pratica. A change to the contract therefore takes effect at the next
// Ricalcola.
DatiCedolareSecca CalcoloCedolareSecca::Dati() const
{
    const ClientDataSet &ds = ClientDataSetCEDOLARE;
    auto v = [&](const char *campo) { return ds.value(QString::fromLatin1(campo)).toDouble(); };
    DatiCedolareSecca d;
    d.redditoComplessivo = v("REDDITOCOMPLESSIVO");
    d.redditoLocazione = v("REDDITOLOCAZIONE");
    d.oneriDeducibili = v("ONERIDEDUCIBILI");
    d.detrazioniLavoroStandard = v("DETRAZIONILAVOROSTANDARD");
    d.detrazioniLavoroCedolare = v("DETRAZIONILAVOROCEDOLARE");
    d.detrazioniAltre = v("DETRAZIONIALTRE");
    d.addizionaleRegionale = v("ADDIZIONALEREGIONALE");
    d.addizionaleComunale = v("ADDIZIONALECOMUNALE");
    d.adeguamentoIstat = v("ADEGUAMENTOISTAT");
    d.canoneAnnuo = CanoneAnnuo();
    d.aliquotaRegistro = AliquotaImpostaRegistro(pratica_);
    d.canoneConcordato = CanoneConcordatoCedolare(pratica_);
    return d;
}

void CalcoloCedolareSecca::Ricalcola()
{
    // The computed fields have no handlers; the guard keeps a handler that writes an input from
    // starting the computation again inside itself.
    if (inCalcolo_ || !ClientDataSetCEDOLARE.active())
        return;
    inCalcolo_ = true;
    // Clears the flag on every way out, exceptions included; a flag left set would block all later
    // recalculations.
    struct Fine {
        bool &b;
        ~Fine() { b = false; }
    } fine{inCalcolo_};
    risultato_ = ConfrontaCedolareSecca(Dati(), blocco_);
    ClientDataSet &ds = ClientDataSetCEDOLARE;
    ds.edit();
    const ColonnaCedolareSecca &s = risultato_.standard, &c = risultato_.cedolare;
    // The surcharges and net incomes are not stored and live in risultato_ alone.
    // TOTALEIMPOSTASTANDARDLORDA is the total before the ISTAT adjustment, TOTALEIMPOSTASTANDARD
    // the one after it.
    const std::pair<const char *, double> calcolati[] = {
        {"REDDITOIMPONIBILE", s.impostaLorda},
        {"REDDITOIMPONIBILECEDOLARE", c.impostaLorda},
        {"TOTALEDETRAZIONISTANDARD", s.totaleDetrazioni},
        {"TOTALEDETRAZIONICEDOLARE", c.totaleDetrazioni},
        {"IMPOSTAREGISTRO", s.imposta},
        {"IMPOSTACEDOLARE", c.imposta},
        {"TOTALEIMPOSTASTANDARDLORDA", s.totaleImposte},
        {"TOTALEIMPOSTASTANDARD", s.totale},
        {"TOTALEIMPOSTACEDOLARE", c.totale},
    };
    for (const auto &[campo, valore] : calcolati)
        ds.setValue(QString::fromLatin1(campo), importo(valore));
    // The flag is still set here, so an input written from this callback does not start another
    // computation.
    if (ricalcolato)
        ricalcolato();
}

// Puts the same deduction into both columns. Neither field has a handler, hence the explicit
// Ricalcola.
void CalcoloCedolareSecca::ImpostaDetrazioniLavoro(double detrazione)
{
    ClientDataSet &ds = ClientDataSetCEDOLARE;
    ds.edit();
    ds.setValue(QStringLiteral("DETRAZIONILAVOROSTANDARD"), importo(detrazione));
    ds.setValue(QStringLiteral("DETRAZIONILAVOROCEDOLARE"), importo(detrazione));
    Ricalcola();
}

// Income including the rent, before the deductible charges are taken off.
double CalcoloCedolareSecca::RedditoPerDetrazioni() const
{
    const ClientDataSet &ds = ClientDataSetCEDOLARE;
    return ds.value(QStringLiteral("REDDITOCOMPLESSIVO")).toDouble() +
           ds.value(QStringLiteral("REDDITOLOCAZIONE")).toDouble();
}

// On success the pratica is marked as modified; on failure the mark stays untouched, errore is set
// and the record goes back into edit mode.
bool CalcoloCedolareSecca::Salva(QString *errore)
{
    ClientDataSet &ds = ClientDataSetCEDOLARE;
    const QString file = PercorsoInCartella(pratica_.cArchivioPath, QString::fromLatin1(kFile));
    try {
        BusyCursor attesa;
        // Posts the pending edit first, so that the packet contains the latest values.
        ds.checkBrowseMode();
        // Binary under the ".XML" name: every reader of the packets tells the forms apart.
        savePacketFile(file, ds.toPacket(), PacketFormat::Binary);
    } catch (const DataSetError &e) {
        *errore = e.message();
        if (ds.active() && !ds.isEmpty())
            ds.edit();
        return false;
    }
    pratica_.setPraticaModificata(true);
    return true;
}

// Returns the path of the PDF, or an empty string with errore set. The totals come from the last
// Ricalcola; from dati the rows take just the income from rent and the three percentages in the
// captions.
QString CalcoloCedolareSecca::Stampa(QString *errore)
{
    QString avviso;
    const QString intestazione = RagioneSocialeIntestazione(cSystemPath, &avviso);
    Report report(QStringLiteral("Calcolo convenienza cedolare secca"), intestazione);
    Report::DocumentInfo info;
    info.title = info.subject = QStringLiteral("Calcolo cedolare secca");
    info.author = QStringLiteral("Brezzamar");
    info.creator = QStringLiteral("Qualtavo");
    report.setDocumentInfo(info);
    const DatiCedolareSecca dati = Dati();
    DisegnaStampaCedolare(report, RigheStampaCedolare(dati, risultato_), risultato_, blocco_.anno);

    QString nome;
    try {
        nome = NomeDocumentoUnivoco(
            QDir(pratica_.cArchivioPath)
                .filePath(DataAnnoMeseGiorno(OggiImposte()) + QStringLiteral(".CONVENIENZA CEDOLARE SECCA")),
            QStringLiteral("PDF"), true, false);
    } catch (const std::exception &e) {
        *errore = QString::fromUtf8(e.what());
        return {};
    }
    {
        BusyCursor attesa;
        if (!report.savePdf(nome, errore))
            return {};
    }
    // The notice about the heading waits until the file is saved, so a failed save reports its
    // error alone.
    if (!avviso.isEmpty())
        MostraInformazione(avviso);
    ApriFileAssociato(nome);
    return nome;
}

// Replaces the function installed before; an empty one makes CalcolaConvenienzaCedolareSecca
// return false.
void InstallaFinestraCedolareSecca(FinestraCedolareSecca finestra)
{
    finestraInstallata() = std::move(finestra);
}

// True means that the installed window was called, not that the user saved anything.
bool CalcolaConvenienzaCedolareSecca(Pratica &pratica)
{
    if (!finestraInstallata())
        return false;
    finestraInstallata()(pratica);
    return true;
}

} // namespace qv
