/*
 * Exercises the registration tax, stamp duty, copy fees and next deadline worked out for the
 * fulfilments of a lease. A test fills the field maps of a PraticaProva (contract, parties,
 * properties, fulfilments), calls apri, runs the computation and compares the fields it wrote. The
 * computation returns a list of field writes, and applying them is a separate step, so a test can
 * inspect the list, apply it, or compute again to see whether anything is left to change. Maps
 * have to be filled before apri, while the pratica is used after it. Most cases are rows of local
 * tables, each run on a fresh fixture so that no row inherits data from another.
 */
#include "praticaprova.h"

#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "store/tipiadempimento.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qv;
using A = Adempimento;

namespace
{

// Gives the text under which a kind is stored in TIPOADEMPIMENTO, so the records built here hold
// what the computation reads back.
QString K(Adempimento a)
{
    return TestoTipoAdempimento(a);
}

// Wraps an amount as a Fixed rather than a plain double, so money enters the records as a
// fixed-point value.
Value F(double x)
{
    return Value(Fixed::fromDouble(x));
}

// One fulfilment of the given kind dated in 2019 on the default 4-year lease.
Campi adempimento(Adempimento a, Campi altri = {})
{
    // The parameter is taken by value, so adding the two common fields does not touch the map of
    // the table row it was copied from.
    altri.emplace("TIPOADEMPIMENTO", K(a));
    // The date picks the legal interest rate of the discount. In 2019 it is 0,80%, which the
    // expected discount texts of the family table contain, so moving this date changes the amounts
    // of the one-off rows.
    altri.emplace("DATAADEMPIMENTO", QDate(2019, 1, 10));
    return altri;
}

// Expected result of one fulfilment. The formula text shows the tax before the discount and
// sometimes before the minimum, so its figure can differ from the amount due: the first family row
// prints 960,00 but expects 945.
struct Atteso {
    double imponibile;
    double imposta;
    const char *codice;
    const char *formula;
    // Rows that omit it expect an empty discount text, so a discount granted by mistake makes them
    // fail.
    const char *sconto = "";
};

// Compares the five fields of the current fulfilment that describe the main tax. It must run after
// the writes have been applied, because it reads the records and not the returned list.
void verifica(PraticaProva &p, const Atteso &a)
{
    EXPECT_DOUBLE_EQ(p.importo("IMPONIBILE"), a.imponibile);
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), a.imposta);
    EXPECT_EQ(p.testo("CODICETRIBUTO1"), QString::fromUtf8(a.codice));
    // The expected texts contain the euro sign, so they are decoded as UTF-8. The separators, the
    // spaces and the bar before the amount are part of the comparison.
    EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO1"), QString::fromUtf8(a.formula));
    EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO1SCONTO"), QString::fromUtf8(a.sconto));
}

} // namespace

