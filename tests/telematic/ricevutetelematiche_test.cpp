/*
 * Checks how a receipt's text is read and how receipt kinds are named. A table case joins its
 * lines into page text with testo, hands it with a search text to AnalizzaTestoRicevuta, and
 * compares both the returned outcome and the filled DatiRicevuta with an Atteso. The outcomes
 * expected are 1 when a kind marker and the search text are both found, -2 when a marker is found
 * without the search text, and -1 when there is no marker. The last test passes records that
 * already hold values, because the function adds to the caller's record instead of starting it
 * afresh.
 */
#include "telematic/ricevutetelematiche.h"

#include "ricevutefinte.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qvtest;

namespace
{

// Doubles as the default search text of a Caso. The match respects case, so a marked receipt that
// carries this code in small letters expects -2.
const QString kCf = QStringLiteral("RSSMRA80A01H501U");

// A receipt's text as the PDF reader gives it: the first and the last line are the page's
// heading and footer.
QString testo(const QStringList &righe, bool cornice = true)
{
    QStringList tutte = righe;
    // Without the frame, the case's own first and last lines fall in the two places that are not
    // examined; the cases that pass false for cornice rely on that.
    if (cornice) {
        tutte.prepend(QStringLiteral("\"AGENZIA DELLE ENTRATE\""));
        tutte.append(QStringLiteral("\"Pagina 1 di 1\""));
    }
    // A line break comes before the first line and none follows the last: without the frame, the
    // lines x and y give "\r\nx\r\ny".
    return QStringLiteral("\r\n") + tutte.join(QStringLiteral("\r\n"));
}

// The defaults let a case stop at its last filled value. {1, 0, {}, "21011512345678901"} expects
// outcome 1, kind 0, no receipt date and that protocol, with the other fields empty.
struct Atteso {
    int esito;
    // 0 is the kind of a rejection and also what a fresh record keeps when no marker is found, so
    // esito is what tells the two apart.
    int tipo;
    QDate data = {};
    QString protocollo = {};
    QString codice = {};
    QDate dataRegistrazione = {};
    QString serie = {};
    QString numero = {};
    // Builds a whole record, so that the comparison also fails when a field that should have
    // stayed empty was filled.
    DatiRicevuta dati() const
    {
        return Dati(tipo, data, protocollo, codice, dataRegistrazione, serie, numero);
    }
};

struct Caso {
    const char *nome;
    QStringList righe;
    Atteso atteso;
    // Fields are initialised by position, so a case that sets cornice has to spell out kCf here
    // first.
    QString ricerca = kCf;
    bool cornice = true;
};

} // namespace

TEST(DescrizioneTipoRicevuta, EveryKindHasItsNameAndNoOtherHasOne)
{
    // The named kinds run from -1 to 4. The entries 5 and -2 lie just beyond each end and must
    // give an empty name. Here -1 is a kind with a name, unlike the outcome -1 of
    // AnalizzaTestoRicevuta.
    const std::pair<int, const char *> nomi[] = {{-1, "Conferma ricezione invio"},
                                                 {0, "Comunicazione di scarto"},
                                                 {1, "Ricevuta di avvenuta registrazione"},
                                                 {2, "Ricevuta di presentazione"},
                                                 {3, "Ricevuta di avvenuto versamento"},
                                                 {4, "Comunicazione di mancato addebito"},
                                                 {5, ""},
                                                 {-2, ""}};
    for (const auto &[tipo, nome] : nomi)
        EXPECT_EQ(DescrizioneTipoRicevuta(tipo), QString::fromUtf8(nome)) << tipo;
}

