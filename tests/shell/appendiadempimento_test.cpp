/*
 * Checks how a fulfilment is appended to the chronology of a contract: the kind proposed, the
 * kinds refused, and the dates and taxable amount filled in. PraticaBuilder sets up the contract
 * and its earlier fulfilments. Most tests then go through a helper that replaces the kind dialog
 * with a fixed choice, while a few use the real dialog with scripted choices. After a successful
 * append the chronology stands on the new record, so the values are read straight from it.
 * Refusals and missing data show up as messages to the scripted user.
 */
#include "aiuti.h"
#include "platform/clientdataset.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/appendiadempimento.h"
#include "shell/selezioneadempimento.h"
#include "store/tipiadempimento.h"

#include <gtest/gtest.h>

using namespace qv;
using editingtest::tipo;
using qvtest::euro;
using qvtest::PraticaBuilder;
using A = Adempimento;

namespace
{
// The kinds of the chronology in date order.
QStringList tipi(Pratica &p)
{
    QStringList out;
    // Walks a clone, which has a cursor of its own. The current record of the chronology stays
    // where it was and its scroll handler is not called, which the cancellation test depends on.
    auto c = p.ClientDataSetCRONOLOGIA.clone(true);
    for (c->first(); !c->eof(); c->next())
        out << c->value("TIPOADEMPIMENTO").toString();
    return out;
}

// Appends choosing `scelta` in the kind dialog (Nessuno: cancelled); records the proposal it
// was opened with.
bool appendi(Pratica &p, Adempimento scelta, Adempimento *proposta = nullptr)
{
    OpzioniAppendiAdempimento o;
    o.selezionaTipo = [&](Pratica &pp, int prop) {
        if (proposta)
            *proposta = Adempimento(prop);
        // For Nessuno the confirmation is not even called, so the result is false as if the dialog
        // had been cancelled. Any other kind goes through the real rules and can still be refused
        // there.
        return scelta != A::Nessuno && ConfermaTipoAdempimento(pp, prop, int(scelta));
    };
    return AppendiAdempimento(p, o);
}

// A residential contract of four years with a one-off registration of 24000.
std::unique_ptr<Pratica> residenziale(PraticaBuilder &b, const QDate &fine = QDate(2022, 12, 31))
{
    // With the default end the term is 1 January 2019 to 31 December 2022, four full years, so
    // 24000 is 6000 a year. A null end date leaves the contract without a known end.
    b.dati({{"DALGIORNO", QDate(2019, 1, 1)}, {"ALGIORNO", fine}, {"DATASTIPULA", QDate(2018, 12, 20)}});
    b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2019, 1, 10), {{"IMPONIBILE", euro(24000)}});
    return b.apri();
}
} // namespace

