/*
 * Checks what the editor rules write when a contract field changes, and what the layout and date
 * functions return for a given row. Most cases build a Pratica with PraticaBuilder, attach the
 * rules through RegistraRegoleEditor, change one field through scrivi and read back the fields the
 * rules touched. The rules act only on writes made after they are registered, so registration
 * comes before the first scrivi. Cases on CRONOLOGIA work on the current row, which the test must
 * position first. Where recomputation matters, CalcolaAdempimento is replaced by a counter.
 */
#include "aiuti.h"
#include "platform/clientdataset.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "shell/regoleeditor.h"
#include "store/tipiadempimento.h"

#include <gtest/gtest.h>

using namespace qv;
using editingtest::scrivi;
using editingtest::tipo;
using qvtest::euro;
using qvtest::PraticaBuilder;
using A = Adempimento;

namespace
{
// A residential contract 2019-2022 with a one-off stipula and a one-off prorogation after it.
struct ConProroga {
    PraticaBuilder b{1};
    std::unique_ptr<Pratica> p;
    int calcoli = 0;
    explicit ConProroga(const char *tipoCanone)
    {
        b.dati({{"DALGIORNO", QDate(2019, 1, 1)},
                {"ALGIORNO", QDate(2022, 12, 31)},
                {"TIPOCANONE", tipoCanone}});
        b.adempimento(tipo(A::StipulaUnicaSoluzione), QDate(2019, 1, 10), {{"IMPONIBILE", euro(24000)}});
        b.adempimento(tipo(A::ProrogaUnicaSoluzione), QDate(2023, 1, 10), {{"CANONEADEMPIMENTO", euro(500)}});
        p = b.apri();
        // The callback holds this, so the fixture has to stay where it was constructed; a moved
        // copy would go on counting in the old object.
        p->CalcolaAdempimento = [this](Pratica &) { ++calcoli; };
        RegistraRegoleEditor(*p);
        // scrivi works on the current row, so the cursor must rest on the prorogation and not on
        // the stipula.
        p->ClientDataSetCRONOLOGIA.last();
    }
};
} // namespace

TEST(RegoleEditor, ContractEndByContractType)
{
    // The end is the day before the start, moved on by the length of the type: four years, three
    // for AGEVOLATA, six for the two non-residential types. The order matters for 29 February
    // 2024: the day before is 28 February, and three years later that is 28 February 2027. Adding
    // the years first would clamp to 28 February 2027 and then step back to the 27th. A type
    // without a length gives a null date.
    struct {
        const char *tipo;
        QDate inizio, fine;
    } casi[] = {
        {"LOCAZIONE AD USO ABITATIVO", QDate(2023, 3, 1), QDate(2027, 2, 28)},
        {"LOCAZIONE AD USO ABITATIVO", QDate(2023, 5, 15), QDate(2027, 5, 14)},
        {"LOCAZIONE AD USO ABITATIVO", QDate(2024, 2, 29), QDate(2028, 2, 28)},
        {"LOCAZIONE AD USO ABITATIVO AGEVOLATA", QDate(2024, 2, 29), QDate(2027, 2, 28)},
        {"LOCAZIONE DI IMMOBILE STRUMENTALE", QDate(2020, 7, 1), QDate(2026, 6, 30)},
        {"LOCAZIONE AD USO DIVERSO DALL'ABITATIVO", QDate(2020, 1, 1), QDate(2025, 12, 31)},
        {"COMODATO D'USO GRATUITO", QDate(2020, 1, 1), QDate()},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FineContrattoPredefinita(c.tipo, c.inizio), c.fine)
            << c.tipo << " " << c.inizio.toString().toStdString();

    // Through the rule: typing the start writes the end; a type without a length leaves it.
    PraticaBuilder b(1);
    // No contract type is given, so the builder's own applies; the expected end shows a four-year
    // length.
    auto p = b.apri();
    RegistraRegoleEditor(*p);
    scrivi(p->ClientDataSetDATI, "DALGIORNO", QDate(2023, 3, 1));
    EXPECT_EQ(p->ClientDataSetDATI.value("ALGIORNO").toDate(), QDate(2027, 2, 28));
    // The rule writes into the edit the user has open and does not post it, unlike the prorogation
    // rule on CRONOLOGIA, which leaves Browse.
    EXPECT_EQ(p->ClientDataSetDATI.state(), DataSetState::Edit);

    PraticaBuilder c(10);
    // The end is filled in beforehand so that an untouched value can be told from one cleared or
    // recalculated.
    c.dati({{"ALGIORNO", QDate(2030, 1, 1)}});
    auto q = c.apri();
    RegistraRegoleEditor(*q);
    scrivi(q->ClientDataSetDATI, "DALGIORNO", QDate(2023, 3, 1));
    EXPECT_EQ(q->ClientDataSetDATI.value("ALGIORNO").toDate(), QDate(2030, 1, 1));
}

