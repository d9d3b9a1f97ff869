// The routines of the RLI model window, each on small pratiche: the fulfilment to file, the
// default requester and identifier, the flat-rate option and grid, the property kinds, what the
// window enables, its change handlers and the close rule.
#include "aiutirli.h"
#include "praticaverifica.h"

#include "store/interrogazionipratica.h"
#include "telematic/modellorli.h"

using namespace qv;
using namespace qvtest;

namespace
{

const QString kUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
const QString kAnnualitaSuccessiva = QStringLiteral("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)");
const QString kConguaglio = QStringLiteral("CONGUAGLIO DI IMPOSTA");

// A modello on the pratica's current fulfilment, with nothing after the writing.
struct Modello {
    explicit Modello(Pratica &p, bool telematico = true) : m(p, telematico, &pipeline) {}
    PipelineRegistrata pipeline;
    ModelloRLI m;
};

QString campo(Pratica &p, const char *nome)
{
    return p.ClientDataSetCRONOLOGIA.value(QString::fromLatin1(nome)).toString();
}

void vaiA(Pratica &p, qint64 id)
{
    ASSERT_TRUE(p.ClientDataSetCRONOLOGIA.locate("IDUNICO", {Value(int64_t(id))}));
}

class ModelloRLITest : public AmbienteRLI
{
};

} // namespace

TEST_F(ModelloRLITest, DefaultRequester)
{
    const Campi rapp = {{"RAPPLEGALECOGNOME", "NERI"},
                        {"RAPPLEGALENOME", "PIA"},
                        {"RAPPLEGALECODFIS", "NREPIA60A41H501X"},
                        {"RAPPLEGALETIPO", "1"}};
    struct Caso {
        const char *nome;
        const char *richiedente; // stored CODFISRICHREGTELEMATICA
        bool marcata;            // the company is marked RICHIEDENTE
        const char *atteso;
        bool rappresentante; // the company's representative copied
    };
    // Parties in the editor's order: lessor ROSSI (1), tenants ACME SRL (2, a company) and
    // BIANCHI (3).
    const Caso casi[] = {
        {"empty: the first party", "", false, "1", false},
        {"empty: the one marked", "", true, "2", true},
        {"stale id", "99", true, "2", true},
        {"not a number", "RSSMRA", false, "1", false},
        {"an existing party stays", "3", true, "3", false},
        {"an existing company stays, nothing copied", "2", false, "2", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b;
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
        b.conduttore(unisci(
            {{"COGNOME-RAGSOC", "ACME SRL"}, {"NATURA", "PERSONA GIURIDICA"}, {"RICHIEDENTE", c.marcata}},
            rapp));
        b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}, {"NOME", "ANNA"}});
        b.adempimento(kUnica, QDate(2024, 1, 20), {{"CODFISRICHREGTELEMATICA", c.richiedente}});
        auto p = b.apri();
        Modello mod(*p);
        mod.m.ImpostaRichiedentePredefinito();
        EXPECT_EQ(campo(*p, "CODFISRICHREGTELEMATICA"), c.atteso);
        EXPECT_EQ(campo(*p, "RAPPLEGALECOGNOME"), c.rappresentante ? "NERI" : "");
        EXPECT_EQ(campo(*p, "RAPPLEGALETIPO"), c.rappresentante ? "1" : "");
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse);
    }
}

TEST_F(ModelloRLITest, FulfilmentToFileAndItsIdentifier)
{
    struct Caso {
        const char *nome;
        Value scelto; // DATI TIPOADEMPIMENTOREGTELEMATICA
        qint64 atteso;
    };
    const Caso casi[] = {
        {"none", Value(), 3},
        {"zero", Value(int64_t(0)), 3},
        {"stale", Value(int64_t(42)), 3},
        {"an existing one", Value(int64_t(1)), 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b;
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        b.adempimento(kUnica, QDate(2022, 1, 20), {{"IDTELEMATICO", "AB12"}});
        b.adempimento(kAnnualitaSuccessiva, QDate(2023, 1, 20));
        b.adempimento(kAnnualitaSuccessiva, QDate(2024, 1, 20));
        b.dati({{"TIPOADEMPIMENTOREGTELEMATICA", c.scelto}});
        auto p = b.apri();
        vaiA(*p, 2); // what the editor shows
        Modello mod(*p);
        mod.m.ScegliAdempimentoDaRegistrare();
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt(), c.atteso);
        EXPECT_EQ(p->ClientDataSetDATI.value("TIPOADEMPIMENTOREGTELEMATICA").toInt(), c.atteso);
        mod.m.ImpostaIdTelematicoPredefinito();
        EXPECT_EQ(campo(*p, "IDTELEMATICO"), c.atteso == 1 ? "AB12" : "00001");
    }
}