TEST(PropostaTipoAdempimento, FromEachLastKind)
{
    // {last kind, proposal without "VERSAMENTO", proposal with it}
    const A casi[][3] = {
        {A::Nessuno, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::StipulaUnicaSoluzione, A::ProrogaUnicaSoluzione, A::ProrogaUnicaSoluzione},
        {A::StipulaPrimaAnnualita, A::StipulaAnnualitaSuccessive, A::StipulaAnnualitaSuccessive},
        {A::StipulaAnnualitaSuccessive, A::ProrogaPrimaAnnualita, A::StipulaAnnualitaSuccessive},
        {A::ProrogaUnicaSoluzione, A::ProrogaUnicaSoluzione, A::ProrogaUnicaSoluzione},
        {A::ProrogaPrimaAnnualita, A::ProrogaAnnualitaSuccessive, A::ProrogaAnnualitaSuccessive},
        {A::ProrogaAnnualitaSuccessive, A::ProrogaPrimaAnnualita, A::ProrogaAnnualitaSuccessive},
        {A::CessioneSenzaCorrispettivo, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::CessioneConCorrispettivo, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::Risoluzione, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::Conguaglio, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::Subentro, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::RisoluzioneConCorrispettivo, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
        {A::Rinegoziazione, A::StipulaUnicaSoluzione, A::StipulaUnicaSoluzione},
    };
    for (const auto &c : casi) {
        // The second argument matters only after a later yearly payment. After
        // StipulaAnnualitaSuccessive, a text with "VERSAMENTO" proposes the same kind for one more
        // year, and any other text proposes the first year of a prorogation. The prorogation kinds
        // follow the same pattern.
        EXPECT_EQ(PropostaTipoAdempimento(c[0], "PROROGA DEL CONTRATTO"), c[1]) << int(c[0]);
        EXPECT_EQ(PropostaTipoAdempimento(c[0], "VERSAMENTO ANNUALITA'"), c[2]) << int(c[0]);
    }
}

TEST(AppendiAdempimento, FirstFulfilmentIsAOneOffRegistrationOnTheStipulationDate)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    b.dati({{"DATASTIPULA", QDate(2024, 3, 1)}});
    auto p = b.apri();
    int calcoli = 0;
    // Counts the calls to the calculation. At least one is required, so that the new record does
    // not stay without computed amounts; the exact number is left open.
    p->CalcolaAdempimento = [&](Pratica &) { ++calcoli; };
    // The real dialog through the service: Enter keeps the preselected proposal.
    ASSERT_TRUE(AppendiAdempimento(*p));
    ASSERT_EQ(user.choicePrompts.size(), 1u);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    ASSERT_EQ(cr.recordCount(), 1);
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::StipulaUnicaSoluzione));
    EXPECT_EQ(cr.value("DATAADEMPIMENTO").toDate(), QDate(2024, 3, 1));
    // There is no earlier fulfilment to carry an amount over from, so the taxable amount starts at
    // zero.
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed().units, 0);
    EXPECT_TRUE(cr.value("CALCTRIBSPEC").toBool());
    EXPECT_TRUE(cr.value("INTERMEDIARIONORICH").toBool());
    EXPECT_GE(calcoli, 1);
    // The controls must be enabled again after the append, or the grids bound to the chronology
    // would stop following it.
    EXPECT_FALSE(cr.controlsDisabled());
}

TEST(AppendiAdempimento, RegistrationWithoutStipulationDateLeavesTheDateEmpty)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = b.apri();
    ASSERT_TRUE(appendi(*p, A::StipulaPrimaAnnualita));
    // A registration takes its date from DATASTIPULA and has no fallback. A prorogation behaves
    // differently and gets today's date, as the next test shows.
    EXPECT_TRUE(p->ClientDataSetCRONOLOGIA.value("DATAADEMPIMENTO").isNull());
}

TEST(AppendiAdempimento, ProrogationEndAndCarriedOverTaxableAmount)
{
    ScriptedUserInteraction user;
    {
        PraticaBuilder b(1);
        auto p = residenziale(b);
        Adempimento proposta = A::Nessuno;
        ASSERT_TRUE(appendi(*p, A::ProrogaUnicaSoluzione, &proposta));
        EXPECT_EQ(proposta, A::ProrogaUnicaSoluzione);
        auto &cr = p->ClientDataSetCRONOLOGIA;
        EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::ProrogaUnicaSoluzione));
        // The prorogation lasts as long as the term of this kind of contract, four years: 31
        // December 2022 becomes 31 December 2026. The term before it is kept in the two fields of
        // the previous period.
        EXPECT_EQ(cr.value("DATAFINEPROROGA").toDate(), QDate(2026, 12, 31));
        EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(24000)); // 24000 / 4 x 4
        EXPECT_EQ(cr.value("DALGIORNOPERIODOPREC").toDate(), QDate(2019, 1, 1));
        EXPECT_EQ(cr.value("ALGIORNOPERIODOPREC").toDate(), QDate(2022, 12, 31));
        EXPECT_EQ(cr.value("DATAADEMPIMENTO").toDate(), QDate::currentDate());
    }
    {
        PraticaBuilder b(1);
        auto p = residenziale(b);
        // A first yearly payment covers one year, so it carries a quarter of the one-off amount
        // instead of the whole.
        ASSERT_TRUE(appendi(*p, A::ProrogaPrimaAnnualita));
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IMPONIBILE").toFixed(),
                  Fixed::fromDouble(6000)); // 24000 / 4
    }
    {
        // Six years for an instrumental property; a missing anniversary becomes the 28th.
        PraticaBuilder b(8);
        b.dati({{"DALGIORNO", QDate(2018, 3, 1)}, {"ALGIORNO", QDate(2024, 2, 29)}});
        b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2018, 3, 1), {{"IMPONIBILE", euro(6000)}});
        auto p = b.apri();
        ASSERT_TRUE(appendi(*p, A::ProrogaUnicaSoluzione));
        // Six years from 29 February 2024 lead to 2030, which is not a leap year, hence 28
        // February.
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("DATAFINEPROROGA").toDate(), QDate(2030, 2, 28));
    }
}