// The family rules, one row per case, on one fulfilment of a 4-year lease at 12,000.00 a year.
TEST(CalcoloAdempimento, RegistrationTaxByFamily)
{
    // The last two fields have defaults, so a row states them only when the lessor's VAT number or
    // the property's category matters to it.
    struct Caso {
        const char *nome;
        // Contract fields laid over the fixture's defaults. An empty map means the plain lease.
        Campi dati;
        // Fields added to the fulfilment itself, such as a typed taxable amount or the end of a
        // prorogation.
        Campi record;
        Adempimento tipo;
        Atteso atteso;
        bool piva = false;          // the lessor has a VAT number
        const char *categoria = ""; // of the property
    };
    // Amounts are rounded to whole euros after the discount: 48.000,00 x 2% = 960,00, less 960,00
    // x 0,40% x 4 = 15,36, leaves 944,64 and so 945. Minimums come on top: 2% of 620,00 is 12,40,
    // shown as 12,00, but 67 is due, and 0,5% of 10.000,00 on a termination is 50, again raised to
    // 67, while 20.000,00 gives 100. Fixed taxes replace the percentage altogether. Terms of one
    // year get no discount.
    const Caso casi[] = {
        {"one-off registration with discount",
         {},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 945, "1500", "€ 48.000,00 x 2,00% |960,00", "€ 960,00 x (1/2 x 0,80%) x 4 anni |15,36"}},
        {"first yearly payment",
         {},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 240, "1500", "€ 12.000,00 x 2,00% |240,00"}},
        {"reduced rate in a high-tension municipality",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO ABITATIVO AGEVOLATA"}, {"COMUNETENSIONE", true}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 168, "1500", "€ 12.000,00 x 1,40% |168,00"}},
        {"later yearly payment keeps a typed amount",
         {},
         {{"IMPONIBILE", F(13000)}},
         A::StipulaAnnualitaSuccessive,
         {13000, 260, "1501", "€ 13.000,00 x 2,00% |260,00"}},
        {"later yearly payment under variable rents takes the chosen annuity's rent",
         {{"RLICASIPARTICOLARI", "1"}},
         {{"IMPONIBILE", F(13000)}},
         A::StipulaAnnualitaSuccessive,
         {7000, 140, "1501", "€ 7.000,00 x 2,00% |140,00"}},
        {"later yearly payment of a monthly rent from the rent of the fulfilment",
         {{"TIPOCANONE", "MENSILE"}, {"CANONE", F(500)}},
         {{"CANONEADEMPIMENTO", F(550)}},
         A::StipulaAnnualitaSuccessive,
         {6600, 132, "1501", "€ 6.600,00 x 2,00% |132,00"}},
        {"one-off prorogation under the minimum",
         {},
         {{"IMPONIBILE", F(620)}, {"DATAFINEPROROGA", QDate(2023, 12, 31)}},
         A::ProrogaUnicaSoluzione,
         {620, 67, "1504", "€ 620,00 x 2,00% |12,00"}},
        {"first yearly prorogation under the minimum",
         {},
         {{"IMPONIBILE", F(2000)}},
         A::ProrogaPrimaAnnualita,
         {2000, 67, "1504", "Minimo di imposta |67,00"}},
        {"transfer without consideration",
         {},
         {},
         A::CessioneSenzaCorrispettivo,
         {0, 67, "1502", "Minimo di imposta |67,00"}},
        {"transfer with consideration",
         {},
         {{"IMPONIBILE", F(10000)}},
         A::CessioneConCorrispettivo,
         {10000, 200, "1502", ""}},
        {"transfer by operation of law",
         {},
         {{"IMPONIBILE", F(10000)}, {"SUBENTROLEGGE", true}},
         A::CessioneConCorrispettivo,
         {10000, 0, "1502", ""}},
        {"termination", {}, {}, A::Risoluzione, {0, 67, "1503", "Minimo di imposta |67,00"}},
        {"termination with consideration under the minimum",
         {},
         {{"IMPONIBILE", F(10000)}},
         A::RisoluzioneConCorrispettivo,
         {10000, 67, "1503", "Minimo di imposta |67,00"}},
        {"termination with consideration",
         {},
         {{"IMPONIBILE", F(20000)}},
         A::RisoluzioneConCorrispettivo,
         {20000, 100, "1503", "€ 20.000,00 x 0,50% |100,00"}},
        {"tax adjustment keeps its typed amount",
         {},
         {{"IMPONIBILE", F(900)}, {"IMPORTOTRIBUTO1", F(45)}},
         A::Conguaglio,
         {900, 45, "", ""}},
        {"take-over", {}, {{"IMPONIBILE", F(900)}}, A::Subentro, {0, 0, "", ""}},
        {"loan for use registered by 2013",
         {{"TIPOCONTRATTO", "COMODATO D'USO GRATUITO"}, {"DATAREGISTRAZIONE", QDate(2013, 12, 31)}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 168, "109T", "Tassa fissa |168,00"}},
        {"loan for use registered from 2014",
         {{"TIPOCONTRATTO", "COMODATO D'USO GRATUITO"}, {"DATAREGISTRAZIONE", QDate(2014, 1, 1)}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 200, "109T", "Tassa fissa |200,00"}},
        {"loan for use not yet registered",
         {{"TIPOCONTRATTO", "COMODATO D'USO GRATUITO"}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 200, "109T", "Tassa fissa |200,00"}},
        {"loan for use, one-off prorogation",
         {{"TIPOCONTRATTO", "COMODATO D'USO GRATUITO"}},
         {{"DATAFINEPROROGA", QDate(2026, 12, 31)}},
         A::ProrogaUnicaSoluzione,
         {48000, 0, "1504", ""}},
        {"parking land: fixed tax",
         {{"TIPOCONTRATTO", "AFFITTO DI TERRENI DESTINATI A PARCHEGGIO"}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 67, "1500", "Tassa fissa |67,00"}},
        {"young farmer: fixed tax",
         {{"TIPOCONTRATTO", "AFFITTO DI FONDO RUSTICO"}, {"IMPGIOVANILE", true}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 67, "1500", "Tassa fissa |67,00"}},
        {"rural lease: no discount",
         {{"TIPOCONTRATTO", "AFFITTO DI FONDO RUSTICO"}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 240, "1500", "€ 48.000,00 x 0,50% |240,00"}},
        {"residential lease with VAT, one-off",
         {{"SOGGETTOIVA", true}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 67, "1500", "Tassa fissa |67,00"}},
        // Every residential type with VAT pays the fixed tax, in one payment as by the year.
        {"transitory lease with VAT, one-off",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA"}, {"SOGGETTOIVA", true}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 67, "1500", "Tassa fissa |67,00"}},
        {"transitory lease with VAT, first year",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO ABITATIVO DI NATURA TRANSITORIA"}, {"SOGGETTOIVA", true}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 67, "1500", "Tassa fissa |67,00"}},
        // The fixed tax of a lease under VAT is due for the deed, not for each year.
        {"residential lease with VAT, later year",
         {{"SOGGETTOIVA", true}},
         {},
         A::StipulaAnnualitaSuccessive,
         {12000, 0, "1501", ""}},
        {"residential lease with VAT, later prorogation year",
         {{"SOGGETTOIVA", true}},
         {},
         A::ProrogaAnnualitaSuccessive,
         {12000, 0, "1501", ""}},
        {"residential lease with VAT, first prorogation year",
         {{"SOGGETTOIVA", true}},
         {},
         A::ProrogaPrimaAnnualita,
         {12000, 67, "1504", "Tassa fissa |67,00"}},
        // A building instrumental by its category, let by a VAT lessor: 1 % whatever the type says.
        {"shop let by a VAT lessor, non-residential type",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"}, {"SOGGETTOIVA", true}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 120, "1500", "€ 12.000,00 x 1,00% |120,00"},
         false,
         "C/1"},
        {"office let by a lessor with a VAT number, non-residential type",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"}},
         {},
         A::StipulaUnicaSoluzione,
         {48000, 472, "1500", "€ 48.000,00 x 1,00% |480,00", "€ 480,00 x (1/2 x 0,80%) x 4 anni |7,68"},
         true,
         "A/10"},
        {"shop let by a private lessor, non-residential type",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 240, "1500", "€ 12.000,00 x 2,00% |240,00"},
         false,
         "C/1"},
        {"dwelling let under VAT, non-residential type: the minimum",
         {{"TIPOCONTRATTO", "LOCAZIONE AD USO DIVERSO DALL'ABITATIVO"}, {"SOGGETTOIVA", true}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 67, "1500", "Minimo di imposta |67,00"},
         false,
         "A/2"},
        {"instrumental property of a lessor with a VAT number",
         {{"TIPOCONTRATTO", "LOCAZIONE DI IMMOBILE STRUMENTALE"}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 120, "1500", "€ 12.000,00 x 1,00% |120,00"},
         true},
        {"instrumental property without VAT",
         {{"TIPOCONTRATTO", "LOCAZIONE DI IMMOBILE STRUMENTALE"}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 240, "1500", "€ 12.000,00 x 2,00% |240,00"}},
        {"parking space with VAT: minimum of a registration",
         {{"TIPOCONTRATTO", "LOCAZIONE DI POSTO AUTO O BOX"}, {"SOGGETTOIVA", true}},
         {},
         A::StipulaPrimaAnnualita,
         {12000, 67, "1500", "Minimo di imposta |67,00"}},
        {"one-year contract: no discount",
         {{"ALGIORNO", QDate(2019, 12, 31)}},
         {},
         A::StipulaUnicaSoluzione,
         {12000, 240, "1500", "€ 12.000,00 x 2,00% |240,00"}},
        {"rent of the whole term over less than a year",
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"},
          {"CANONE", F(30000)},
          {"ALGIORNO", QDate(2019, 6, 30)}},
         {},
         A::StipulaPrimaAnnualita,
         {30000, 600, "1500", "€ 30.000,00 x 2,00% |600,00"}},
        {"monthly rent, one payment",
         {{"TIPOCANONE", "MENSILE"}, {"CANONE", F(500)}},
         {},
         A::StipulaUnicaSoluzione,
         {24000, 472, "1500", "€ 24.000,00 x 2,00% |480,00", "€ 480,00 x (1/2 x 0,80%) x 4 anni |7,68"}},
        {"monthly rent, first year",
         {{"TIPOCANONE", "MENSILE"}, {"CANONE", F(500)}},
         {},
         A::StipulaPrimaAnnualita,
         {6000, 120, "1500", "€ 6.000,00 x 2,00% |120,00"}},
    };
    for (const Caso &c : casi) {
        // Adds the row's name to a failure message, since the assertions sit in a shared helper
        // and their position alone would not tell which row failed.
        SCOPED_TRACE(c.nome);
        PraticaProva p;
        // Assigning through the index replaces a default of the fixture, where an insertion could
        // leave the old value in place.
        for (const auto &[campo, valore] : c.dati)
            p.dati[campo] = valore;
        // The chronology holds this single fulfilment, so a row cannot draw on an earlier one for
        // rents or dates.
        p.adempimenti = {adempimento(c.tipo, c.record)};
        // The lessor's VAT number is a different input from the contract flag SOGGETTOIVA. The
        // office row sets the number alone and still expects the 1% rate.
        if (c.piva)
            p.soggetti[0]["PIVA"] = "01234567890";
        // Written for each row, also when empty, so the category is the one the row states and not
        // one coming from the fixture.
        p.immobili[0]["CATEGORIA"] = QString::fromLatin1(c.categoria);
        p.apri();
        p.calcolaEApplica();
        verifica(p, c.atteso);
    }
}