TEST_F(ModelloRLITest, ShowingGivesTheDefaultsToTheFulfilmentBeingFiled)
{
    PraticaBuilder b;
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    b.adempimento(kUnica, QDate(2022, 1, 20));
    b.adempimento(kAnnualitaSuccessiva, QDate(2023, 1, 20));
    b.dati({{"TIPOADEMPIMENTOREGTELEMATICA", int64_t(1)}});
    auto p = b.apri(); // the editor shows the last one
    {
        Modello mod(*p);
        mod.m.Mostra();
        EXPECT_EQ(campo(*p, "IDUNICO"), "1");
        EXPECT_EQ(campo(*p, "CODFISRICHREGTELEMATICA"), "1");
        EXPECT_EQ(campo(*p, "IDTELEMATICO"), "00001");
    }
    vaiA(*p, 2);
    EXPECT_EQ(campo(*p, "CODFISRICHREGTELEMATICA"), "") << "the fulfilment not filed is left alone";
    EXPECT_EQ(campo(*p, "IDTELEMATICO"), "");
}

TEST_F(ModelloRLITest, FlatRateOptionOfTheFulfilment)
{
    struct Caso {
        const char *nome;
        int contratto; // new-pratica code: 1 gives L1, 7 S1
        QString tipo;
        const char *locatoriCS;
        const char *cedenti;
        bool atteso;
    };
    // Lessor 1, tenant 2; the shop of 2019 is a C/1 of kind "1" let under S1.
    const Caso casi[] = {
        {"L1, later annuity", 1, kAnnualitaSuccessiva, "", "", true},
        {"L1, first registration", 1, kUnica, "", "", false},
        {"L1, assignment", 1, kCessioneConCorrispettivo, "1·S\t", "1\t", false},
        {"L1, tax adjustment", 1, kConguaglio, "", "", false},
        {"L1, take-over by a tenant", 1, kSubentro, "", "2\t", false},
        {"L1, take-over by a lessor", 1, kSubentro, "", "1\t", true},
        {"L1, take-over without transferors", 1, kSubentro, "", "", true},
        {"2019 shop, assignment, the lessor opts", 7, kCessioneConCorrispettivo, "1·S\t", "", true},
        {"2019 shop, assignment, the lessor does not", 7, kCessioneConCorrispettivo, "1·N\t", "", false},
        {"2019 shop, later annuity, mixed choices", 7, kAnnualitaSuccessiva, "1·S\t3·R\t", "", true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b(c.contratto);
        b.dati({{"DATASTIPULA", QDate(2019, 3, 1)}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}});
        b.immobile({{"CATEGORIA", "C/1"}, {"TIPOLOGIAIMMOBILE", "1"}});
        b.adempimento(c.tipo, QDate(2024, 1, 20),
                      {{"IDLOCATORICS", QString::fromUtf8(c.locatoriCS)},
                       {"IDCEDENTI", c.cedenti},
                       {"OPZIONICEDOLARE", !c.atteso}});
        auto p = b.apri();
        Modello mod(*p);
        mod.m.AggiornaOpzioneCedolare();
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("OPZIONICEDOLARE").toBool(), c.atteso);
        EXPECT_EQ(p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse) << "posted";
        EXPECT_EQ(mod.m.Stato().cedolare, c.atteso) << "the tab follows";
    }
}