TEST(AppendiAdempimento, UnknownContractEndComputesNothingAndSaysWhatIsMissing)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b, QDate());
    // The missing end is no reason to refuse: the record is added, with the end of the prorogation
    // left empty and the amount not recalculated. The message tells the user which date to supply.
    ASSERT_TRUE(appendi(*p, A::ProrogaUnicaSoluzione));
    auto &cr = p->ClientDataSetCRONOLOGIA;
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::ProrogaUnicaSoluzione));
    EXPECT_TRUE(cr.value("DATAFINEPROROGA").isNull());
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(24000)); // carried over, untouched
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("manca la data di fine del periodo contrattuale"));
}

TEST(AppendiAdempimento, CarriedOverAmountSkipsATransferWithConsideration)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    b.adempimento(tipo(A::StipulaPrimaAnnualita), QDate(2020, 1, 1), {{"IMPONIBILE", euro(7200)}});
    // The latest record, but its 50000 is the price of the transfer and not a rent. The amount is
    // therefore taken from the registration before it, 7200.
    b.adempimento(tipo(A::CessioneConCorrispettivo), QDate(2020, 6, 1), {{"IMPONIBILE", euro(50000)}});
    auto p = b.apri();
    Adempimento proposta = A::Nessuno;
    ASSERT_TRUE(appendi(*p, A::StipulaAnnualitaSuccessive, &proposta));
    // After a transfer the proposal falls back on a one-off registration. It is only a
    // preselection: the yearly kind chosen instead is the one that is stored.
    EXPECT_EQ(proposta, A::StipulaUnicaSoluzione); // after a cessione
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IMPONIBILE").toFixed(), Fixed::fromDouble(7200));
}

TEST(AppendiAdempimento, CancellingLeavesTheChronologyAndRestoresTheScrollHandler)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    auto p = residenziale(b);
    int scorrimenti = 0;
    // Counts the scrolls that reach the handler. Still attached with a count of zero means that
    // the append kept it silent while it worked and put it back after the cancellation.
    p->ClientDataSetCRONOLOGIA.afterScroll.attach([&](ClientDataSet &) { ++scorrimenti; });
    EXPECT_FALSE(appendi(*p, A::Nessuno));
    EXPECT_EQ(tipi(*p), QStringList{tipo(A::StipulaUnicaSoluzione)});
    EXPECT_TRUE(p->ClientDataSetCRONOLOGIA.afterScroll.attached());
    EXPECT_EQ(scorrimenti, 0);
    EXPECT_FALSE(p->ClientDataSetCRONOLOGIA.controlsDisabled());
}