// A renegotiation is measured against the rent of the fulfilment before it. Lowering the rent of a
// residential lease costs nothing, while the two rural cases pay the fixed 67. Stamp duty is
// expected on an increase only: one sheet x 16,00 x 2 copies = 32.
TEST(CalcoloAdempimento, Renegotiation)
{
    struct Caso {
        // Two characters that steer the setup: a leading T makes the lease a rural one, and a
        // final 2 turns on the young farmer flag. Thus T2 sets both and L1 neither.
        const char *rli;
        double nuovoCanone;
        double imposta;
        double bollo;
    };
    // The stipula states 1,000.00; the renegotiation lowers or raises it.
    const Caso casi[] = {{"L1", 800, 0, 0}, {"T1", 800, 67, 0}, {"L1", 1200, 20, 32}, {"T2", 1200, 67, 32}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.rli) + " " + std::to_string(c.nuovoCanone));
        PraticaProva p;
        // L1 residential, T1 rural lease, T2 rural lease of a young farmer
        if (c.rli[0] == 'T')
            p.dati["TIPOCONTRATTO"] = "AFFITTO DI FONDO RUSTICO";
        // Set to false as well as true, so the flag does not depend on the fixture's default.
        p.dati["IMPGIOVANILE"] = c.rli[1] == '2';
        // The first record supplies the earlier rent of 1.000,00. The second is built by hand
        // because the helper would date it 2019, the same day as the registration, and leave no
        // order between them.
        p.adempimenti = {adempimento(A::StipulaUnicaSoluzione, {{"CANONEADEMPIMENTO", F(1000)}}),
                         {{"TIPOADEMPIMENTO", K(A::Rinegoziazione)},
                          {"DATAADEMPIMENTO", QDate(2020, 3, 1)},
                          {"CANONEADEMPIMENTO", F(c.nuovoCanone)},
                          {"NUMEROCOPIERINEGOZIAZIONE", 2}}};
        // Makes the second fulfilment, the renegotiation, the current one. The reads below refer
        // to its fields.
        p.apri(2);
        p.calcolaEApplica();
        // The earlier rent is copied onto the renegotiation, which shows that the computation
        // looked back to the first record.
        EXPECT_DOUBLE_EQ(p.importo("CANONEPRECEDENTE"), 1000);
        EXPECT_DOUBLE_EQ(p.importo("IMPONIBILE"), 1000); // the yearly rent in force before
        EXPECT_DOUBLE_EQ(p.importo("IMPONIBILEPRECEDENTE"), 1000);
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), c.imposta);
        EXPECT_DOUBLE_EQ(p.importo("IMPOSTABOLLO"), c.bollo);
        // no pages typed: one sheet
        EXPECT_EQ(p.testo("DESCIMPORTOBOLLO"),
                  c.bollo > 0 ? QStringLiteral("1 foglio x € 16,00 x 2 copie dell'atto di rinegoziazione")
                              : QString());
    }
}

// Stamp duty counts sheets of up to four pages, and copy fees count pages of the additional
// copies. Both are due on a registration, while later yearly payments expect neither, even with
// pages and copies typed.
TEST(CalcoloAdempimento, StampDutyAndCopyFees)
{
    struct Caso {
        Adempimento tipo;
        // Pages of the contract, copies to be stamped and copies released by the office. The first
        // released copy is not charged, so the fee applies to one less than the last number.
        int pagine, copie, rilasciate;
        double bollo;
        // Contract texts end in a space, which belongs to the expected value.
        const char *testoBollo;
        // Empty when no copy is released. With one released copy the code is present though the
        // fee is zero.
        const char *codice2;
        double diritti;
        const char *testoDiritti;
    };
    // Nine pages need three sheets, so 3 x 16,00 x 2 copies = 96, and ten pages also need three. A
    // fee is 3,72 + 1,24 + 0,62 for each page after the first: ten pages give 10,54, and three
    // released copies leave two to pay, hence 21,08. With zero pages the count after the first
    // stays at 0 instead of going negative, so one extra copy costs 4,96.
    const Caso casi[] = {
        {A::StipulaUnicaSoluzione, 9, 2, 1, 96, "3 fogli x € 16,00 x 2 copie del contratto ", "964T", 0,
         "(€ 3,72 + € 1,24 + € 0,62 x 8) x n° 0 copie agg. rilasciate"},
        {A::StipulaPrimaAnnualita, 4, 1, 2, 16, "1 foglio x € 16,00 x 1 copie del contratto ", "964T", 6.82,
         "(€ 3,72 + € 1,24 + € 0,62 x 3) x n° 1 copia agg. rilasciata"},
        {A::StipulaPrimaAnnualita, 10, 1, 3, 48, "3 fogli x € 16,00 x 1 copie del contratto ", "964T", 21.08,
         "(€ 3,72 + € 1,24 + € 0,62 x 9) x n° 2 copie agg. rilasciate"},
        {A::StipulaUnicaSoluzione, 4, 2, 0, 32, "1 foglio x € 16,00 x 2 copie del contratto ", "", 0, ""},
        // no pages typed: no sheet, and a released copy still pays its first page
        {A::StipulaUnicaSoluzione, 0, 2, 2, 0, "0 fogli x € 16,00 x 2 copie del contratto ", "964T", 4.96,
         "(€ 3,72 + € 1,24 + € 0,62 x 0) x n° 1 copia agg. rilasciata"},
        {A::StipulaAnnualitaSuccessive, 9, 2, 3, 0, "", "", 0, ""},
        {A::ProrogaAnnualitaSuccessive, 9, 2, 3, 0, "", "", 0, ""},
    };
    for (const Caso &c : casi) {
        // The kind is printed as its number because the rows have no name. Together with the pages
        // it tells the rows apart except where both match, so check the amounts as well.
        SCOPED_TRACE(std::to_string(int(c.tipo)) + " " + std::to_string(c.pagine));
        PraticaProva p;
        p.dati["NUMEROPAGINECONTRATTO"] = c.pagine;
        p.dati["NUMEROCOPIECONTRATTO"] = c.copie;
        p.dati["NUMEROCOPIERILASCIATE"] = c.rilasciate;
        p.adempimenti = {adempimento(c.tipo)};
        p.apri();
        p.calcolaEApplica();
        EXPECT_DOUBLE_EQ(p.importo("IMPOSTABOLLO"), c.bollo);
        EXPECT_EQ(p.testo("DESCIMPORTOBOLLO"), QString::fromUtf8(c.testoBollo));
        EXPECT_EQ(p.testo("CODICETRIBUTO2"), QString::fromUtf8(c.codice2));
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO2"), c.diritti);
        EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO2"), QString::fromUtf8(c.testoDiritti));
        // The description goes with the code. An empty code is recognised by its first character
        // being the terminator, and then the description must be empty as well.
        EXPECT_EQ(p.testo("DESCRIZIONETRIBUTO2"),
                  *c.codice2 ? QStringLiteral("DIRITTI PER COPIE RILASCIATE DALL'UFFICIO") : QString());
    }
}

// Values entered by hand survive the computation when automatic copy fees are switched off, and an
// exempt stamp duty becomes zero without its typed description being erased.
TEST(CalcoloAdempimento, TypedCopyFeesAndExemptStampDutyAreKept)
{
    PraticaProva p;
    // The exemption brings the amount to 0 but leaves DESCIMPORTOBOLLO alone, which is why the
    // typed text is checked afterwards.
    p.dati["ESENTEBOLLO"] = true;
    // Three released copies would produce a computed fee, so keeping 12,34 shows that the typed
    // amount won.
    p.dati["NUMEROCOPIERILASCIATE"] = 3;
    // CALCTRIBSPEC set to false marks the copy fee as typed. The code and amount are then kept,
    // and the fee's formula is replaced by a note saying that the user entered the value.
    p.adempimenti = {adempimento(A::StipulaPrimaAnnualita, {{"CALCTRIBSPEC", false},
                                                            {"CODICETRIBUTO2", "964T"},
                                                            {"IMPORTOTRIBUTO2", F(12.34)},
                                                            {"DESCIMPORTOBOLLO", "a mano"}})};
    p.apri();
    p.calcolaEApplica();
    EXPECT_DOUBLE_EQ(p.importo("IMPOSTABOLLO"), 0);
    EXPECT_EQ(p.testo("DESCIMPORTOBOLLO"), "a mano");
    EXPECT_EQ(p.testo("CODICETRIBUTO2"), "964T");
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO2"), 12.34);
    EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO2"), "Valore inserito dall'utente");
}