TEST_F(ModelloRLITest, FlatRateGrid)
{
    struct Caso {
        const char *nome;
        QString tipo;
        const char *locatoriCS;
        const char *cedentiCessione; // IDCEDENTI of an assignment before the fulfilment; null: none
        QList<RigaCedolare> attese;
    };
    // Lessors in the editor's order: BIANCHI (2, opts), ROSSI (1), VERDI (3).
    const RigaCedolare bianchiSi{"BIANCHI LUCA", true, false, false, "2"};
    const RigaCedolare rossiNa{"ROSSI MARIO", false, false, true, "1"};
    const RigaCedolare verdiNa{"VERDI ADA", false, false, true, "3"};
    const Caso casi[] = {
        {"nothing stored: the lessors' own choices",
         kAnnualitaSuccessiva,
         "",
         nullptr,
         {bianchiSi, rossiNa, verdiNa}},
        {"stored items of a later fulfilment, in their order",
         kAnnualitaSuccessiva,
         "3·R\t1·S\t2·X\t",
         nullptr,
         {{"VERDI ADA", false, true, false, "3"},
          {"ROSSI MARIO", true, false, false, "1"},
          {"BIANCHI LUCA", false, false, false, "2"}}},
        {"a lessor no longer there keeps an empty row",
         kAnnualitaSuccessiva,
         "9·N\t1·S\t2·S\t",
         nullptr,
         {{"", false, false, true, "9"},
          {"ROSSI MARIO", true, false, false, "1"},
          {"BIANCHI LUCA", true, false, false, "2"}}},
        {"another count: rebuilt",
         kAnnualitaSuccessiva,
         "1·R\t2·R\t",
         nullptr,
         {bianchiSi, rossiNa, verdiNa}},
        {"a first registration: rebuilt", kUnica, "3·R\t1·R\t2·R\t", nullptr, {bianchiSi, rossiNa, verdiNa}},
        {"transferors dropped from the lessors", kAnnualitaSuccessiva, "", "1\t3\t", {bianchiSi}},
        {"transferors dropped from the stored items",
         kAnnualitaSuccessiva,
         "3·R\t1·S\t2·N\t",
         "1\t",
         {{"VERDI ADA", false, true, false, "3"}, {"BIANCHI LUCA", false, false, true, "2"}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b;
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"NOME", "MARIO"}});
        b.locatore({{"COGNOME-RAGSOC", "BIANCHI"}, {"NOME", "LUCA"}, {"OPZIONECEDOLARE", true}});
        b.locatore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "ADA"}});
        b.conduttore({{"COGNOME-RAGSOC", "NERI"}});
        b.adempimento(kUnica, QDate(2022, 1, 20));
        if (c.cedentiCessione)
            b.adempimento(kCessioneConCorrispettivo, QDate(2023, 1, 20), {{"IDCEDENTI", c.cedentiCessione}});
        const qint64 id =
            b.adempimento(c.tipo, QDate(2024, 1, 20), {{"IDLOCATORICS", QString::fromUtf8(c.locatoriCS)}});
        auto p = b.apri();
        vaiA(*p, id);
        Modello mod(*p);
        mod.m.CaricaGrigliaCedolare();
        EXPECT_EQ(mod.m.grigliaCedolare(), c.attese);
    }
}

TEST_F(ModelloRLITest, FlatRateBoxesExcludeEachOtherAndAreStoredInOrder)
{
    PraticaBuilder b;
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"OPZIONECEDOLARE", true}});
    b.locatore({{"COGNOME-RAGSOC", "VERDI"}});
    b.locatore({{"COGNOME-RAGSOC", "ZANI"}});
    b.adempimento(kAnnualitaSuccessiva, QDate(2024, 1, 20));
    auto p = b.apri();
    Modello mod(*p);
    ModelloRLI &m = mod.m;
    m.CaricaGrigliaCedolare();
    ASSERT_EQ(m.grigliaCedolare().size(), 3);

    m.ImpostaSceltaCedolare(0, SceltaCedolare::No, true); // NO on a SI row
    EXPECT_EQ(m.grigliaCedolare()[0], (RigaCedolare{"ROSSI ", false, true, false, "1"}));
    m.ImpostaSceltaCedolare(0, SceltaCedolare::No, false); // nothing left: NA
    EXPECT_EQ(m.grigliaCedolare()[0], (RigaCedolare{"ROSSI ", false, false, true, "1"}));
    m.ImpostaSceltaCedolare(0, SceltaCedolare::Na, false); // NA cannot be left alone either
    EXPECT_EQ(m.grigliaCedolare()[0], (RigaCedolare{"ROSSI ", false, false, true, "1"}));

    m.ImpostaSceltaCedolare(0, SceltaCedolare::Si, true);
    m.ImpostaSceltaCedolare(1, SceltaCedolare::No, true);
    m.SalvaGrigliaCedolare();
    EXPECT_EQ(campo(*p, "IDLOCATORICS"), QString::fromUtf8("1·S\t2·R\t3·N\t"));
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse);
}