TEST(RegoleEditor, SpecialCaseAndGuaranteeLayouts)
{
    PraticaBuilder b(1);
    b.dati({{"TIPOCANONE", "MENSILE"}});
    auto p = b.apri();
    // Counts layout notifications through a reference capture. Every scrivi below should raise it
    // once, including the first, whose rule also writes TIPOCANONE.
    int notifiche = 0;
    NotificheRegole n;
    n.layoutDatiGenerali = [&] { ++notifiche; };
    RegistraRegoleEditor(*p, n);
    auto &dati = p->ClientDataSetDATI;

    // Case 3 forces the rent kind and then locks it, so the layout must be computed after the
    // write. The layout is a snapshot and is recalculated after each change below.
    scrivi(dati, "RLICASIPARTICOLARI", "3");
    EXPECT_EQ(dati.value("TIPOCANONE").toString(), "INTERA DURATA DEL CONTRATTO");
    LayoutDatiGenerali l = CalcolaLayoutDatiGenerali(dati);
    EXPECT_FALSE(l.tipoCanoneAbilitato);
    EXPECT_FALSE(l.canoneAbilitato);
    EXPECT_TRUE(l.canoniVariabiliAbilitato);
    EXPECT_EQ(l.didascaliaLocatori, "Locatori");

    scrivi(dati, "RLICASIPARTICOLARI", "2");
    l = CalcolaLayoutDatiGenerali(dati);
    EXPECT_EQ(l.didascaliaLocatori, "Proprietari");
    EXPECT_EQ(l.didascaliaConduttori, "Sublocatori");
    EXPECT_TRUE(l.subconduttoriVisibile);
    EXPECT_FALSE(l.codiceAttoVisibile);
    EXPECT_FALSE(l.canoniVariabiliAbilitato);

    // Coming back from case 2, the rent kind is open to editing again while the single rent stays
    // closed in favour of the variable rents.
    scrivi(dati, "RLICASIPARTICOLARI", "1");
    l = CalcolaLayoutDatiGenerali(dati);
    EXPECT_TRUE(l.tipoCanoneAbilitato);
    EXPECT_FALSE(l.canoneAbilitato);
    EXPECT_TRUE(l.canoniVariabiliAbilitato);

    EXPECT_FALSE(l.garanziaAbilitato);
    scrivi(dati, "DEPOSITOTERZI", true);
    EXPECT_TRUE(CalcolaLayoutDatiGenerali(dati).garanziaAbilitato);
    // Three writes of RLICASIPARTICOLARI and one of DEPOSITOTERZI make four.
    EXPECT_EQ(notifiche, 4);
}

TEST(RegoleEditor, PropertyAndPartyLayouts)
{
    // A small table of towns stands beside the contract, because the property layout depends on
    // the town's row as well as on the property's own fields.
    ClientDataSet comuni;
    comuni.setFieldDefs({{"COMUNE", FieldType::WideString, 60},
                         {"CODCF", FieldType::WideString, 4},
                         {"SOPPRESSO", FieldType::Boolean},
                         {"PROVINCIA", FieldType::WideString, 2}});
    comuni.createDataSet();
    for (auto [c, cf, prov] : {std::tuple{"BOLZANO", "A952", "BZ"}, std::tuple{"NUOVO", "", "PI"}}) {
        comuni.append();
        comuni.setValue("COMUNE", c);
        comuni.setValue("CODCF", cf);
        comuni.setValue("PROVINCIA", prov);
        comuni.post();
    }
    PraticaBuilder b(1);
    b.immobile({{"CATASTO", "CT"}, {"COMUNE", "BOLZANO"}});
    b.immobile({{"CATASTO", "CF"}, {"COMUNE", "NUOVO"}});
    b.conduttore({{"NATURA", "PERSONA GIURIDICA"}});
    auto p = b.apri();
    auto &imm = p->ClientDataSetIMMOBILI;
    // CalcolaLayoutImmobile reads the current property, so the cursor has to be moved before each
    // call. The two rows differ in both CATASTO and town.
    imm.first();
    LayoutImmobile l = CalcolaLayoutImmobile(imm, &comuni);
    EXPECT_TRUE(l.qualitaVisibile);
    EXPECT_FALSE(l.ubicazioneVisibile);
    EXPECT_EQ(l.didascaliaRendita, "Reddito dominicale:");
    EXPECT_EQ(l.didascaliaSub, "Sub.:");
    EXPECT_EQ(l.didascaliaSezione, "Comune catastale:");
    EXPECT_FALSE(l.codiceComuneVisibile);
    imm.next();
    l = CalcolaLayoutImmobile(imm, &comuni);
    EXPECT_FALSE(l.qualitaVisibile);
    EXPECT_EQ(l.didascaliaRendita, "Rendita:");
    EXPECT_EQ(l.didascaliaSub, "Subalterno:");
    EXPECT_EQ(l.didascaliaSezione, "Sezione:");
    EXPECT_TRUE(l.codiceComuneVisibile); // no cadastral code: typed by hand

    // MostraSoggetti decides which parties ClientDataSetSOGGETTI shows, so it must precede each
    // check. The legal person added above appears in list 1, and list 0 must not inherit that
    // answer.
    p->MostraSoggetti(1);
    EXPECT_TRUE(PaginaPersonaGiuridica(p->ClientDataSetSOGGETTI));
    p->MostraSoggetti(0);
    EXPECT_FALSE(PaginaPersonaGiuridica(p->ClientDataSetSOGGETTI));
}