// The discount is tax x half the legal rate x years, with the rate in force on the date of the
// fulfilment. For 960,00 at 2,50% over 4 years this is 960 x 1,25% x 4 = 48,00.
TEST(CalcoloAdempimento, LegalRateOfTheDiscountByDateOfTheFulfilment)
{
    struct Caso {
        // Two rows sit on either side of a New Year, 31 December 2011 and 1 January 2012, to catch
        // a rate taken one day early or late. An invalid date is also accepted, and expects the
        // same 1,60% as the 2026 row.
        QDate data;
        const char *sconto;
    };
    // tax 960.00 over 4 years
    const Caso casi[] = {
        {QDate(2011, 12, 31), "€ 960,00 x (1/2 x 1,50%) x 4 anni |28,80"},
        {QDate(2012, 1, 1), "€ 960,00 x (1/2 x 2,50%) x 4 anni |48,00"},
        {QDate(2020, 6, 1), "€ 960,00 x (1/2 x 0,05%) x 4 anni |0,96"},
        {QDate(2023, 6, 1), "€ 960,00 x (1/2 x 5,00%) x 4 anni |96,00"},
        {QDate(2026, 1, 1), "€ 960,00 x (1/2 x 1,60%) x 4 anni |30,72"},
        {QDate(), "€ 960,00 x (1/2 x 1,60%) x 4 anni |30,72"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.data.toString().toStdString());
        PraticaProva p;
        // Built without the helper, which would set the date to 2019 and give the same rate to
        // each row.
        p.adempimenti = {{{"TIPOADEMPIMENTO", K(A::StipulaUnicaSoluzione)}, {"DATAADEMPIMENTO", c.data}}};
        p.apri();
        p.calcolaEApplica();
        EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO1SCONTO"), QString::fromUtf8(c.sconto));
    }
    PraticaProva ravvedimento; // the late-payment computation grants no discount
    ravvedimento.adempimenti = {adempimento(A::StipulaUnicaSoluzione)};
    ravvedimento.apri();
    // The options are taken from the fixture and changed in one point, so the rest of the setup
    // matches an ordinary run.
    OpzioniCalcolo o = ravvedimento.opzioni();
    o.concediSconto = false;
    // Calls the computation directly, because the changed options have to be passed in, and then
    // applies the returned writes by hand.
    ApplicaScritture(*ravvedimento.pratica, CalcolaTributiAdempimento(*ravvedimento.pratica, o).scritture);
    // The full 960, where the same registration with the discount comes to 945.
    EXPECT_DOUBLE_EQ(ravvedimento.importo("IMPORTOTRIBUTO1"), 960);
    EXPECT_EQ(ravvedimento.testo("DESCIMPORTOTRIBUTO1SCONTO"), "");
}

// A one-off prorogation of a 3 + 2 lease pays for its own two years, not for the three it follows.
TEST(CalcoloAdempimento, OneOffProrogationTakesItsOwnYears)
{
    // Runs once without a stored end and once with 31 December 2024. Both must give two years: the
    // missing end is derived from the kind of contract, not from the length of the first period.
    for (const QDate fine : {QDate(), QDate(2024, 12, 31)}) {
        SCOPED_TRACE(fine.toString().toStdString());
        PraticaProva p;
        p.dati["TIPOCONTRATTO"] = "LOCAZIONE AD USO ABITATIVO AGEVOLATA";
        // Three years from 2020 to 2022. Had the prorogation repeated that length, the base would
        // be 18.000,00 instead of 6.000,00 x 2 = 12.000,00.
        p.dati["DALGIORNO"] = QDate(2020, 1, 1);
        p.dati["ALGIORNO"] = QDate(2022, 12, 31);
        p.dati["CANONE"] = F(6000);
        p.adempimenti = {adempimento(A::StipulaUnicaSoluzione),
                         {{"TIPOADEMPIMENTO", K(A::ProrogaUnicaSoluzione)},
                          {"DATAADEMPIMENTO", QDate(2023, 1, 20)},
                          {"DATAFINEPROROGA", fine}}};
        // The prorogation is the second record, so it has to be the current one for the checks
        // that follow.
        p.apri(2);
        p.calcolaEApplica();
        // 12,000.00 x 2 % = 240.00, discount 5 % x 1/2 x 2 years = 12.00
        verifica(p, {12000, 228, "1504", "€ 12.000,00 x 2,00% |240,00",
                     "€ 240,00 x (1/2 x 5,00%) x 2 anni |12,00"});
        // The preceding period recorded on the prorogation is the original term of the contract,
        // even though the new period has a different length.
        EXPECT_EQ(p.cron("DALGIORNOPERIODOPREC").toDate(), QDate(2020, 1, 1));
        EXPECT_EQ(p.cron("ALGIORNOPERIODOPREC").toDate(), QDate(2022, 12, 31));
    }
}

// A one-off payment needs both contract dates to count its years. Without either, the computation
// returns an error and no writes, so a caller has nothing partial to apply.
TEST(CalcoloAdempimento, MissingContractDatesStopTheComputation)
{
    for (const char *campo : {"DALGIORNO", "ALGIORNO"}) {
        PraticaProva p;
        // Removes one date at a time, so each is shown to be required by itself.
        p.dati.erase(QString::fromLatin1(campo));
        p.adempimenti = {adempimento(A::StipulaUnicaSoluzione)};
        p.apri();
        // Computes without applying, since the test is about the returned error and the empty
        // list.
        const EsitoCalcolo e = p.calcola();
        EXPECT_TRUE(e.scritture.empty());
        // The message must name the missing field by its label. The first letter of the field
        // name, D or A, tells which label to expect.
        EXPECT_TRUE(e.errore.contains(campo[0] == 'D' ? QStringLiteral("\"Dal giorno\"")
                                                      : QStringLiteral("\"Al giorno\"")))
            << e.errore.toStdString();
    }
    // A yearly rent of a yearly payment needs no contract dates.
    PraticaProva p;
    // With both dates gone the yearly payment still works: 12.000,00 x 2% = 240 needs no count of
    // years.
    p.dati.erase(QStringLiteral("DALGIORNO"));
    p.dati.erase(QStringLiteral("ALGIORNO"));
    p.adempimenti = {adempimento(A::StipulaPrimaAnnualita)};
    p.apri();
    p.calcolaEApplica();
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), 240);
}