TEST(SelezioneAdempimento, RuralAndWholeTermRulesRefuseYearlyKinds)
{
    ScriptedUserInteraction user;
    {
        PraticaBuilder b(9); // "AFFITTO DI FONDO RUSTICO"
        auto p = b.apri();
        // "ANNUALITA' SUCCESSIVA (STIPULA)": its caption lacks "ANNUALE", the stored text has it.
        EXPECT_EQ(DidascalieTipiAdempimento().at(2), "ANNUALITA' SUCCESSIVA (STIPULA)");
        // The choices are row numbers of the dialog, which match the numbers of the kinds.
        user.choices = {2};
        // The second argument 0 asks for a new record, and -1 for a change of kind on the current
        // one. A refused append must leave no record behind, so the chronology is still empty.
        EXPECT_FALSE(SelezionaTipoAdempimento(*p, 0));
        EXPECT_TRUE(p->ClientDataSetCRONOLOGIA.isEmpty());
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text,
                  "Attenzione! In caso di tipologia di contratto AFFITTO DI FONDO RUSTICO è "
                  "obbligatorio il pagamento in UNICA SOLUZIONE.");
        user.choices = {0};
        EXPECT_TRUE(SelezionaTipoAdempimento(*p, 0));
        user.choices = {4};
        // Row 4 is a yearly kind, refused here even as a change of kind. The record keeps the
        // one-off registration accepted just before.
        EXPECT_FALSE(SelezionaTipoAdempimento(*p, -1)); // retyping is refused as well
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("TIPOADEMPIMENTO").toString(),
                  tipo(A::StipulaUnicaSoluzione));
    }
    user.messages.clear();
    {
        PraticaBuilder b(1);
        // The value "3" is the case of a rent that differs from year to year over the whole term,
        // which has a message of its own and applies to a residential contract too.
        b.dati({{"RLICASIPARTICOLARI", "3"}});
        b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2020, 1, 1));
        auto p = b.apri();
        EXPECT_FALSE(ConfermaTipoAdempimento(*p, 0, 2));
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.recordCount(), 1);
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_EQ(user.messages[0].text,
                  "Attenzione! In caso di \"Canone diverso per una o più annualità (intera "
                  "durata)\" è obbligatorio il pagamento in UNICA SOLUZIONE.");
        // Retyping to a yearly kind is accepted: only appending is refused.
        EXPECT_TRUE(ConfermaTipoAdempimento(*p, -1, 4));
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("TIPOADEMPIMENTO").toString(),
                  tipo(A::ProrogaPrimaAnnualita));
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.recordCount(), 1);
    }
}

TEST(SelezioneAdempimento, RenegotiationUnderWholeTermRentCarriesTheYearlyRents)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    // Two of the yearly rents are given different values, so a mix-up between the fields would
    // show in the copy.
    b.dati({{"RLICASIPARTICOLARI", "3"}, {"CANONEANNUALITA2", euro(1100)}, {"CANONEANNUALITA9", euro(1900)}});
    b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2020, 1, 1), {{"IMPONIBILE", euro(9000)}});
    auto p = b.apri();
    EXPECT_EQ(TitoloSelezioneAdempimento(12), "Selezione tipologia di adempimento");
    EXPECT_EQ(TitoloSelezioneAdempimento(-1), "Modifica tipologia di adempimento");
    // When the kind of an existing record is changed, no row is preselected. The same -1 also
    // selects the other title above.
    EXPECT_EQ(RigaPreselezionata(-1), -1);
    ASSERT_TRUE(ConfermaTipoAdempimento(*p, 0, 12));
    auto &cr = p->ClientDataSetCRONOLOGIA;
    EXPECT_EQ(cr.value("TIPOADEMPIMENTO").toString(), tipo(A::Rinegoziazione));
    // Unlike the yearly rents, the taxable amount does come from the record before, the 9000 of
    // the registration.
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(9000));
    // From the general data, since the record carried over is a stipula.
    EXPECT_EQ(cr.value("CANONEANNUALITA2").toFixed(), Fixed::fromDouble(1100));
    EXPECT_EQ(cr.value("CANONEANNUALITA9").toFixed(), Fixed::fromDouble(1900));
}