// A value may stand on its label's line or in a quoted block after it: the label "protocollo"
// followed by a line with "Numero","21011512345678901" still yields the number. The filler lines
// "a" and "b" matter in those cases, because a protocol label among the last three lines, footer
// included, gives nothing.
TEST(AnalizzaTestoRicevuta, MarkersLabelsAndEdges)
{
    const QString cf = QStringLiteral("Richiedente: ") + kCf;
    // When several markers occur, their order matters for some pairs. A rejection wins over a
    // presentation in either order, whereas between registration and payment the later one wins:
    // payment then registration gives 1, registration then payment gives 3. A failed debit stays 4
    // even if a payment line follows. A marker may be split over consecutive lines, but all its
    // words must be there: COMUNICAZIONE and DI followed by the footer give no kind.
    const Caso casi[] = {
        // Kind markers.
        {"registrazione su una riga",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", cf},
         {1, 1}},
        {"ricevimento seguito da registrazione in minuscolo",
         {"COMUNICAZIONE DI AVVENUTO RICEVIMENTO", "Registrazione contratti di locazione", cf},
         {1, 1}},
        {"ricevimento seguito da altro",
         {"Comunicazione di avvenuto ricevimento", "Adempimenti successivi", cf},
         {1, 2}},
        {"scarto dopo la presentazione",
         {"COMUNICAZIONE DI AVVENUTO RICEVIMENTO", "x", "RICEVUTA DI SCARTO", cf},
         {1, 0}},
        {"presentazione dopo lo scarto",
         {"RICEVUTA DI SCARTO", "COMUNICAZIONE DI AVVENUTO RICEVIMENTO", "x", cf},
         {1, 0}},
        {"comunicazione di scarto", {"comunicazione di scarto del file", cf}, {1, 0}},
        {"versamento poi registrazione",
         {"Il versamento e' stato eseguito", "RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", cf},
         {1, 1}},
        {"registrazione poi versamento",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", "IL VERSAMENTO E' STATO ESEGUITO", cf},
         {1, 3}},
        {"richiesta di pagamento", {"Richiesta di pagamento telematico", cf}, {1, 3}},
        {"pagamento non effettuato", {"Il pagamento telematico risulta NON EFFETTUATO", cf}, {1, 4}},
        {"il versamento non cambia il mancato addebito",
         {"IL PAGAMENTO TELEMATICO NON EFFETTUATO", "IL VERSAMENTO E' ...", cf},
         {1, 4}},
        {"considerare non effettuato su tre righe", {"Da considerare", "non", "effettuato", cf}, {1, 4}},
        {"comunicazione di scarto su tre righe", {"COMUNICAZIONE", "DI", "SCARTO", cf}, {1, 0}},
        {"ricevimento su quattro righe", {"COMUNICAZIONE", "DI", "AVVENUTO", "RICEVIMENTO", cf}, {1, 2}},
        {"registrazione su quattro righe", {"RICEVUTA", "DI", "AVVENUTA", "REGISTRAZIONE", cf}, {1, 1}},
        {"presentazione su cinque righe",
         {"RICEVUTA", "DI", "PRESENTAZIONE", "ADEMPIMENTI", "SUCCESSIVI", cf},
         {1, 2}},
        {"addebito su tre righe", {"ESEGUITO", "ADDEBITO", "RICHIESTO", cf}, {1, 3}},
        {"ricevuta di scarto su tre righe", {"RICEVUTA", "DI", "SCARTO", cf}, {1, 0}},
        {"un marcatore spezzato oltre la fine non conta", {cf, "COMUNICAZIONE", "DI"}, {-1, 0}},
        // The first and the last line are not examined.
        {"marcatore sulla prima riga", {"RICEVUTA DI SCARTO", cf, "x"}, {-1, 0}, kCf, false},
        {"marcatore solo sull'ultima riga", {"x", cf, "RICEVUTA DI SCARTO"}, {-1, 0}, kCf, false},
        // The search text.
        {"testo di ricerca vuoto", {"RICEVUTA DI SCARTO", cf}, {-2, 0}, QString()},
        {"testo di ricerca assente", {"RICEVUTA DI SCARTO", "Richiedente: BNCNNA80A41H501X"}, {-2, 0}},
        {"testo di ricerca con maiuscole diverse", {"RICEVUTA DI SCARTO", "rssmra80a01h501u"}, {-2, 0}},
        {"nessun marcatore: i dati si leggono lo stesso",
         {"Roma, Li, 16/01/2021", "con protocollo 21011512345678901"},
         {-1, 0, QDate(2021, 1, 16), "21011512345678901"}},
        // The receipt's date.
        {"data dopo Li", {"RICEVUTA DI SCARTO", "\"Roma, Li, 16/01/2021\"", cf}, {1, 0, QDate(2021, 1, 16)}},
        {"Li, attaccato alla data a inizio riga",
         {"RICEVUTA DI SCARTO", "Li,16/01/2021", cf},
         {1, 0, QDate(2021, 1, 16)}},
        {"data sulla riga seguente",
         {"RICEVUTA DI SCARTO", "\"Li,\"", "\"del 16/01/2021\"", cf},
         {1, 0, QDate(2021, 1, 16)}},
        {"data impossibile", {"RICEVUTA DI SCARTO", "Roma, Li, 31/02/2021", cf}, {1, 0}},
        {"data con lettere", {"RICEVUTA DI SCARTO", "Roma, Li, 1a/02/2021", cf}, {1, 0}},
        {"una riga con tre barre non dà la data", {"RICEVUTA DI SCARTO", "Li,", "16/01/2021/3", cf}, {1, 0}},
        // The protocol: 17 digits.
        {"con protocollo",
         {"RICEVUTA DI SCARTO", "inviato con protocollo 21011512345678901 del", cf},
         {1, 0, {}, "21011512345678901"}},
        {"Protocollo Telematico: con uno spazio",
         {"RICEVUTA DI SCARTO", "Protocollo Telematico: 21011512345678901", cf},
         {1, 0, {}, "21011512345678901"}},
        {"Protocollo Telematico: con più spazi",
         {"RICEVUTA DI SCARTO", "Protocollo Telematico:    21011512345678901", cf},
         {1, 0, {}, "21011512345678901"}},
        {"Protocollo Telematico: attaccato",
         {"RICEVUTA DI SCARTO", "Protocollo Telematico:21011512345678901", cf},
         {1, 0, {}, "21011512345678901"}},
        {"protocollo troppo corto", {"RICEVUTA DI SCARTO", "Protocollo Telematico: 2101151234", cf}, {1, 0}},
        {"protocollo con una lettera",
         {"RICEVUTA DI SCARTO", "Protocollo Telematico: 2101151234567890X", cf},
         {1, 0}},
        {"protocollo nel blocco seguente",
         {"RICEVUTA DI SCARTO", "\"Numero di protocollo\",\"21011512345678901\"", cf, "a", "b"},
         {1, 0, {}, "21011512345678901"}},
        {"protocollo nel blocco di una riga seguente",
         {"RICEVUTA DI SCARTO", "\"protocollo\"", "\"Numero\",\"21011512345678901\"", cf, "a", "b"},
         {1, 0, {}, "21011512345678901"}},
        {"protocollo un carattere dopo il separatore",
         {"RICEVUTA DI SCARTO", "\"protocollo\",\"#21011512345678901\"", cf, "a", "b"},
         {1, 0, {}, "21011512345678901"}},
        {"protocollo fra le ultime tre righe",
         {"RICEVUTA DI SCARTO", cf, "\"protocollo\",\"21011512345678901\"", "a"},
         {1, 0}},
        // The contract's code: 17 letters and digits.
        {"Codice Identificativo del contratto",
         {"RICEVUTA DI SCARTO", "Codice Identificativo del contratto TXX21T000123000XX", cf},
         {1, 0, {}, {}, "TXX21T000123000XX"}},
        {"codice identificativo",
         {"RICEVUTA DI SCARTO", "con codice identificativo TXX21T000123000XX.", cf},
         {1, 0, {}, {}, "TXX21T000123000XX"}},
        {"codice con uno spazio",
         {"RICEVUTA DI SCARTO", "codice identificativo TXX21 000123000XX", cf},
         {1, 0}},
        {"codice troppo corto",
         {"RICEVUTA DI SCARTO", "\"codice identificativo TXX21T00\",\"x\"", cf},
         {1, 0}},
        {"codice due righe dopo",
         {"RICEVUTA DI SCARTO", "codice", "identificativo", "\"Contratto\",\"TXX21T000123000XX\"", cf},
         {1, 0, {}, {}, "TXX21T000123000XX"}},
        {"codice dopo Codice identificativo del contratto registrato:",
         {"RICEVUTA DI SCARTO", "Codice", "identificativo", "del", "contratto",
          "registrato:", "\"Codice\",\"TXX21T000123000XX\"", cf},
         {1, 0, {}, {}, "TXX21T000123000XX"}},
        // The registration: kind 1 only.
        {"registrazione con data, serie e numero",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE",
          "il contratto e' stato registrato il 15/01/2021 serie 3T al n. 001234", cf},
         {1, 1, {}, {}, {}, QDate(2021, 1, 15), "3T", "001234"}},
        {"data di registrazione sulla riga seguente",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", "\"e' stato registrato il \"",
          "\"15/01/2021\"", cf},
         {1, 1, {}, {}, {}, QDate(2021, 1, 15)}},
        {"data di registrazione su quattro righe",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", "e' stato", "registrato", "il",
          "\"Data\",\"15/01/2021\"", cf},
         {1, 1, {}, {}, {}, QDate(2021, 1, 15)}},
        {"serie e numero corti finiscono col blocco",
         {"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE",
          "\"stato registrato il 15/01/2021 serie 3\",\"al n. 12\"", cf},
         {1, 1, {}, {}, {}, QDate(2021, 1, 15), "3", "12"}},
        {"niente registrazione per una presentazione",
         {"COMUNICAZIONE DI AVVENUTO RICEVIMENTO", "x",
          "stato registrato il 15/01/2021 serie 3T al n. 001234", cf},
         {1, 2}},
        // A failed debit with its date and protocol stops reading its data, not the search.
        {"mancato addebito con testo di ricerca dopo i dati",
         {"IL PAGAMENTO TELEMATICO NON EFFETTUATO", "Roma, Li, 16/01/2021",
          "Protocollo Telematico: 21011512345678901",
          "RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE",
          "codice identificativo TXX21T000123000XX", cf},
         {1, 4, QDate(2021, 1, 16), "21011512345678901"}},
    };
    for (const Caso &c : casi) {
        // A fresh record for each case is essential: fields that already hold a value are not
        // overwritten, so a shared one would carry the data of one case into the next.
        DatiRicevuta d;
        const int esito = AnalizzaTestoRicevuta(testo(c.righe, c.cornice), c.ricerca, d);
        EXPECT_EQ(esito, c.atteso.esito) << c.nome;
        // Compared whatever the outcome, since a text without a marker returns -1 and still yields
        // its date and protocol.
        EXPECT_EQ(d, c.atteso.dati()) << c.nome;
    }
}