// The flat-rate option removes rent from the taxable base in proportion to the income of the
// properties under it. Duties on guarantees and on penalty clauses are added on top and remain due
// when the rent itself is not taxed.
TEST(CalcoloAdempimento, FlatRateShareMinimumGuaranteesAndExtraDuties)
{
    struct Caso {
        const char *nome;
        Campi dati;
        Adempimento tipo;
        // The lessor's own option. One row sets the property's option without it and expects the
        // whole rent to be taxed, so both are needed.
        bool cedolareLocatore;
        std::vector<std::pair<double, bool>> immobili; // income, flat-rate option
        // Taxable base, total of the main tax including the extra duties, and stamp duty on the
        // contract.
        double imponibile, imposta, bollo;
        const char *codice;
        const char *formula;
    };
    // Shares go by income: 500 of 1.000 under the option leaves half of 10.000,00, so 5.000,00 x
    // 2% = 100. A guarantee pays 0,5% with a floor of 200: 100.000,00 gives 500, plus 240 is 740,
    // while 10.000,00 gives 50 and is raised to 200. A guarantee under VAT pays the fixed 200. A
    // penalty clause adds 200 to 240, making 440, but with a suspensive condition the total is
    // 200. The formula text covers the rent only, so it may show 240,00 beside another total.
    const Caso casi[] = {
        {"whole income under the option",
         {},
         A::StipulaPrimaAnnualita,
         true,
         {{1000, true}},
         0,
         0,
         0,
         "",
         "€ 12.000,00 x 2,00% |240,00"},
        {"whole option: a transfer still pays",
         {},
         A::CessioneSenzaCorrispettivo,
         true,
         {{1000, true}},
         0,
         67,
         0,
         "1502",
         "Minimo di imposta |67,00"},
        {"half the income under the option",
         {{"CANONE", F(10000)}},
         A::StipulaPrimaAnnualita,
         true,
         {{500, true}, {500, false}},
         5000,
         100,
         16,
         "1500",
         "€ 5.000,00 x 2,00% |100,00"}, // the base actually taxed, not the whole rent
        {"half the option, one payment",
         {},
         A::StipulaUnicaSoluzione,
         true,
         {{500, true}, {500, false}},
         24000,
         472,
         16,
         "1500",
         "€ 24.000,00 x 2,00% |480,00"},
        {"half the option does not touch a termination",
         {},
         A::Risoluzione,
         true,
         {{500, true}, {500, false}},
         0,
         67,
         0,
         "1503",
         "Minimo di imposta |67,00"},
        {"option of the property without the lessor's",
         {},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, true}},
         12000,
         240,
         16,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        {"deposit by third parties, L3, no VAT on it",
         {{"SOGGETTOIVA", true},
          {"DEPOSITOTERZI", true},
          {"IMPORTODEPOSITO", F(30000)},
          {"TIPOGARANZIA", "1"}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         267,
         16,
         "1500",
         "Tassa fissa |67,00"},
        {"deposit by third parties, L1, guarantee under VAT",
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(100000)}, {"GARANZIASOGGIVA", true}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         440,
         16,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        {"deposit by third parties, L1, 0.5 % above 200",
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(100000)}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         740,
         16,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        {"deposit under a whole option, other guarantee",
         {{"DEPOSITOTERZI", true}, {"IMPORTODEPOSITO", F(10000)}, {"TIPOGARANZIA", "2"}},
         A::StipulaPrimaAnnualita,
         true,
         {{1000, true}},
         0,
         200,
         0,
         "1500", // the duty on the guarantee stays due: it keeps a code to be paid under
         "€ 12.000,00 x 2,00% |240,00"},
        {"penalty clause under a whole option",
         {{"CLAUSOLAPENALEVOLONTARIA", true}},
         A::StipulaPrimaAnnualita,
         true,
         {{1000, true}},
         0,
         200,
         0,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        {"penalty clause and suspensive condition",
         {{"CLAUSOLAPENALEVOLONTARIA", true}, {"CONDIZIONESOSPENSIVA", true}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         200,
         16,
         "1500",
         "Condizione sospensiva |200,00"},
        {"penalty clause",
         {{"CLAUSOLAPENALEVOLONTARIA", true}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         440,
         16,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        {"exempt contract with a penalty clause",
         {{"ESENTEIMPOSTE", true}, {"CLAUSOLAPENALEVOLONTARIA", true}},
         A::StipulaPrimaAnnualita,
         false,
         {{1000, false}},
         12000,
         200,
         0,
         "1500",
         "€ 12.000,00 x 2,00% |240,00"},
        // The fixed duties of the clauses are due at registration, not on a later yearly payment.
        {"penalty clause on a later yearly payment",
         {{"CLAUSOLAPENALEVOLONTARIA", true}, {"CONDIZIONESOSPENSIVA", true}},
         A::StipulaAnnualitaSuccessive,
         false,
         {{1000, false}},
         12000,
         240,
         0,
         "1501",
         "€ 12.000,00 x 2,00% |240,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaProva p;
        for (const auto &[campo, valore] : c.dati)
            p.dati[campo] = valore;
        // Set in both directions, so a row that needs the option off does not rely on the fixture.
        p.soggetti[0]["OPZIONECEDOLARE"] = c.cedolareLocatore;
        // Drops the fixture's property, whose income would otherwise enter the proportion and
        // alter the taxed share.
        p.immobili.clear();
        // The share list gives the first lessor 100 per cent of each property. The split therefore
        // depends on the incomes and the options, not on ownership.
        for (const auto &[rendita, opzione] : c.immobili)
            p.immobili.push_back(
                {{"RENDITA", F(rendita)}, {"OPZIONECEDOLARE", opzione}, {"QUOTE", "1\t100"}});
        p.adempimenti = {adempimento(c.tipo)};
        p.apri();
        p.calcolaEApplica();
        EXPECT_DOUBLE_EQ(p.importo("IMPONIBILE"), c.imponibile);
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), c.imposta);
        EXPECT_DOUBLE_EQ(p.importo("IMPOSTABOLLO"), c.bollo);
        // A registration wholly under the option has no code, because nothing is payable. It gets
        // one back as soon as an extra duty is due.
        EXPECT_EQ(p.testo("CODICETRIBUTO1"), QString::fromUtf8(c.codice));
        EXPECT_EQ(p.testo("DESCIMPORTOTRIBUTO1"), QString::fromUtf8(c.formula));
    }
}

// Setting the flat rate aside is an option of the run, not a change to the data. The same contract
// without it expects a tax of 0.
TEST(CalcoloAdempimento, SuspendingTheFlatRateTaxesTheWholeRentAndChangesNoFlag)
{
    PraticaProva p;
    p.soggetti[0]["OPZIONECEDOLARE"] = true;
    p.immobili[0]["OPZIONECEDOLARE"] = true;
    p.adempimenti = {adempimento(A::StipulaPrimaAnnualita)};
    p.apri();
    OpzioniCalcolo o = p.opzioni();
    // Ignores the options of the lessor and of the property during this run, so the whole
    // 12.000,00 is taxed at 2%.
    o.sospendiCedolare = true;
    const EsitoCalcolo e = CalcolaTributiAdempimento(*p.pratica, o);
    // Checks the returned list before it is applied: a write to the parties or the properties
    // would change stored options that the run has to leave alone.
    for (const ScritturaCampo &s : e.scritture) {
        EXPECT_NE(s.tabella, ScritturaCampo::Tabella::Soggetti) << s.campo.toStdString();
        EXPECT_NE(s.tabella, ScritturaCampo::Tabella::Immobili) << s.campo.toStdString();
    }
    ApplicaScritture(*p.pratica, e.scritture);
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), 240);
    // The code is back because there is tax to pay, whereas a registration wholly under the option
    // leaves it empty.
    EXPECT_EQ(p.testo("CODICETRIBUTO1"), "1500");
}

// The tax a late registration is sanctioned on: the flat rate set aside on the dwellings and
// their appurtenances only, the lessors' options and every flag left as they are.
TEST(CalcoloAdempimento, SuspendingTheFlatRateOnTheEligibleProperties)
{
    struct Caso {
        // One category for each of two properties with equal income. The empty one stands for a
        // property without a category, which does not count as eligible.
        const char *categorie[2];
        double imposta;
    };
    // With one eligible property out of two, half the rent is taxed: 6.000,00 x 2% = 120. The
    // lower-case row shows that the category is matched without regard to case.
    const Caso casi[] = {
        {{"A/2", "C/6"}, 240},  // both eligible: the whole rent taxed
        {{"A/2", "A/10"}, 120}, // the office keeps its option: half the income under it
        {{"a/3", ""}, 120},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.categorie[0] + std::string(" ") + c.categorie[1]);
        PraticaProva p;
        p.soggetti[0]["OPZIONECEDOLARE"] = true;
        // Equal incomes and full ownership make each property worth exactly half the rent, so the
        // expected tax tells how many were set aside.
        p.immobili = {{{"ORDINE", 1},
                       {"RENDITA", F(500)},
                       {"QUOTE", "1\t100"},
                       {"OPZIONECEDOLARE", true},
                       {"CATEGORIA", QString::fromLatin1(c.categorie[0])}},
                      {{"ORDINE", 2},
                       {"RENDITA", F(500)},
                       {"QUOTE", "1\t100"},
                       {"OPZIONECEDOLARE", true},
                       {"CATEGORIA", QString::fromLatin1(c.categorie[1])}}};
        p.adempimenti = {adempimento(A::StipulaPrimaAnnualita)};
        p.apri();
        OpzioniCalcolo o = p.opzioni();
        // Narrower than sospendiCedolare: the option is ignored property by property according to
        // the category, not for the whole contract.
        o.sospendiCedolareImmobiliIdonei = true;
        const EsitoCalcolo e = CalcolaTributiAdempimento(*p.pratica, o);
        for (const ScritturaCampo &s : e.scritture) {
            EXPECT_NE(s.tabella, ScritturaCampo::Tabella::Soggetti) << s.campo.toStdString();
            EXPECT_NE(s.tabella, ScritturaCampo::Tabella::Immobili) << s.campo.toStdString();
        }
        ApplicaScritture(*p.pratica, e.scritture);
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), c.imposta);
        // Computed as it stands, the whole income is under the option.
        p.calcolaEApplica();
        // The second run uses the ordinary options and finds no tax due, so the suspended run did
        // not alter the stored flat-rate flags.
        EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), 0);
    }
}

