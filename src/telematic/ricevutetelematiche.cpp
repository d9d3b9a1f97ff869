/*
 * Reads a receipt's text line by line and draws from it the kind, the dates, the protocol and the
 * contract's data. AnalizzaRicevutaTelematica gets the text from the PDF and hands it to
 * AnalizzaTestoRicevuta, which runs a short-lived Analisi over it. For every line esegui calls the
 * steps in a fixed order, kind first because the registration step depends on it, and they write
 * straight into the caller's DatiRicevuta. Values found are kept from then on, except the kind,
 * which a later line may replace.
 */
#include "telematic/ricevutetelematiche.h"

#include "store/numeri.h"
#include "telematic/testopdf.h"

#include <QStringList>

namespace qv
{

namespace
{

// Between two blocks of a line of the PDF's text.
const QString kSeparatore = QStringLiteral("\",\"");

// Only ASCII digits pass. The loop alone would accept an empty string, hence the test at the end.
bool cifre(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !s.isEmpty();
}

// A protocol is 17 digits.
bool protocolloValido(const QString &s)
{
    return s.size() == 17 && cifre(s);
}

// A contract's identification code is 17 letters and digits.
bool codiceValido(const QString &s)
{
    if (s.size() != 17)
        return false;
    for (QChar c : s)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
              (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

// Ten characters as a date "dd/mm/yyyy": day, month and year must be numbers and together a
// date of the calendar; otherwise no date.
QDate leggiData(const QString &dieci)
{
    // The parts are cut at fixed positions and the characters between them are not looked at:
    // "15/01/2024" and "15-01-2024" both give 15, 1 and 2024.
    if (dieci.size() < 10)
        return {};
    int parti[3];
    const std::pair<int, int> campi[3] = {{0, 2}, {3, 2}, {6, 4}};
    for (int i = 0; i < 3; ++i) {
        const QString t = dieci.mid(campi[i].first, campi[i].second);
        bool ok = IsNumero(t, false);
        parti[i] = ok ? t.trimmed().toInt(&ok) : 0;
        if (!ok)
            return {};
    }
    const QDate d(parti[2], parti[1], parti[0]);
    return d.isValid() ? d : QDate();
}

// A line with exactly two "/": the date that begins two characters before the first of them.
QDate dataConBarre(const QString &riga)
{
    if (riga.count(QLatin1Char('/')) != 2)
        return {};
    // In "Roma 15/01/2024" the first "/" is at 7, so the date is cut from 5. A "/" among the first
    // two characters would give a negative start, which max turns into 0.
    const qsizetype inizio = std::max<qsizetype>(0, riga.indexOf(QLatin1Char('/')) - 2);
    return leggiData(riga.mid(inizio, 10));
}

// n characters after position da, blanks before them skipped.
QString dopoSpazi(const QString &riga, qsizetype da, int n)
{
    // The result is shorter than n near the end of the line; callers reject that through their
    // 17-character checks.
    while (da < riga.size() && riga[da] == QLatin1Char(' '))
        ++da;
    return riga.mid(da, n);
}

// A short value after its label, up to the end of its block.
QString valoreBreve(const QString &riga, const QString &etichetta, int n)
{
    // The label must be in the line, as both callers check first: with indexOf at -1 the value
    // would be cut from an unrelated place. With n = 2, "serie 3T" gives "3T", while a 3 followed
    // by the closing quote gives "3".
    const qsizetype i = riga.indexOf(etichetta);
    QString v = riga.mid(i + etichetta.size(), n);
    if (const qsizetype q = v.indexOf(QLatin1Char('"')); q >= 0)
        v.truncate(q);
    return v.trimmed();
}

// The n characters that follow the first separator of the line, scarto characters later.
QString dopoSeparatore(const QString &riga, int n, int scarto)
{
    // The offset is for a block that opens with one extra character. With a blank before a
    // 17-digit number, offset 0 reads the blank and 16 digits, which fail the check once trimmed;
    // offset 1 reads all 17.
    const qsizetype i = riga.indexOf(kSeparatore);
    return i < 0 ? QString() : riga.mid(i + kSeparatore.size() + scarto, n);
}

class Analisi
{
public:
    Analisi(const QString &testo, const QString &ricerca, DatiRicevuta &dati) : ricerca_(ricerca), d_(dati)
    {
        // Empty lines are dropped, so "the next line" means the next one with text. Both lists
        // grow together and share their indexes.
        for (const QString &r : testo.split(QStringLiteral("\r\n")))
            if (!r.isEmpty()) {
                righe_ << r;
                maiuscole_ << r.toUpper();
            }
    }

    // The current line runs from the second to the last but one, so with five lines it takes
    // indexes 1, 2 and 3; the last is seen only by steps that look ahead. A text of fewer than
    // three lines is therefore no receipt.
    int esegui()
    {
        const qsizetype n = righe_.size();
        bool fermo = false;
        for (qsizetype l = 1; l + 1 < n; ++l) {
            // A failed debit with its date and protocol is complete: later lines change none of
            // its data, but the search text may still come.
            if (!fermo && (d_.tipo < 0 || d_.tipo > 3) && d_.data.isValid() && !d_.protocollo.isEmpty())
                fermo = true;
            if (fermo) {
                // Without a search text nothing is left to find and the loop can end; otherwise it
                // goes on for the search alone.
                if (testoTrovato_ || ricerca_.isEmpty())
                    break;
                cercaTesto(l);
                continue;
            }
            tipo(l);
            cercaTesto(l);
            dataRicevuta(l);
            protocollo(l);
            codice(l);
            registrazione(l);
        }
        // The flag is tested and not d_.tipo, which may hold a value the caller brought in. The
        // search text alone does not make a receipt, and other fields may already be filled when
        // this outcome is returned.
        if (!tipoTrovato_)
            return kNonRicevuta;
        return testoTrovato_ ? kRicevutaDelContratto : kRicevutaDiAltri;
    }

private:
    // Outside the list this gives an empty line, so the steps can look several lines ahead without
    // checking the bounds.
    QString riga(qsizetype i) const { return i >= 0 && i < righe_.size() ? righe_[i] : QString(); }
    bool U(qsizetype i, const char *w) const
    {
        // The line is already upper-cased, so w must be in capitals or it can never match.
        return i >= 0 && i < maiuscole_.size() && maiuscole_[i].contains(QLatin1String(w));
    }
    // Compares with the line as written: "codice" and "Codice" are different labels here.
    bool ha(qsizetype i, const char *w) const { return riga(i).contains(QLatin1String(w)); }
    void trovato(int t)
    {
        d_.tipo = t;
        tipoTrovato_ = true;
    }
    bool tipoPagabile() const { return d_.tipo >= 0 && d_.tipo <= 2; }

    // The tests are independent, not alternatives: several may match, and the last match wins, on
    // this line and on later ones. A receipt notice first gives 2, a payment request further down
    // turns it into 3, and a payment reported as not made turns that into 4.
    void tipo(qsizetype l)
    {
        if (U(l, "COMUNICAZIONE DI SCARTO"))
            trovato(0);
        // A generic notice decides only when no kind has been recognised yet; the line below it
        // then chooses between registration (1) and presentation (2).
        if (U(l, "COMUNICAZIONE DI AVVENUTO RICEVIMENTO"))
            trovato(tipoTrovato_ ? d_.tipo : U(l + 1, "REGISTRAZIONE CONTRATTI DI LOCAZIONE") ? 1 : 2);
        if (U(l, "RICHIESTA DI PAGAMENTO TELEMATICO") || U(l, "IL VERSAMENTO E"))
            trovato(tipoPagabile() ? 3 : d_.tipo);
        if (U(l, "IL PAGAMENTO TELEMATICO") && U(l, "NON EFFETTUATO"))
            trovato(4);
        // Here and in the multi-line tests below, a title is recognised when its words fall on
        // consecutive lines. Each word is matched anywhere in its line, so a short one such as
        // "DI" proves little without its neighbours.
        if (U(l, "CONSIDERARE") && U(l + 1, "NON") && U(l + 2, "EFFETTUATO"))
            trovato(4);
        if (U(l, "RICEVUTA DI SCARTO"))
            trovato(0);
        if (U(l, "RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE"))
            trovato(1);
        if (U(l, "COMUNICAZIONE") && U(l + 1, "DI") && U(l + 2, "SCARTO"))
            trovato(0);
        if (U(l, "COMUNICAZIONE") && U(l + 1, "DI") && U(l + 2, "AVVENUTO") && U(l + 3, "RICEVIMENTO"))
            trovato(tipoTrovato_ ? d_.tipo : 2);
        if (U(l, "RICEVUTA") && U(l + 1, "DI") && U(l + 2, "AVVENUTA") && U(l + 3, "REGISTRAZIONE"))
            trovato(1);
        if (U(l, "RICEVUTA") && U(l + 1, "DI") && U(l + 2, "PRESENTAZIONE") && U(l + 3, "ADEMPIMENTI") &&
            U(l + 4, "SUCCESSIVI"))
            trovato(tipoTrovato_ ? d_.tipo : 2);
        if (U(l, "ESEGUITO") && U(l + 1, "ADDEBITO") && U(l + 2, "RICHIESTO"))
            trovato(tipoPagabile() ? 3 : d_.tipo);
        if (U(l, "RICEVUTA") && U(l + 1, "DI") && U(l + 2, "SCARTO"))
            trovato(0);
    }

    void cercaTesto(qsizetype l)
    {
        // The match is case-sensitive and within one line: a search text broken over two lines is
        // not found.
        if (!testoTrovato_ && !ricerca_.isEmpty() && riga(l).contains(ricerca_))
            testoTrovato_ = true;
    }

    void dataRicevuta(qsizetype l)
    {
        if (d_.data.isValid() || !ha(l, "Li,"))
            return;
        // "Roma, Li, 15/01/2024" has the label at 6 and the date at 10. Without the blank after
        // the comma the date is taken from position 3, as in "Li,15/01/2024". When neither gives a
        // date, the next line is tried.
        const QString r = riga(l);
        const qsizetype i = r.indexOf(QLatin1String("Li, "));
        d_.data = leggiData(i >= 0 ? r.mid(i + 4, 10) : r.mid(3, 10));
        if (!d_.data.isValid())
            d_.data = dataConBarre(riga(l + 1));
    }

    void protocollo(qsizetype l)
    {
        if (!d_.protocollo.isEmpty())
            return;
        const QString r = riga(l);
        for (const QString &etichetta :
             {QStringLiteral("con protocollo "), QStringLiteral("Protocollo Telematico:")}) {
            const qsizetype i = r.indexOf(etichetta);
            if (i < 0)
                continue;
            const QString p = dopoSpazi(r, i + etichetta.size(), 17);
            if (protocolloValido(p))
                d_.protocollo = p;
            // A label without a valid number after it ends the attempt for this line, without
            // trying the blocks; a later line can still supply the protocol.
            return;
        }
        if (!ha(l, "protocollo"))
            return;
        // The number stands in a block of its own on this line or one of the next.
        for (int scarto : {0, 1})
            for (qsizetype j = l; j < righe_.size() - 3; ++j) {
                // The scan runs from the current line to the fourth from the end: with 20 lines
                // and l = 5, j goes from 5 to 16. All lines are tried at offset 0 before any at
                // offset 1, so a farther line can win over a nearer one.
                const QString p = dopoSeparatore(righe_[j], 17, scarto).trimmed();
                if (protocolloValido(p)) {
                    d_.protocollo = p;
                    return;
                }
            }
    }

    // The code in the block after the first separator of a line.
    bool codiceDaBlocco(qsizetype l)
    {
        if (!riga(l).contains(kSeparatore))
            return false;
        for (int scarto : {0, 1}) {
            const QString c = dopoSeparatore(riga(l), 17, scarto).trimmed();
            if (codiceValido(c)) {
                d_.codice = c;
                return true;
            }
        }
        return false;
    }

    void codice(qsizetype l)
    {
        if (!d_.codice.isEmpty())
            return;
        const QString r = riga(l);
        for (const QString &etichetta : {QStringLiteral("Codice Identificativo del contratto "),
                                         QStringLiteral("codice identificativo ")}) {
            const qsizetype i = r.indexOf(etichetta);
            if (i < 0)
                continue;
            const QString c = dopoSpazi(r, i + etichetta.size(), 17);
            if (codiceValido(c))
                d_.codice = c;
            return;
        }
        // The label can also come one word per line; the code is then in the line after its last
        // word, two lines down for the short form and five for the long one.
        if (ha(l, "codice") && ha(l + 1, "identificativo"))
            codiceDaBlocco(l + 2);
        else if (ha(l, "Codice") && ha(l + 1, "identificativo") && ha(l + 2, "del") &&
                 ha(l + 3, "contratto") && ha(l + 4, "registrato:"))
            codiceDaBlocco(l + 5);
    }

    void registrazione(qsizetype l)
    {
        // Kind 1 must be known by now: the sentence is passed over if it comes before the title
        // that sets it.
        if (d_.tipo != 1 || d_.dataRegistrazione.isValid())
            return;
        const QString r = riga(l);
        const QString etichetta = QStringLiteral("stato registrato il ");
        if (const qsizetype i = r.indexOf(etichetta); i >= 0) {
            d_.dataRegistrazione = leggiData(r.mid(i + etichetta.size(), 10));
            if (!d_.dataRegistrazione.isValid())
                d_.dataRegistrazione = dataConBarre(riga(l + 1));
            // Series and number are taken together with the date, because once the date is valid
            // this step no longer runs.
            if (d_.serie.isEmpty() && r.contains(QLatin1String("serie ")))
                d_.serie = valoreBreve(r, QStringLiteral("serie "), 2);
            if (d_.numero.isEmpty() && r.contains(QLatin1String("al n. ")))
                d_.numero = valoreBreve(r, QStringLiteral("al n. "), 6);
        } else if (ha(l, "stato") && ha(l + 1, "registrato") && ha(l + 2, "il")) {
            // With the sentence split over lines, the date is looked for in the fourth: first
            // after its separator, then by its two slashes.
            const QString data = riga(l + 3);
            if (data.contains(kSeparatore))
                for (int scarto : {0, 1})
                    if (!d_.dataRegistrazione.isValid())
                        d_.dataRegistrazione = leggiData(dopoSeparatore(data, 10, scarto));
            if (!d_.dataRegistrazione.isValid())
                d_.dataRegistrazione = dataConBarre(data);
        }
    }

    QStringList righe_, maiuscole_;
    const QString ricerca_;
    DatiRicevuta &d_;
    bool tipoTrovato_ = false;
    bool testoTrovato_ = false;
};

} // namespace

int AnalizzaTestoRicevuta(const QString &testo, const QString &testoRicerca, DatiRicevuta &dati)
{
    return Analisi(testo, testoRicerca, dati).esegui();
}

int AnalizzaRicevutaTelematica(const QString &file, const QString &testoRicerca, DatiRicevuta &dati,
                               QString *errore)
{
    QString testo;
    // On failure dati stays as the caller gave it, since the parser has not run.
    if (!LeggiTestoPdf(file, testo, errore))
        return kNonRicevuta;
    return AnalizzaTestoRicevuta(testo, testoRicerca, dati);
}

} // namespace qv