TEST(AnalizzaTestoRicevuta, FillsOnlyWhatTheCallerLeftEmptyAndKeepsTheKindOfANonReceipt)
{
    // The text holds a value for every field of the record but lacks kCf, so one call shows both
    // the -2 outcome and which fields were taken.
    const QString t =
        testo({"RICEVUTA DI AVVENUTA REGISTRAZIONE CONTRATTI DI LOCAZIONE", "Roma, Li, 16/01/2021",
               "con protocollo 21011512345678901", "stato registrato il 15/01/2021 serie 3T al n. 001234",
               "Codice Identificativo del contratto TXX21T000123000XX"});
    DatiRicevuta d;
    // The three preset values differ from those in the text (16/01/2021, 21011512345678901 and
    // 3T), so an overwrite would show.
    d.data = QDate(2020, 5, 5);
    d.protocollo = "99999999999999999";
    d.serie = "1T";
    EXPECT_EQ(AnalizzaTestoRicevuta(t, kCf, d), -2);
    EXPECT_EQ(d.tipo, 1);
    EXPECT_EQ(d.data, QDate(2020, 5, 5));
    EXPECT_EQ(d.protocollo, "99999999999999999");
    EXPECT_EQ(d.serie, "1T");
    // Series and number come from the same phrase but are filled separately: the preset 1T stays
    // while 001234 is still taken.
    EXPECT_EQ(d.numero, "001234");
    EXPECT_EQ(d.codice, "TXX21T000123000XX");
    EXPECT_EQ(d.dataRegistrazione, QDate(2021, 1, 15));

    DatiRicevuta altro;
    // 7 is none of the kinds expected in the cases above, so finding it again shows that the call
    // left the kind alone instead of resetting it to 0.
    altro.tipo = 7;
    EXPECT_EQ(AnalizzaTestoRicevuta(testo({"una lettera qualunque"}), kCf, altro), -1);
    EXPECT_EQ(altro.tipo, 7);
    EXPECT_EQ(AnalizzaTestoRicevuta(QString(), kCf, altro), -1);
    // With neither a marker nor a search text, the missing marker decides: the result is -1, not
    // the -2 that an empty search text gives beside a marker.
    EXPECT_EQ(AnalizzaTestoRicevuta(QStringLiteral("\r\n\r\n\r\n"), QString(), altro), -1);
}