// Missing ownership shares are filled in evenly among the lessors: two lessors get 50 each and the
// tenant 0. A list that already names valid lessors is left as typed, even if uneven.
TEST(CalcoloAdempimento, LessorsAndPropertiesGetDefaultShares)
{
    PraticaProva p;
    // TIPO 1 marks the lessors and 2 the tenant. The tenant comes third, so a share list starting
    // with 3 refers to someone who owns nothing.
    p.soggetti = {{{"TIPO", 1}, {"COGNOME-RAGSOC", "ROSSI"}},
                  {{"TIPO", 1}, {"COGNOME-RAGSOC", "VERDI"}},
                  {{"TIPO", 2}, {"COGNOME-RAGSOC", "BIANCHI"}}};
    // No list, and a list naming the tenant (no lessor): both rebuilt; a valid one is kept.
    p.immobili = {{{"ORDINE", 1}, {"RENDITA", F(100)}},
                  {{"ORDINE", 2}, {"RENDITA", F(100)}, {"QUOTE", "3\t100"}},
                  {{"ORDINE", 3}, {"RENDITA", F(100)}, {"QUOTE", "1\t70\r\n2\t30"}}};
    p.adempimenti = {adempimento(A::StipulaPrimaAnnualita)};
    p.apri();
    p.calcolaEApplica();
    auto s = p.pratica->ClientDataSetSOGGETTI.clone();
    for (s->first(); !s->eof(); s->next())
        EXPECT_DOUBLE_EQ(s->value("PERCPOSSESSO").toDouble(), s->value("TIPO").toInt() == 1 ? 50 : 0);
    auto i = p.pratica->ClientDataSetIMMOBILI.clone();
    // In a share list a tab separates the lessor's number from the percentage, and a carriage
    // return with line feed separates the lessors. The third entry repeats the typed 70 and 30.
    const QStringList attese = {"1\t50\r\n2\t50", "1\t50\r\n2\t50", "1\t70\r\n2\t30"};
    int n = 0;
    for (i->first(); !i->eof(); i->next(), ++n) {
        EXPECT_EQ(i->value("QUOTE").toString(), attese[n]);
        // The readable text is checked for the two rebuilt lists, since it is written together
        // with them. The third list was kept, so nothing is claimed about its text.
        if (n < 2) {
            EXPECT_EQ(i->value("QUOTETESTO").toString(), "quote: " + attese[n]);
        }
    }
}

// When rents vary by year, a later yearly payment must know which annuity it pays. It is derived
// from the first yearly payment if there is one; otherwise the user is asked and the answer is
// stored on the fulfilment.
TEST(CalcoloAdempimento, VariableRentsAskForTheAnnuityOnce)
{
    PraticaProva p;
    p.dati["RLICASIPARTICOLARI"] = "3";
    // The rent of the second annuity, read once the stored annuity says 2. It differs from the
    // default 12.000,00, so using the ordinary rent would be noticed.
    p.dati["CANONEANNUALITA2"] = F(7000);
    p.adempimenti = {adempimento(A::StipulaAnnualitaSuccessive)};
    p.apri();
    p.calcolaEApplica();
    // Counts the requests made to the user. It must still be 1 after the second run below.
    EXPECT_EQ(p.scelteAnnualita, 1);
    // Storing the annuity is what keeps later runs from asking again.
    EXPECT_EQ(p.cron("ANNUALITACANONEVARIABILE").toInt(), 2);
    EXPECT_DOUBLE_EQ(p.importo("IMPONIBILE"), 7000);
    // A stored annuity of 2 or more is not asked again: its rent is read from the contract.
    EXPECT_TRUE(p.calcola().scritture.empty());
    p.calcolaEApplica();
    EXPECT_EQ(p.scelteAnnualita, 1);
    EXPECT_DOUBLE_EQ(p.importo("IMPONIBILE"), 7000);

    PraticaProva q; // the first yearly payment is found: its annuity's rent
    q.dati["RLICASIPARTICOLARI"] = "1";
    // Set for the third annuity alone, so a year counted wrongly would not arrive at 9.000,00.
    q.dati["CANONEANNUALITA3"] = F(9000);
    q.adempimenti = {
        adempimento(A::StipulaPrimaAnnualita),
        {{"TIPOADEMPIMENTO", K(A::StipulaAnnualitaSuccessive)}, {"DATAADEMPIMENTO", QDate(2020, 1, 10)}},
        {{"TIPOADEMPIMENTO", K(A::StipulaAnnualitaSuccessive)}, {"DATAADEMPIMENTO", QDate(2021, 1, 10)}}};
    // The current record is dated 2021, two years after the first yearly payment of 2019, and so
    // pays the third annuity: 9.000,00 x 2% = 180.
    q.apri(3);
    q.calcolaEApplica();
    // Nothing was asked, because the first yearly payment was enough to count from.
    EXPECT_EQ(q.scelteAnnualita, 0);
    EXPECT_DOUBLE_EQ(q.importo("IMPONIBILE"), 9000);
    EXPECT_DOUBLE_EQ(q.importo("IMPORTOTRIBUTO1"), 180);
}