TEST(RegoleEditor, FulfilmentChangesAndTheirWrites)
{
    ScriptedUserInteraction user;
    struct Caso {
        const char *tipoCanone;
        QDate fineProroga;
        double imponibile;
    } casi[] = {
        {"MENSILE", QDate(2026, 12, 31), 24000}, // 48 months x 500
        {"ANNUALE", QDate(2026, 12, 31), 2000},  // 4 years x 500
        {"ANNUALE", QDate(2023, 3, 31), 500},    // under a year counts one
        {"INTERA DURATA DEL CONTRATTO", QDate(2026, 12, 31), 500},
        {"MENSILE", QDate(2022, 6, 30), 500}, // ends before the contract: the rent
    };
    for (const Caso &c : casi) {
        ConProroga f(c.tipoCanone);
        scrivi(f.p->ClientDataSetCRONOLOGIA, "DATAFINEPROROGA", c.fineProroga);
        EXPECT_EQ(f.p->ClientDataSetCRONOLOGIA.value("IMPONIBILE").toFixed(), Fixed::fromDouble(c.imponibile))
            << c.tipoCanone << " " << c.fineProroga.toString().toStdString();
        EXPECT_EQ(f.p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse); // posted
        // Exactly one recomputation: the rule's own write of IMPONIBILE must not set off a second
        // one.
        EXPECT_EQ(f.calcoli, 1);
    }
    // Recomputation on the taxable amount and on the take-over kind, by fulfilment kind.
    struct Ricalcolo {
        Adempimento tipo;
        const char *campo;
        Value valore;
        int calcoli;
    } ricalcoli[] = {
        {A::CessioneConCorrispettivo, "IMPONIBILE", euro(100), 1},
        {A::RisoluzioneConCorrispettivo, "IMPONIBILE", euro(100), 1},
        {A::StipulaUnicaSoluzione, "IMPONIBILE", euro(100), 0},
        {A::CessioneSenzaCorrispettivo, "TIPOLOGIASUBENTRO", "1", 1},
        {A::Subentro, "TIPOLOGIASUBENTRO", "2", 1},
        {A::Risoluzione, "TIPOLOGIASUBENTRO", "1", 0},
    };
    for (const Ricalcolo &r : ricalcoli) {
        ConProroga f("MENSILE");
        auto &cr = f.p->ClientDataSetCRONOLOGIA;
        // The kind is changed and posted before the tested write, because the rules look at it to
        // decide whether to recompute. The zero rows also show that this preparatory change does
        // not count.
        cr.edit();
        cr.setValue("TIPOADEMPIMENTO", tipo(r.tipo));
        cr.post();
        scrivi(cr, r.campo, r.valore);
        EXPECT_EQ(f.calcoli, r.calcoli) << int(r.tipo) << " " << r.campo;
    }
}

TEST(RegoleEditor, UnknownContractEndLeavesTheProrogationAmount)
{
    ScriptedUserInteraction user;
    PraticaBuilder b(1);
    // ALGIORNO is left out, so there is no date to count the prorogation months from. The rule
    // then has to warn and keep the amount; 7 is no multiple of the rent of 500, so any
    // calculation would show.
    b.dati({{"TIPOCANONE", "MENSILE"}});
    b.adempimento(tipo(A::ProrogaUnicaSoluzione), QDate(2023, 1, 10),
                  {{"CANONEADEMPIMENTO", euro(500)}, {"IMPONIBILE", euro(7)}});
    auto p = b.apri();
    RegistraRegoleEditor(*p);
    scrivi(p->ClientDataSetCRONOLOGIA, "DATAFINEPROROGA", QDate(2026, 12, 31));
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IMPONIBILE").toFixed(), Fixed::fromDouble(7));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("manca la data di fine"));
}

