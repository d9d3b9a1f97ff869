#include "taxes/stampacalcoloimposte.h"

#include "platform/messaggi.h"
#include "platform/report.h"
#include "platform/userinteraction.h"
#include "store/fileroutines.h"
#include "store/interrogazionipratica.h"
#include "store/numeri.h"
#include "store/pratica.h"
#include "store/reportroutines.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/testo.h"
#include "store/tipiadempimento.h"
#include "store/uscitatemporanea.h"
#include "taxes/calcoloadempimento.h"
#include "taxes/tassilegali.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>

namespace qv
{

namespace
{

using Tipo = RigaCalcoloImposte::Tipo;
using Sezione = SezioneCalcoloImposte;

bool stipula(const QString &tipoAdempimento)
{
    const Adempimento k = AdempimentoDi(tipoAdempimento);
    return k == Adempimento::StipulaUnicaSoluzione || k == Adempimento::StipulaPrimaAnnualita;
}

// A formula text "formula |amount" as its two columns; a text without the separator is the
// formula whole, beside the amount stored for it.
std::pair<QString, QString> dividi(const QString &testo, const QString &importoMemorizzato)
{
    const qsizetype bar = testo.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return {testo.trimmed(), importoMemorizzato};
    return {testo.left(bar).trimmed(), QStringLiteral("€ ") + testo.mid(bar + 1).trimmed()};
}

Fixed somma(std::initializer_list<Fixed> importi)
{
    int64_t centesimi = 0;
    for (const Fixed &f : importi)
        centesimi += f.rescaled(2).units;
    return Fixed::fromUnits(centesimi, 2);
}

Fixed fixed(const ClientDataSet &ds, const char *campo)
{
    const Value v = ds.value(QString::fromLatin1(campo));
    return v.isNull() ? Fixed::fromUnits(0, 2) : v.toFixed(2);
}

// Column edges (mm from the left margin) and alignments of each section.
struct Colonne {
    std::vector<double> larghezze;
    std::vector<Report::Align> allineamenti;
};

const Colonne &colonne(Sezione s)
{
    using A = Report::Align;
    static const std::array<Colonne, 3> c = {{
        {{70, 110}, {A::Left, A::Left}},
        {{15, 135, 30}, {A::Left, A::Left, A::Right}},
        {{56, 104, 20}, {A::Left, A::Right, A::Right}},
    }};
    return c[size_t(s)];
}

// A text in a column, at its edge, the font reduced until it fits: the anchor stays the same for
// every row, so the exports keep the column.
void cella(Report &report, const QString &testo, Report::Align allineamento, double x1, double x2, double y)
{
    if (testo.isEmpty())
        return;
    constexpr double kInterno = 1.2;
    const Report::Font salvato = report.font();
    while (report.textWidth(testo) > x2 - x1 - 2 * kInterno && report.font().pointSize > 5)
        report.setFontSize(report.font().pointSize - 0.5);
    const double x = allineamento == Report::Align::Right    ? x2 - kInterno
                     : allineamento == Report::Align::Center ? (x1 + x2) / 2
                                                             : x1 + kInterno;
    report.text(x, y, testo, allineamento);
    report.setFont(salvato);
}

} // namespace

QString ImportoCalcoloImposte(Fixed importo)
{
    return QStringLiteral("€ ") + FormattaImporto(importo);
}

QString CodiceSanzioni(const QString &tipoAdempimento, bool cedolareTotale)
{
    if (stipula(tipoAdempimento))
        return QStringLiteral("1507");
    // 1511 is the agency's code of the sanction for a prorogation or a termination of a
    // flat-rate contract not communicated in time; any other late payment pays under 1509.
    const Adempimento k = AdempimentoDi(tipoAdempimento);
    if (cedolareTotale &&
        (k == Adempimento::ProrogaUnicaSoluzione || k == Adempimento::ProrogaPrimaAnnualita ||
         FamigliaTipoAdempimento(k) == FamigliaAdempimento::Risoluzione))
        return QStringLiteral("1511");
    return QStringLiteral("1509");
}

QString CodiceInteressi(const QString &tipoAdempimento)
{
    return stipula(tipoAdempimento) ? QStringLiteral("1508") : QStringLiteral("1510");
}

bool LeggiDatiCalcoloImposte(Pratica &p, DatiCalcoloImposte &d, QString *errore)
{
    const ClientDataSet &dati = p.ClientDataSetDATI;
    const ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    if (!c.active() || c.isEmpty()) {
        *errore =
            QStringLiteral("La pratica non contiene adempimenti: non c'è alcun calcolo delle imposte da "
                           "stampare.");
        return false;
    }
    auto testo = [&](const char *campo) { return c.value(QString::fromLatin1(campo)).toString(); };
    d = {};
    d.tipoContratto = dati.value(QStringLiteral("TIPOCONTRATTO")).toString();
    d.tipoAdempimento = testo("TIPOADEMPIMENTO");
    d.imponibile = fixed(c, "IMPONIBILE");
    d.codiceTributo1 = testo("CODICETRIBUTO1");
    d.importoTributo1 = fixed(c, "IMPORTOTRIBUTO1");
    d.descImportoTributo1 = testo("DESCIMPORTOTRIBUTO1");
    d.descImportoTributo1Sconto = testo("DESCIMPORTOTRIBUTO1SCONTO");
    d.codiceTributo2 = testo("CODICETRIBUTO2");
    d.importoTributo2 = fixed(c, "IMPORTOTRIBUTO2");
    d.descImportoTributo2 = testo("DESCIMPORTOTRIBUTO2");
    d.impostaBollo = fixed(c, "IMPOSTABOLLO");
    d.descImportoBollo = testo("DESCIMPORTOBOLLO");
    d.allegati = c.value(QStringLiteral("ALLEGATI")).toBool();
    d.impostaBolloAllegati = fixed(c, "IMPOSTABOLLOALLEGATI");
    d.sanzioni = fixed(c, "RAVVOPESANZIONI");
    d.interessi = fixed(c, "RAVVOPEINTERESSI");
    d.sanzioniBollo = fixed(c, "RAVVOPESANZIONIBOLLO");
    d.interessiBollo = fixed(c, "RAVVOPEINTERESSIBOLLO");
    d.descSanzioni = testo("DESCSANZIONI");
    d.descInteressi = testo("DESCINTERESSI");
    d.descSanzioniBollo = testo("DESCSANZIONIBOLLO");
    d.descInteressiBollo = testo("DESCINTERESSIBOLLO");
    d.cedolareTotale = CedolareSeccaTotale(p);

    // The guarantee's share is what the tax computation's guarantee stage added: asked of the
    // computation itself, so that the line and the tax never disagree.
    if (stipula(d.tipoAdempimento) && dati.value(QStringLiteral("DEPOSITOTERZI")).toBool() &&
        fixed(dati, "IMPORTODEPOSITO").units > 0) {
        TassiLegali tassi;
        if (!CaricaTassiLegali(tassi, errore))
            return false;
        OpzioniCalcolo opzioni;
        opzioni.tassi = &tassi;
        const EsitoCalcolo esito = CalcolaTributiAdempimento(p, opzioni);
        if (!esito.errore.isEmpty()) {
            *errore = esito.errore;
            return false;
        }
        if (esito.garanzia && esito.garanzia->tassata) {
            d.garanzia = true;
            d.formulaGaranzia = esito.garanzia->formula;
            d.importoGaranzia = Fixed::fromDouble(esito.garanzia->aggiunta, 2);
        }
    }
    return true;
}

std::vector<RigaCalcoloImposte> RigheCalcoloImposte(const DatiCalcoloImposte &d)
{
    std::vector<RigaCalcoloImposte> r;
    auto titolo = [&](Sezione s, const QString &t) { r.push_back({Tipo::Titolo, s, {t}}); };
    auto riga = [&](Sezione s, const QStringList &celle, bool grassetto = false, bool sopra = false) {
        r.push_back({Tipo::Riga, s, celle, grassetto, sopra});
    };
    auto chiudi = [&](Sezione s) {
        r.push_back({Tipo::Chiusura, s, {}});
        r.push_back({Tipo::Spazio, s, {}});
    };
    const auto E = ImportoCalcoloImposte;

    titolo(Sezione::Contratto, QStringLiteral("RIEPILOGO DATI CONTRATTUALI"));
    riga(Sezione::Contratto, {});
    riga(Sezione::Contratto,
         {QStringLiteral("Tipologia del contratto:"), InizialiMaiuscole(d.tipoContratto)});
    riga(Sezione::Contratto,
         {QStringLiteral("Tipologia adempimento:"), InizialiMaiuscole(d.tipoAdempimento)});
    riga(Sezione::Contratto, {QStringLiteral("Imponibile per imposta di registro:"), E(d.imponibile)});
    chiudi(Sezione::Contratto);

    const Sezione I = Sezione::Imposte;
    titolo(I, QStringLiteral("RIEPILOGO IMPOSTE DA VERSARE"));
    riga(I, {});
    riga(I, {d.codiceTributo1, QStringLiteral("Imposta di registro:"), E(d.importoTributo1)});
    if (d.sanzioni.units > 0)
        riga(I, {CodiceSanzioni(d.tipoAdempimento, d.cedolareTotale),
                 QStringLiteral("Sanzioni su imposta di registro:"), E(d.sanzioni)});
    if (d.interessi.units > 0)
        riga(I, {CodiceInteressi(d.tipoAdempimento), QStringLiteral("Interessi su imposta di registro:"),
                 E(d.interessi)});
    if (d.importoTributo2.units > 0)
        riga(I, {d.codiceTributo2, QStringLiteral("Tributi speciali per rilascio copie:"),
                 E(d.importoTributo2)});
    riga(I, {QString(), QStringLiteral("Imposta di bollo:"), E(d.impostaBollo)});
    if (d.allegati)
        riga(I, {QString(), QStringLiteral("Imposta di bollo per allegati:"), E(d.impostaBolloAllegati)});
    // The late stamp duty's sanction and interest are paid on the same form and added to its total.
    if (d.sanzioniBollo.units > 0)
        riga(I, {QString(), QStringLiteral("Sanzioni su imposta di bollo:"), E(d.sanzioniBollo)});
    if (d.interessiBollo.units > 0)
        riga(I, {QString(), QStringLiteral("Interessi su imposta di bollo:"), E(d.interessiBollo)});
    riga(I, {});
    const Fixed zero = Fixed::fromUnits(0, 2);
    const Fixed totale =
        somma({d.importoTributo1, d.importoTributo2, d.sanzioni, d.interessi, d.impostaBollo,
               d.allegati ? d.impostaBolloAllegati : zero, d.sanzioniBollo, d.interessiBollo});
    riga(I, {QString(), QStringLiteral("TOTALE:"), E(totale)}, true);
    chiudi(I);

    const Sezione D = Sezione::Dettaglio;
    titolo(D, QStringLiteral("DETTAGLIO CALCOLI"));
    riga(D, {});
    const auto [formula, importo] = dividi(d.descImportoTributo1, E(d.importoTributo1));
    riga(D, {QStringLiteral("Imposta di registro:"), formula, importo});
    if (d.garanzia)
        riga(D, {QString(), d.formulaGaranzia.trimmed(), E(d.importoGaranzia)});
    if (!d.descImportoTributo1Sconto.isEmpty()) {
        auto [fs, is] = dividi(d.descImportoTributo1Sconto, QString());
        if (!is.isEmpty())
            is = QStringLiteral("- ") + is;
        riga(D, {QStringLiteral("Sconto per versamento unico:"), fs, is});
        riga(D,
             {QStringLiteral("Imposta di registro netta: "), QStringLiteral("(valore arrotondato)"),
              E(d.importoTributo1)},
             false, true);
        riga(D, {});
    } else if (d.cedolareTotale) {
        riga(D,
             {QStringLiteral("Imposta di registro da versare: "),
              QStringLiteral("(esenzione cedolare secca)"), E(d.importoTributo1)},
             false, true);
        riga(D, {});
    }
    if (!d.descSanzioni.isEmpty())
        riga(D,
             {QStringLiteral("Sanzioni su imposta di registro:"), d.descSanzioni.trimmed(), E(d.sanzioni)});
    if (!d.descInteressi.isEmpty())
        riga(D, {QStringLiteral("Interessi su imposta di registro:"), d.descInteressi.trimmed(),
                 E(d.interessi)});
    if (d.importoTributo2.units > 0)
        riga(D, {QStringLiteral("Tributi speciali per rilascio copie:"), d.descImportoTributo2.trimmed(),
                 E(d.importoTributo2)});
    riga(D, {});
    if (d.impostaBollo.units > 0)
        riga(D, {QStringLiteral("Imposta di bollo:"), d.descImportoBollo.trimmed(), E(d.impostaBollo)});
    if (!d.descSanzioniBollo.isEmpty())
        riga(D, {QStringLiteral("Sanzioni su imposta di bollo:"), d.descSanzioniBollo.trimmed(),
                 E(d.sanzioniBollo)});
    if (!d.descInteressiBollo.isEmpty())
        riga(D, {QStringLiteral("Interessi su imposta di bollo:"), d.descInteressiBollo.trimmed(),
                 E(d.interessiBollo)});
    r.push_back({Tipo::Chiusura, D, {}});
    return r;
}

void DisegnaCalcoloImposte(Report &report, const std::vector<RigaCalcoloImposte> &righe)
{
    Report::Font corpo;
    corpo.pointSize = 10;
    Report::Font sottile = corpo;
    sottile.pointSize = 2;
    report.setFont(corpo);
    const double h = report.lineHeight() + 1.0;
    const double spaziatore = Report::lineHeight(sottile);
    const double x0 = report.left();
    const double larghezza = 180;
    double y = report.bodyTop();

    auto bordi = [&](Sezione s, double alto, double basso) {
        double x = x0;
        report.line(x, alto, x, basso);
        for (double l : colonne(s).larghezze) {
            x += l;
            report.line(x, alto, x, basso);
        }
    };
    for (size_t i = 0; i < righe.size(); ++i) {
        const RigaCalcoloImposte &riga = righe[i];
        // A title keeps its first two rows with it; any other row goes on when it fits.
        const double serve = riga.tipo == Tipo::Titolo ? 2 * spaziatore + 3 * h : h;
        if (y + serve > report.bodyBottom()) {
            report.newPage();
            y = report.bodyTop();
            if (riga.tipo == Tipo::Spazio)
                continue;
        }
        const double base = y + h * 0.5 + report.lineHeight() * 0.3;
        switch (riga.tipo) {
        case Tipo::Titolo: {
            const double alto = 2 * spaziatore + h;
            report.box(x0, y, larghezza, alto, QColor(230, 230, 230), Qt::black);
            Report::Font grassetto = corpo;
            grassetto.bold = true;
            report.setFont(grassetto);
            report.text(x0 + larghezza / 2, base + spaziatore, riga.celle.value(0), Report::Align::Center);
            report.setFont(corpo);
            y += alto;
            break;
        }
        case Tipo::Spazio:
            y += h;
            break;
        case Tipo::Riga:
        case Tipo::Chiusura: {
            const Colonne &c = colonne(riga.sezione);
            Report::Font f = corpo;
            f.bold = riga.grassetto;
            report.setFont(f);
            double x = x0;
            for (size_t k = 0; k < c.larghezze.size(); ++k) {
                cella(report, riga.celle.value(qsizetype(k)), c.allineamenti[k], x, x + c.larghezze[k], base);
                x += c.larghezze[k];
            }
            report.setFont(corpo);
            if (riga.lineaSopraImporto)
                report.line(x0 + larghezza - c.larghezze.back(), y, x0 + larghezza, y);
            bordi(riga.sezione, y, y + h);
            y += h;
            if (riga.tipo == Tipo::Chiusura)
                report.line(x0, y, x0 + larghezza, y);
            break;
        }
        }
    }
}

QString StampaCalcoloImposte(Pratica &pratica, int nDestinazioneStampa)
{
    QString errore;
    auto fallita = [&](const QString &messaggio) {
        MostraErrore(messaggio);
        return QString();
    };
    DatiCalcoloImposte dati;
    if (!LeggiDatiCalcoloImposte(pratica, dati, &errore))
        return fallita(errore);

    QString avviso;
    Report report(QStringLiteral("CALCOLO IMPOSTE"), RagioneSocialeIntestazione(cSystemPath, &avviso));
    report.setDocumentInfo(InfoDocumentoProgramma(QStringLiteral("Calcolo delle imposte")));
    DisegnaCalcoloImposte(report, RigheCalcoloImposte(dati));

    const QString estensione = nDestinazioneStampa == 1   ? QStringLiteral("RTF")
                               : nDestinazioneStampa == 2 ? QStringLiteral("XLSX")
                                                          : QStringLiteral("PDF");
    const QString nome = NomeUscitaTemporanea(QStringLiteral("CALCOLO IMPOSTE"), estensione, &errore);
    if (nome.isEmpty())
        return fallita(errore);
    QString scritto;
    {
        BusyCursor attesa;
        if (nDestinazioneStampa == 1)
            scritto = EsportaReportRtf(report, nome, &errore);
        else if (nDestinazioneStampa == 2)
            // The export puts its own ".XLSX" in place of a four-character extension.
            scritto = EsportaReportXls(report, nome.chopped(estensione.size() + 1) + QStringLiteral(".XLS"),
                                       &errore);
        else if (report.savePdf(nome, &errore))
            scritto = nome;
    }
    if (scritto.isEmpty())
        return fallita(errore);
    if (!avviso.isEmpty())
        MostraInformazione(avviso);
    ApriFileAssociato(scritto);
    return scritto;
}

} // namespace qv