TEST_F(ModelloRLITest, PropertyKinds)
{
    struct Immobile {
        const char *categoria, *catasto, *tipologia;
    };
    struct Caso {
        const char *nome;
        int contratto; // 1: L1, 9: T1
        std::vector<Immobile> immobili;
        QStringList attese;
    };
    const Caso casi[] = {
        {"C/6 then A/2", 1, {{"C/6", "CF", "0"}, {"A/2", "CF", "0"}}, {"3", "1"}},
        {"A/2 then C/6", 1, {{"A/2", "CF", ""}, {"C/6", "CF", "0"}}, {"1", "2"}},
        {"every appurtenance kind",
         1,
         {{"A/2", "CF", ""}, {"C/2", "CF", ""}, {"C/7", "CF", ""}},
         {"1", "2", "2"}},
        {"a kind set already keeps it and is no main property",
         1,
         {{"A/2", "CF", "3"}, {"C/6", "CF", ""}},
         {"3", "3"}},
        {"T1 by the register", 9, {{"", "CT", "0"}, {"A/2", "CF", ""}, {"C/6", "CF", "2"}}, {"1", "2", "2"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b(c.contratto);
        for (const Immobile &i : c.immobili)
            b.immobile(
                {{"CATEGORIA", i.categoria}, {"CATASTO", i.catasto}, {"TIPOLOGIAIMMOBILE", i.tipologia}});
        b.adempimento(kUnica, QDate(2024, 1, 20));
        auto p = b.apri();
        ASSERT_EQ(CodiceTipologiaRLI(*p), c.contratto == 9 ? "T1" : "L1");
        Modello mod(*p);
        mod.m.AssegnaTipologiaImmobili();
        QStringList tipologie;
        auto immobili = CursoreImmobiliRLI(*p);
        for (immobili->first(); !immobili->eof(); immobili->next())
            tipologie << immobili->value("TIPOLOGIAIMMOBILE").toString();
        EXPECT_EQ(tipologie, c.attese);
    }
}

TEST_F(ModelloRLITest, WhatTheWindowEnablesAndShows)
{
    struct Caso {
        const char *nome;
        QString tipo;
        bool telematico, intermediario, noRich, subentro, trasmissione;
        std::function<bool(const StatoModelloRLI &)> vero;
    };
    using S = const StatoModelloRLI &;
    const Caso casi[] = {
        {"first registration online", kUnica, true, false, false, false, false,
         [](S s) {
             return !s.sezioneAdempimentoSuccessivo && !s.soggettoSubentrato && s.allegatiVisibile &&
                    s.titolo == "Registrazione telematica Modello RLI" && s.idTelematicoVisibile &&
                    s.addebitoIntermediarioVisibile && !s.impegnoVisibile && !s.pdfEditabileVisibile &&
                    s.dataImpegnoEtichettata && s.dataImpegno && s.ok;
         }},
        {"first registration in print", kUnica, false, false, false, false, false,
         [](S s) {
             return !s.allegatiVisibile && s.titolo == "Stampa Modello RLI" && !s.idTelematicoVisibile &&
                    !s.addebitoIntermediarioVisibile && s.impegnoVisibile && s.pdfEditabileVisibile &&
                    !s.dataImpegnoEtichettata && !s.dataImpegno;
         }},
        {"print with the commitment", kAnnualitaSuccessiva, false, false, false, false, true,
         [](S s) { return s.dataImpegno && s.sezioneAdempimentoSuccessivo && s.soggettoSubentrato; }},
        {"later annuity without intermediary", kAnnualitaSuccessiva, true, false, false, false, false,
         [](S s) {
             return !s.allegatiVisibile && !s.richiedenteDiverso && !s.codiceFiscaleIntermediario &&
                    !s.addebitoIntermediario && !s.nomeIntermediario && s.richiedente && s.stampaSoggetti &&
                    !s.comboSubentrato;
         }},
        {"intermediary who requests", kAnnualitaSuccessiva, true, true, false, false, false,
         [](S s) {
             return s.richiedenteDiverso && s.codiceFiscaleIntermediario && s.addebitoIntermediario &&
                    s.nomeIntermediario && !s.richiedente;
         }},
        {"intermediary, another requester", kAnnualitaSuccessiva, true, true, true, false, false,
         [](S s) { return !s.nomeIntermediario && s.richiedente && s.codiceFiscaleIntermediario; }},
        {"a successor", kAnnualitaSuccessiva, true, false, false, true, false,
         [](S s) { return s.comboSubentrato && !s.stampaSoggetti && s.soggettoSubentrato; }},
        {"an assignment", kCessioneSenzaCorrispettivo, true, false, false, false, false,
         [](S s) { return !s.soggettoSubentrato && !s.stampaSoggetti && s.sezioneAdempimentoSuccessivo; }},
        {"a take-over", kSubentro, true, false, false, false, false,
         [](S s) { return !s.soggettoSubentrato && s.stampaSoggetti; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        PraticaBuilder b;
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        b.adempimento(c.tipo, QDate(2024, 1, 20),
                      {{"INTERMEDIARIO", c.intermediario},
                       {"INTERMEDIARIONORICH", c.noRich},
                       {"SUBENTRO", c.subentro},
                       {"TRASMISSIONETELEMATICA", c.trasmissione}});
        auto p = b.apri();
        Modello mod(*p, c.telematico);
        EXPECT_TRUE(c.vero(mod.m.Stato()));
    }
    PraticaBuilder senzaSoggetti;
    senzaSoggetti.adempimento(kUnica, QDate(2024, 1, 20));
    auto p = senzaSoggetti.apri();
    Modello mod(*p);
    EXPECT_FALSE(mod.m.Stato().ok) << "nobody to request the registration";
}

TEST_F(ModelloRLITest, HandlersLiveWhileTheWindowStandsAndTheEditorKeepsItsOwn)
{
    PraticaBuilder b;
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    b.adempimento(kUnica, QDate(2022, 1, 20));
    b.adempimento(kAnnualitaSuccessiva, QDate(2023, 1, 20));
    auto p = b.apri();
    ClientDataSet &c = p->ClientDataSetCRONOLOGIA;
    int regolaEditore = 0, layoutEditore = 0;
    p->RegistraRegola(c, "SUBENTRO", [&] { ++regolaEditore; });
    c.afterScroll.attach([&](ClientDataSet &) { ++layoutEditore; });

    int stati = 0;
    auto m = std::make_unique<Modello>(*p);
    m->m.statoCambiato = [&] { ++stati; };
    m->m.Mostra();
    EXPECT_EQ(layoutEditore, 0) << "the window's own moves";
    EXPECT_TRUE(c.afterScroll.attached()) << "attached while the window stands";

    const int prima = stati;
    c.edit();
    c.setValue("SUBENTRO", true);
    EXPECT_EQ(regolaEditore, 1);
    EXPECT_GT(stati, prima);
    c.post();

    // Choosing another fulfilment moves the editor's records without its layout.
    p->ClientDataSetDATI.edit();
    p->ClientDataSetDATI.setValue("TIPOADEMPIMENTOREGTELEMATICA", int64_t(1));
    EXPECT_EQ(campo(*p, "IDUNICO"), "1");
    EXPECT_EQ(layoutEditore, 0);

    m->m.Chiudi();
    const int chiusi = stati;
    c.edit();
    c.setValue("SUBENTRO", false);
    EXPECT_EQ(regolaEditore, 2) << "the editor's rule is back alone";
    EXPECT_EQ(stati, chiusi);
    p->ClientDataSetDATI.setValue("TIPOADEMPIMENTOREGTELEMATICA", int64_t(2));
    EXPECT_EQ(campo(*p, "IDUNICO"), "1") << "no handler on the general data any more";
    c.post();
    c.last();
    EXPECT_EQ(layoutEditore, 1);
}

TEST_F(ModelloRLITest, AFrozenPraticaStillShowsItsFulfilmentsToTheWindow)
{
    PraticaBuilder b;
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    b.adempimento(kUnica, QDate(2022, 1, 20));
    auto p = b.apri();
    Congelamento gelo(*p);
    ASSERT_TRUE(p->ClientDataSetCRONOLOGIA.controlsDisabled());
    {
        Modello mod(*p);
        EXPECT_FALSE(p->ClientDataSetCRONOLOGIA.controlsDisabled());
        EXPECT_TRUE(p->ClientDataSetSOGGETTI.controlsDisabled()) << "the rest stays frozen";
    }
    EXPECT_TRUE(p->ClientDataSetCRONOLOGIA.controlsDisabled()) << "frozen again once the window is gone";
}

TEST_F(ModelloRLITest, SwitchingFulfilmentKeepsEachOnesFlatRateChoices)
{
    PraticaBuilder b;
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
    b.locatore({{"COGNOME-RAGSOC", "VERDI"}});
    b.adempimento(kAnnualitaSuccessiva, QDate(2023, 1, 20),
                  {{"IDLOCATORICS", QString::fromUtf8("1·R\t2·R\t")}});
    b.adempimento(kAnnualitaSuccessiva, QDate(2024, 1, 20),
                  {{"IDLOCATORICS", QString::fromUtf8("1·S\t2·N\t")}});
    b.dati({{"TIPOADEMPIMENTOREGTELEMATICA", int64_t(2)}});
    auto p = b.apri();
    Modello mod(*p);
    ModelloRLI &m = mod.m;
    m.Mostra();
    m.ImpostaSceltaCedolare(1, SceltaCedolare::Si, true);
    p->ClientDataSetDATI.edit();
    p->ClientDataSetDATI.setValue("TIPOADEMPIMENTOREGTELEMATICA", int64_t(1));
    ASSERT_EQ(campo(*p, "IDUNICO"), "1");
    EXPECT_EQ(m.grigliaCedolare()[0].no, true) << "the grid of the fulfilment chosen";
    EXPECT_EQ(campo(*p, "IDLOCATORICS"), QString::fromUtf8("1·R\t2·R\t"));
    vaiA(*p, 2);
    EXPECT_EQ(campo(*p, "IDLOCATORICS"), QString::fromUtf8("1·S\t2·S\t")) << "the change stayed with its own";
}

TEST(ModelloRLIChiusura, CloseRulePerOutcome)
{
    struct Caso {
        const char *nome;
        bool telematico;
        ArrestoRLI arresto;
        EsitoFiling esito;
        bool chiude;
    };
    const Caso casi[] = {
        {"print, written", false, ArrestoRLI::Nessuno, EsitoFiling::Concluso, true},
        {"print, stopped at the check", false, ArrestoRLI::Verifica, EsitoFiling::Fallito, true},
        {"print, too large", false, ArrestoRLI::Dimensioni, EsitoFiling::Fallito, true},
        {"online, sent or stopped by an answer", true, ArrestoRLI::Nessuno, EsitoFiling::Concluso, true},
        {"online, the control or a later step failed", true, ArrestoRLI::Nessuno, EsitoFiling::Fallito,
         false},
        {"online, nobody can tell", true, ArrestoRLI::Nessuno, EsitoFiling::Sconosciuto, true},
        {"online, stopped at the check", true, ArrestoRLI::Verifica, EsitoFiling::Fallito, false},
        {"online, too large", true, ArrestoRLI::Dimensioni, EsitoFiling::Fallito, false},
        {"online, not written", true, ArrestoRLI::Scrittura, EsitoFiling::Fallito, false},
    };
    for (const Caso &c : casi) {
        RisultatoFileRLI r;
        r.arresto = c.arresto;
        r.esito = c.esito;
        EXPECT_EQ(ChiudeModelloRLI(c.telematico, r), c.chiude) << c.nome;
    }
}