// Computing again after applying changes nothing, whatever the kind and the clauses.
TEST(CalcoloAdempimento, ComputingTwiceGivesTheSameResult)
{
    // Index -1 stands for the text ALTRO instead of a kind from the enumeration, while 0 to 12 are
    // cast to it. A kind added with a higher number is not covered until this bound is raised.
    for (int indice = -1; indice < 13; ++indice)
        for (bool clausole : {false, true}) {
            SCOPED_TRACE(std::to_string(indice) + (clausole ? " with clauses" : ""));
            PraticaProva p;
            p.dati["CLAUSOLAPENALEVOLONTARIA"] = clausole;
            p.dati["DEPOSITOTERZI"] = clausole;
            p.dati["IMPORTODEPOSITO"] = F(5000);
            // Removing both share fields makes the first run fill them in. The second run must
            // then recognise its own output as valid and not write it again.
            p.soggetti[0].erase("PERCPOSSESSO");
            p.immobili[0].erase("QUOTE");
            // The first record gives the tested one something to look back to, such as the earlier
            // rent of a renegotiation. The second carries typed amounts for the kinds that keep
            // them.
            p.adempimenti = {
                adempimento(A::StipulaUnicaSoluzione, {{"CANONEADEMPIMENTO", F(1000)}}),
                {{"TIPOADEMPIMENTO", indice < 0 ? QStringLiteral("ALTRO") : K(Adempimento(indice))},
                 {"DATAADEMPIMENTO", QDate(2023, 1, 20)},
                 {"IMPONIBILE", F(5000)},
                 {"IMPORTOTRIBUTO1", F(50)},
                 {"CANONEADEMPIMENTO", F(1100)},
                 {"RAVVOPEDDISCA", QDate(2023, 1, 30)}}};
            p.apri(2);
            // The first run has to write something, otherwise an empty second list would prove
            // nothing.
            EXPECT_FALSE(p.calcolaEApplica().empty());
            const auto seconda = p.calcola();
            // The message part is evaluated only when the check fails, so front is reached only
            // with a list that is not empty.
            EXPECT_TRUE(seconda.scritture.empty()) << seconda.scritture.front().campo.toStdString();
        }
}

// The next deadline is stored on the contract, not on the fulfilment. Yearly payments fall 30 days
// after the start of the next year of the lease, and at the end of the term the deadline becomes
// the prorogation, 30 days after the last day.
TEST(CalcoloAdempimento, NextDeadline)
{
    struct Caso {
        const char *nome;
        // Laid over the fixture's defaults and the stored deadline, so a row can also mark the
        // deadline as typed by the user.
        Campi dati;
        // Whole records, because some rows need two: a transfer takes its deadline from the
        // registration before it, while a termination clears it.
        std::vector<Campi> adempimenti;
        QDate data;
        const char *testo;
    };
    // A recognisable old value: rows expecting it back prove that the deadline was left alone, not
    // computed again to the same day.
    const QDate prima(2000, 1, 1); // the deadline already stored
    // Signed one day before the start on purpose. Counting from the signing would give 30 January
    // instead of 31 January, so the rows can tell the two apart.
    const Campi contratto2020 = {{"DALGIORNO", QDate(2020, 1, 1)},
                                 {"ALGIORNO", QDate(2023, 12, 31)},
                                 {"DATASTIPULA", QDate(2019, 12, 31)}};
    // A start on 15 March 2021 puts the next year at 15 March 2022, and 30 days later is 14 April.
    // RAVVOPEDDISCA holds the due date of the year being paid, from which the next one is found:
    // 31 January 2022 leads to 31 January 2023. Prorogation years count from the last day instead:
    // a term ending on 31 December 2023 has its first prorogation year end on 31 December 2024,
    // hence 30 January 2025. A four-year prorogation without a stored end runs to 31 December
    // 2027.
    const Caso casi[] = {
        // Each year is paid within 30 days of its start (art. 17 DPR 131/1986), not of the signing.
        {"yearly registration",
         {{"DATASTIPULA", QDate(2021, 3, 15)},
          {"DALGIORNO", QDate(2021, 3, 15)},
          {"ALGIORNO", QDate(2025, 3, 14)}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2022, 4, 14),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"signed after the start",
         {{"DATASTIPULA", QDate(2024, 6, 10)},
          {"DALGIORNO", QDate(2024, 6, 1)},
          {"ALGIORNO", QDate(2028, 5, 31)}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2025, 7, 1),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"signed long before the start",
         {{"DATASTIPULA", QDate(2023, 11, 20)},
          {"DALGIORNO", QDate(2024, 1, 1)},
          {"ALGIORNO", QDate(2027, 12, 31)}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2025, 1, 31),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"start + 30 on 29 February",
         {{"DATASTIPULA", QDate(2023, 1, 30)},
          {"DALGIORNO", QDate(2023, 1, 30)},
          {"ALGIORNO", QDate(2027, 1, 29)}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2024, 2, 29),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"started on 29 February",
         {{"DATASTIPULA", QDate(2024, 2, 29)},
          {"DALGIORNO", QDate(2024, 2, 29)},
          {"ALGIORNO", QDate(2028, 2, 28)}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2025, 3, 30), // 28 February 2025 + 30
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"no start: counted from the signing",
         {{"DATASTIPULA", QDate(2021, 3, 15)}, {"DALGIORNO", Value()}},
         {adempimento(A::StipulaPrimaAnnualita)},
         QDate(2022, 4, 14),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"one-off registration",
         {},
         {adempimento(A::StipulaUnicaSoluzione)},
         QDate(2023, 1, 30),
         "PROROGA DEL CONTRATTO"},
        // A start on 29 February: the other years start on the 28th.
        {"later annuity from 29 February",
         {{"DATASTIPULA", QDate(2024, 1, 30)},
          {"DALGIORNO", QDate(2024, 2, 29)},
          {"ALGIORNO", QDate(2028, 2, 28)}},
         {adempimento(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2026, 3, 30)}})},
         QDate(2027, 3, 30),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"later annuity in the middle",
         contratto2020,
         {adempimento(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2022, 1, 31)}})},
         QDate(2023, 1, 31),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"a due date stored by the signing still finds its year",
         contratto2020,
         {adempimento(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2022, 1, 30)}})},
         QDate(2023, 1, 31),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"last annuity",
         contratto2020,
         {adempimento(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2023, 1, 31)}})},
         QDate(2024, 1, 30),
         "PROROGA DEL CONTRATTO"},
        {"one-off prorogation without its end",
         contratto2020,
         {adempimento(A::ProrogaUnicaSoluzione)},
         QDate(2028, 1, 30),
         "PROROGA DEL CONTRATTO"},
        {"one-off prorogation with its end",
         contratto2020,
         {adempimento(A::ProrogaUnicaSoluzione, {{"DATAFINEPROROGA", QDate(2027, 12, 31)}})},
         QDate(2028, 1, 30),
         "PROROGA DEL CONTRATTO"},
        {"first yearly prorogation",
         contratto2020,
         {adempimento(A::ProrogaPrimaAnnualita)},
         QDate(2025, 1, 30),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA (PROROGA)"},
        {"later yearly prorogation",
         contratto2020,
         {adempimento(A::ProrogaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2026, 1, 30)}})},
         QDate(2027, 1, 30),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA (PROROGA)"},
        {"last yearly prorogation",
         contratto2020,
         {adempimento(A::ProrogaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2027, 1, 30)}})},
         QDate(2028, 1, 30),
         "PROROGA DEL CONTRATTO"},
        {"a transfer looks back to the registration",
         {{"DATASTIPULA", QDate(2021, 3, 15)},
          {"DALGIORNO", QDate(2021, 3, 15)},
          {"ALGIORNO", QDate(2025, 3, 14)}},
         {adempimento(A::StipulaPrimaAnnualita),
          {{"TIPOADEMPIMENTO", K(A::CessioneSenzaCorrispettivo)}, {"DATAADEMPIMENTO", QDate(2021, 6, 1)}}},
         QDate(2022, 4, 14),
         "VERSAMENTO ANNUALITÀ SUCCESSIVA"},
        {"a termination clears it",
         {},
         {adempimento(A::StipulaPrimaAnnualita),
          {{"TIPOADEMPIMENTO", K(A::Risoluzione)}, {"DATAADEMPIMENTO", QDate(2021, 6, 1)}}},
         QDate(),
         ""},
        {"a renegotiation leaves it",
         {},
         {adempimento(A::StipulaPrimaAnnualita),
          {{"TIPOADEMPIMENTO", K(A::Rinegoziazione)}, {"DATAADEMPIMENTO", QDate(2021, 6, 1)}}},
         prima,
         "PRIMA"},
        {"typed by the user",
         {{"NEXTSCADENZACALC", false}},
         {adempimento(A::StipulaPrimaAnnualita)},
         prima,
         "PRIMA"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaProva p;
        // Stored before the row's own fields are laid over it, so each row starts with a deadline
        // that the computation must replace, clear or keep.
        p.dati["NEXTSCADENZADATE"] = prima;
        p.dati["NEXTSCADENZADESC"] = "PRIMA";
        for (const auto &[campo, valore] : c.dati)
            p.dati[campo] = valore;
        p.adempimenti = c.adempimenti;
        // The first fulfilment is made current, yet rows with two records expect the effect of the
        // second. The deadline follows the last entry of the chronology and not the one selected.
        p.apri(1);
        p.calcolaEApplica();
        // An invalid date is the expected value for a cleared deadline, and it is equal to the one
        // built by an empty QDate.
        EXPECT_EQ(p.dat("NEXTSCADENZADATE").toDate(), c.data);
        EXPECT_EQ(p.dat("NEXTSCADENZADESC").toString(), QString::fromUtf8(c.testo));
    }
}