TEST(RegoleEditor, YearlyAmountUnderARenegotiatedRent)
{
    PraticaBuilder b(1);
    b.dati({{"TIPOCANONE", "MENSILE"}});
    b.adempimento(tipo(A::StipulaPrimaAnnualita), QDate(2022, 1, 10), {{"IMPONIBILE", euro(6000)}});
    b.adempimento(tipo(A::Rinegoziazione), QDate(2023, 2, 20),
                  {{"DATAINIZIORINEGOZIAZIONE", QDate(2023, 3, 1)},
                   {"DATAFINERINEGOZIAZIONE", QDate(2024, 2, 28)},
                   {"CANONEPRECEDENTE", euro(500)},
                   {"CANONEADEMPIMENTO", euro(400)}});
    // The id is kept so that the row can be found again whatever the cursor position.
    const qint64 annuale =
        b.adempimento(tipo(A::StipulaAnnualitaSuccessive), QDate(2023, 1, 10), {{"IMPONIBILE", euro(6000)}});
    auto p = b.apri();
    int calcoli = 0;
    p->CalcolaAdempimento = [&](Pratica &) { ++calcoli; };
    RegistraRegoleEditor(*p);
    auto &cr = p->ClientDataSetCRONOLOGIA;
    ASSERT_TRUE(cr.locate("IDUNICO", {Value(int64_t(annuale))}));
    scrivi(cr, "DATAADEMPIMENTO", QDate(2023, 7, 1));
    // r = 4 + 6 = 10: previous rent x 2 + renegotiated rent x 10.
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(500 * 2 + 400 * 10));
    EXPECT_EQ(calcoli, 1);

    // Outside the renegotiated period: twelve months of the previous rent.
    ASSERT_TRUE(cr.locate("IDUNICO", {Value(int64_t(annuale))}));
    // June 2024 is past the renegotiation's end on 28 February 2024, so 12 x 500 = 6000. The row
    // held 5000 from the step before, which proves that the rule wrote again.
    scrivi(cr, "DATAADEMPIMENTO", QDate(2024, 6, 1));
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(6000));

    // A yearly fulfilment with no renegotiation before it keeps its amount.
    cr.locate("TIPOADEMPIMENTO", {Value(tipo(A::StipulaPrimaAnnualita))});
    cr.edit();
    // 1234 matches neither result above, so a recalculation would be visible. The new date still
    // falls before the renegotiation of February 2023.
    cr.setValue("IMPONIBILE", euro(1234));
    cr.post();
    scrivi(cr, "DATAADEMPIMENTO", QDate(2022, 2, 1));
    EXPECT_EQ(cr.value("IMPONIBILE").toFixed(), Fixed::fromDouble(1234));
}

TEST(RegoleEditor, NoRuleRunsInsideAnother)
{
    ScriptedUserInteraction user;
    // Each change, the field its rule writes; a probe on that field must stay silent.
    struct Caso {
        const char *pacchetto; // "DATI" or "CRONOLOGIA"
        const char *campo;
        Value valore;
        const char *scritto;
    } casi[] = {
        {"DATI", "DALGIORNO", QDate(2023, 3, 1), "ALGIORNO"},
        {"DATI", "RLICASIPARTICOLARI", "3", "TIPOCANONE"},
        {"CRONOLOGIA", "DATAFINEPROROGA", QDate(2026, 12, 31), "IMPONIBILE"},
    };
    for (const Caso &c : casi) {
        ConProroga f("MENSILE");
        ClientDataSet &ds =
            QByteArray(c.pacchetto) == "DATI" ? f.p->ClientDataSetDATI : f.p->ClientDataSetCRONOLOGIA;
        int sonda = 0;
        // The probe is an ordinary rule on the target field, so it would fire if the editor rule's
        // write were treated like a user's.
        f.p->RegistraRegola(ds, c.scritto, [&] { ++sonda; });
        // The earlier value is needed twice: to prove that the rule really wrote, since a silent
        // probe means nothing otherwise, and to supply the direct write at the end. For DALGIORNO
        // it is 31 December 2022, which must change.
        const Value prima = ds.value(c.scritto);
        // The computation writes through the dataset too: its writes fire nothing either.
        f.p->CalcolaAdempimento = [&](Pratica &pp) {
            EXPECT_TRUE(pp.regoleSospese());
            scrivi(ds, c.scritto, ds.value(c.scritto));
        };
        scrivi(ds, c.campo, c.valore);
        EXPECT_NE(ds.value(c.scritto), prima) << c.campo;
        EXPECT_EQ(sonda, 0) << c.campo;
        // Shows that the probe was attached all along and that suspension ended with the outer
        // rule.
        scrivi(ds, c.scritto, prima); // a direct change of the field does run its rule
        EXPECT_EQ(sonda, 1) << c.campo;
    }
}