// With an empty chronology there is nothing to compute a deadline from. A deadline marked as
// computed is removed, while one typed by the user stays.
TEST(CalcoloAdempimento, NoFulfilmentClearsAComputedDeadline)
{
    for (bool calcolata : {true, false}) {
        PraticaProva p;
        p.dati["NEXTSCADENZACALC"] = calcolata;
        p.dati["NEXTSCADENZADATE"] = QDate(2025, 1, 1);
        // Opened without any fulfilment, so the computation has to cope with having no current
        // record.
        p.apri();
        p.calcolaEApplica();
        EXPECT_EQ(p.dat("NEXTSCADENZADATE").toDate().isValid(), !calcolata);
    }
}

// Runs the computation the way the pratica triggers it, through RicalcolaAdempimento, and checks
// what the user is told, what is written and when the pratica counts as modified. The steps build
// on each other: the 240 written in the middle is the value that the last failure must leave in
// place.
TEST(CalcoloAdempimento, InstalledAsTheHookOfThePratica)
{
    PraticaProva p;
    p.adempimenti = {adempimento(A::StipulaPrimaAnnualita)};
    p.apri();
    // The program path is a global, kept here so that the last line can put it back for the tests
    // that follow.
    const QString salvato = cSystemPath;
    // Gives the run a folder of its own, so the damaged rate file is created there and goes away
    // with the folder.
    QTemporaryDir programma;
    cSystemPath = programma.path();
    // Collects the messages that would be shown to the user, so they can be counted and read
    // below.
    ScriptedUserInteraction utente;
    OpzioniCalcolo o = p.opzioni();
    o.tassi = nullptr; // read from the program-data folder at every run
    // From here on RicalcolaAdempimento uses these options, so the remaining steps need no direct
    // call to the computation.
    InstallaCalcoloTributi(*p.pratica, o);

    {
        QFile rotto(FileTassiLegali()); // the user's copy damaged: told, nothing written
        ASSERT_TRUE(rotto.open(QIODevice::WriteOnly));
        // The second field is a word where a rate is expected, so the file cannot be read as a
        // table of rates. The enclosing block closes the file before the recalculation opens it.
        rotto.write("2026-01-01;uno\n");
    }
    p.pratica->RicalcolaAdempimento();
    // Fatal on purpose: the next line indexes the first message and must not run if there is none.
    ASSERT_EQ(utente.messages.size(), 1u);
    EXPECT_TRUE(utente.messages[0].text.contains(QStringLiteral("TASSILEGALI.TXT")));
    // The tax is still null, so an unreadable rate table stops the run before it writes to the
    // fulfilment, even though a yearly payment gets no discount.
    EXPECT_TRUE(p.cron("IMPORTOTRIBUTO1").isNull());

    ASSERT_TRUE(QFile::remove(FileTassiLegali())); // none of the user's: the shipped copy serves
    // Cleared so that the check further down can attribute the modified state to this
    // recalculation.
    p.pratica->setPraticaModificata(false);
    p.pratica->RicalcolaAdempimento();
    // The count is cumulative, so staying at 1 means that the successful run showed no new
    // message.
    EXPECT_EQ(utente.messages.size(), 1u);
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), 240);
    EXPECT_EQ(p.dat("NEXTSCADENZADESC").toString(), QStringLiteral("VERSAMENTO ANNUALITÀ SUCCESSIVA"));
    EXPECT_EQ(p.pratica->ClientDataSetDATI.state(), DataSetState::Edit); // as the editor keeps it
    EXPECT_TRUE(p.pratica->lPraticaModificata());

    p.pratica->setPraticaModificata(false); // an unchanged result leaves the pratica unmodified
    // The recalculation finds the values it has already written, so it has no writes to apply.
    p.pratica->RicalcolaAdempimento();
    EXPECT_FALSE(p.pratica->lPraticaModificata());

    // No edit call is needed first, because the contract dataset was left in the edit state, as
    // checked above. The chronology has to be opened for editing and posted.
    p.pratica->ClientDataSetDATI.setValue(QStringLiteral("DALGIORNO"), Value());
    p.pratica->ClientDataSetCRONOLOGIA.edit();
    // Switching to a one-off payment makes the start date necessary. The yearly payment used so
    // far would have been computed without it.
    p.pratica->ClientDataSetCRONOLOGIA.setValue(QStringLiteral("TIPOADEMPIMENTO"),
                                                K(A::StipulaUnicaSoluzione));
    p.pratica->ClientDataSetCRONOLOGIA.post();
    p.pratica->RicalcolaAdempimento();
    // One more message than before, and fatal for the same reason as the first count: the second
    // entry is read next.
    ASSERT_EQ(utente.messages.size(), 2u);
    EXPECT_TRUE(utente.messages[1].text.contains(QStringLiteral("manca la data di inizio")));
    // The amount of the earlier run is untouched, so a failed computation neither clears nor
    // changes the stored tax.
    EXPECT_DOUBLE_EQ(p.importo("IMPORTOTRIBUTO1"), 240);
    cSystemPath = salvato;
}
