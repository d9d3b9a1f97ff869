// The sections of the RLI file element by element: header, general data, frontispiece, the
// amounts, the registration and the later fulfilments, with the derived values behind them.
#include "aiutirli.h"

#include "platform/settings.h"
#include "store/tipiadempimento.h"
#include "telematic/produttoresoftware.h"
#include "telematic/valorirli.h"

using namespace qv;
using namespace qvtest;

namespace
{

// The single-payment fulfilment of a first registration. OfficeAndPayment also compares a case's
// kind with it to decide whether the competent office is expected, so the wording has to match the
// literals used in the tables.
const QString kUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");

// Runs the yearly rent calculation alone, without building a document: prepara fills a practice of
// the given contract kind, the practice is opened, and the result is returned as the text of an
// amount, such as 6000,00.
QString canone(int codiceNuovaPratica, const Prepara &prepara)
{
    PraticaBuilder b(codiceNuovaPratica);
    prepara(b);
    auto p = b.apri();
    // The context is bound to a fulfilment through the IDUNICO of the row on which the CRONOLOGIA
    // data set stands. Each YearlyRent case adds a single fulfilment, which leaves no doubt about
    // the row meant.
    ContestoRLI c(*p, p->ClientDataSetCRONOLOGIA.value("IDUNICO").toInt(), ModoRLI::Stampa, 0,
                  QDate(2024, 1, 1));
    return ImportoRLI(CanoneAnnuoRLI(c));
}

// These prefixes end in a slash so that a child's name can be appended directly. To address the
// group itself, write its name without the slash, as in kF + "loc:Richiedente".
const QString kF = QStringLiteral("loc:Documento/loc:Frontespizio/");
const QString kR = kF + QStringLiteral("loc:Richiedente/");
const QString kA = kF + QStringLiteral("loc:AdempSucc/");

} // namespace

// Later fulfilments start from CANONEADEMPIMENTO: 450 a month gives 450 × 12 = 5400. A
// prorogation's whole-term rent is spread over the new period, so 12000 from the end of 2023 to
// the end of 2025 gives 6000 a year. A renegotiation instead takes CANONEPRECEDENTE, 400 × 12 =
// 4800, although the new rent is set too.
TEST(SezioniRLI, YearlyRent)
{
    struct Caso {
        const char *nome;
        // The contract kind handed to PraticaBuilder; it changes the calculation. A monthly rent
        // of 100 stays 100 for kind 9, whereas kind 14 adds up the whole term: 24 months give
        // 2400. For kind 15 a yearly 1000 over three years gives 3000, and for kind 14 six months
        // of a yearly 1000 still count as a full 1000.
        int contratto;
        // Fields of the contract itself. With RLICASIPARTICOLARI at 1 or 3, an amount in
        // CANONEANNUALITA1 replaces the calculated rent: 5400 is expected where 500 × 12 would
        // give 6000.
        Campi dati;
        const char *tipo; // the fulfilment kind
        // Fields of the fulfilment. CANONEANNUALITA1 can stand here as well; when a variable rent
        // comes without it, the calculation falls back on the fulfilment's own rent, 450 × 12 =
        // 5400.
        Campi adempimento;
        // Compared as text: a comma before two decimals and no thousands separator.
        const char *atteso;
    };
    // A common start, so that ALGIORNO alone sets the length: 31/12/2023 makes 48 months and
    // 31/08/2020 makes eight.
    const QDate d0(2020, 1, 1);
    // A monthly rent is multiplied by the months of the term up to twelve: 500 over four years
    // gives 6000, over eight months 4000. A whole-term rent is brought back to a year: 24000 over
    // 48 months gives 6000. The rounding must come once, at the end: 10000 × 12 / 36 is 3333,33,
    // whereas rounding the month first to 277,78 would give 3333,36.
    const Caso casi[] = {
        {"monthly over four years",
         1,
         {{"TIPOCANONE", "MENSILE"},
          {"CANONE", euro(500)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2023, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "6000,00"},
        {"monthly over eight months",
         3,
         {{"TIPOCANONE", "MENSILE"},
          {"CANONE", euro(500)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2020, 8, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "4000,00"},
        {"whole term over 48 months",
         1,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"},
          {"CANONE", euro(24000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2023, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "6000,00"},
        {"whole term over 12 months",
         1,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"},
          {"CANONE", euro(24000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2020, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "24000,00"},
        {"whole term over 36 months, one rounding",
         1,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"},
          {"CANONE", euro(10000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2022, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "3333,33"},
        {"yearly",
         7,
         {{"TIPOCANONE", "ANNUALE"}, {"CANONE", euro(9000)}},
         "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
         {},
         "9000,00"},
        {"variable monthly rent: the first year's",
         1,
         {{"TIPOCANONE", "MENSILE"},
          {"CANONE", euro(500)},
          {"RLICASIPARTICOLARI", "1"},
          {"CANONEANNUALITA1", euro(5400)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2023, 12, 31)}},
         "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)",
         {},
         "5400,00"},
        {"variable whole-term rent, case 3",
         7,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"},
          {"CANONE", euro(30000)},
          {"RLICASIPARTICOLARI", "3"},
          {"CANONEANNUALITA1", euro(7000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2023, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "7000,00"},
        {"rural land lease: the rent as it stands",
         9,
         {{"TIPOCANONE", "MENSILE"},
          {"CANONE", euro(100)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2025, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "100,00"},
        {"land lease, monthly: every month",
         14,
         {{"TIPOCANONE", "MENSILE"},
          {"CANONE", euro(100)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2021, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "2400,00"},
        {"land lease, yearly: every year",
         15,
         {{"TIPOCANONE", "ANNUALE"},
          {"CANONE", euro(1000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2022, 12, 31)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "3000,00"},
        {"land lease, yearly, under a year",
         14,
         {{"TIPOCANONE", "ANNUALE"},
          {"CANONE", euro(1000)},
          {"DALGIORNO", d0},
          {"ALGIORNO", QDate(2020, 6, 30)}},
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         "1000,00"},
        // Later fulfilments read the fulfilment's own rent.
        {"later year, monthly",
         1,
         {{"TIPOCANONE", "MENSILE"}},
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"CANONEADEMPIMENTO", euro(450)}},
         "5400,00"},
        {"later year, yearly",
         7,
         {{"TIPOCANONE", "ANNUALE"}},
         "PROROGA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"CANONEADEMPIMENTO", euro(9100)}},
         "9100,00"},
        {"prorogation, whole term over two years",
         1,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"}},
         "PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
         {{"CANONEADEMPIMENTO", euro(12000)},
          {"ALGIORNOPERIODOPREC", QDate(2023, 12, 31)},
          {"DATAFINEPROROGA", QDate(2025, 12, 31)}},
         "6000,00"},
        {"prorogation, whole term over a year",
         1,
         {{"TIPOCANONE", "INTERA DURATA DEL CONTRATTO"}},
         "PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
         {{"CANONEADEMPIMENTO", euro(12000)},
          {"ALGIORNOPERIODOPREC", QDate(2023, 12, 31)},
          {"DATAFINEPROROGA", QDate(2024, 12, 31)}},
         "12000,00"},
        {"later year of a land lease: the taxable amount",
         14,
         {{"TIPOCANONE", "ANNUALE"}},
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"CANONEADEMPIMENTO", euro(1000)}, {"IMPONIBILE", euro(1250)}},
         "1250,00"},
        {"later year of a variable rent",
         1,
         {{"TIPOCANONE", "MENSILE"}, {"RLICASIPARTICOLARI", "1"}},
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"CANONEADEMPIMENTO", euro(450)}, {"CANONEANNUALITA1", euro(5000)}},
         "5000,00"},
        {"variable rent without the year's amount",
         1,
         {{"TIPOCANONE", "MENSILE"}, {"RLICASIPARTICOLARI", "1"}},
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"CANONEADEMPIMENTO", euro(450)}},
         "5400,00"},
        {"renegotiation: the previous rent",
         1,
         {{"TIPOCANONE", "MENSILE"}},
         "RINEGOZIAZIONE DEL CANONE",
         {{"CANONEPRECEDENTE", euro(400)}, {"CANONEADEMPIMENTO", euro(450)}},
         "4800,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(canone(c.contratto,
                         [&](PraticaBuilder &b) {
                             b.dati(c.dati);
                             // The kinds are char literals with accented letters, as in ANNUALITÀ,
                             // so they are decoded as UTF-8 before they reach the builder.
                             b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
                         }),
                  c.atteso);
    }
}

// In these cases the written count equals the subject modules plus the larger of the property and
// relation modules, with 1 as the least. The first case has two subject modules, one property
// module and two relation modules, hence 2 + 2 = 4; nine properties need three modules, hence 1 +
// 3 = 4.
TEST(SezioniRLI, ModuleCounts)
{
    struct Caso {
        const char *nome;
        // Properties go four to a module: four fit in one, five or six need two, and nine need
        // three.
        int locatori, conduttori, subconduttori, immobili;
        const char *tipo;
        // An entry of IDLOCATORICS joins a lessor's number and a choice with a middle dot and ends
        // with a tab: S opts for the flat-rate tax and R does not. "1·S\t2·R\t" therefore
        // describes two lessors who chose differently.
        Campi dati, adempimento;
        // Modules that a fulfilment does not need count as 0 even though the practice has parties
        // and properties: a termination where both lessors opt expects 0 and 0, and a later year
        // without flat-rate tax or cadastral notice drops the property modules.
        int soggetti, perImmobili;
        // The count as written in the file. It is not simply soggetti plus perImmobili, because
        // the relation modules can raise it and because 0 and 0 still give 1.
        const char *scritto;
    };
    const Caso casi[] = {
        // 3 lessors sharing 4 properties: 12 relations, two relation modules.
        {"first registration", 3, 5, 0, 4, "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", {}, {}, 2, 1, "4"},
        {"nine properties", 1, 1, 0, 9, "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", {}, {}, 1, 3, "4"},
        {"five tenants, two lessors, six properties",
         2,
         5,
         0,
         6,
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {},
         {},
         2,
         2,
         "4"},
        {"sublease: sublessors and subtenants only",
         6,
         1,
         2,
         1,
         "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)",
         {{"RLICASIPARTICOLARI", "2"}},
         {},
         1,
         1,
         "2"},
        {"termination, everyone opting",
         2,
         1,
         0,
         2,
         "RISOLUZIONE DEL CONTRATTO",
         {},
         {{"IDLOCATORICS", "1·S\t2·S\t"}},
         0,
         0,
         "1"},
        {"termination, some opting",
         2,
         1,
         0,
         2,
         "RISOLUZIONE DEL CONTRATTO",
         {},
         {{"IDLOCATORICS", "1·S\t2·R\t"}},
         1,
         1,
         "2"},
        {"termination with a take-over",
         1,
         1,
         0,
         1,
         "RISOLUZIONE DEL CONTRATTO",
         {},
         {{"SUBENTRO", true}},
         1,
         0,
         "1"},
        {"later year under the flat-rate tax",
         1,
         1,
         0,
         5,
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {},
         {{"OPZIONICEDOLARE", true}},
         1,
         2,
         "3"},
        {"later year, no flat-rate condition",
         1,
         1,
         0,
         5,
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {},
         {},
         1,
         0,
         "1"},
        {"later year with the cadastral notice",
         1,
         1,
         0,
         5,
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {},
         {{"IDLOCATORICS", "1·R\t"}, {"CDC", true}},
         0,
         2,
         "2"},
        {"assignment", 1, 5, 0, 1, "CESSIONE DEL CONTRATTO CON CORRISPETTIVO", {}, {}, 2, 0, "2"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            b.dati(c.dati);
            // Lessors are added before the other parties, in keeping with the strings in
            // IDLOCATORICS, which refer to them as 1 and 2.
            for (int i = 0; i < c.locatori; ++i)
                b.locatore({{"COGNOME-RAGSOC", QStringLiteral("L%1").arg(i)}});
            for (int i = 0; i < c.conduttori; ++i)
                b.conduttore({{"COGNOME-RAGSOC", QStringLiteral("C%1").arg(i)}});
            // Role 3 makes a party a subtenant. In the sublease case the six lessors add nothing
            // to the count, so the subjects still fit in one module.
            for (int i = 0; i < c.subconduttori; ++i)
                b.soggetto(3, {{"COGNOME-RAGSOC", QStringLiteral("S%1").arg(i)}});
            for (int i = 0; i < c.immobili; ++i)
                b.immobile({});
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
        });
        EXPECT_EQ(d.moduliSoggetti, c.soggetti);
        EXPECT_EQ(d.moduliImmobili, c.perImmobili);
        EXPECT_EQ(d.testo(kF + "loc:NumeroModuliCompilati"), c.scritto);
    }

    // The relations step rewrites the count of a built document.
    DocumentoRLI d = documento(1, [](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 1)); });
    // Changes the document in place, which is why this one is not const; the element already
    // exists and its text is replaced.
    ImpostaNumeroModuliCompilati(d.fornitura, 5);
    EXPECT_EQ(d.testo(kF + "loc:NumeroModuliCompilati"), "5");
    // A count of 0 is raised to 1, the same minimum that the cases with no modules expect.
    ImpostaNumeroModuliCompilati(d.fornitura, 0);
    EXPECT_EQ(d.testo(kF + "loc:NumeroModuliCompilati"), "1");
}

// Who supplies the file and who asks for the registration.
TEST(SezioniRLI, SupplierAndRequester)
{
    // The supplier in the heading and the requester in the frontispiece are checked side by side,
    // because an intermediary may fill both places or just the first.
    struct Caso {
        const char *nome;
        const char *tipo;
        Campi richiedente; // the requesting party's fields
        Campi adempimento;
        // The supplier kind is "1" when the requester files in person and "10" when an
        // intermediary does. With INTERMEDIARIONORICH the intermediary stays the supplier, but the
        // requester's tax code is the party's.
        const char *fornitore, *cfFornitore, *cfRichiedente;
        // The first entry selects the form of name to check: PF is followed by surname and first
        // name, SDPF by the denomination alone.
        QStringList nome_; // loc:PersoneFisiche cognome, nome or loc:SoggettiDiversiDaPF denominazione
        // "1" is the plain requester, "2" an intermediary requesting a first registration and "3"
        // a take-over. For a later fulfilment an intermediary gets "1" again.
        const char *tipologia;
    };
    const char *unica = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";
    const char *annualita = "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)";
    // The surname carries a typographic apostrophe on purpose: the file must hold a plain one and
    // capitals, so Dell’Orto becomes DELL'ORTO.
    const Campi persona = {
        {"COGNOME-RAGSOC", "Dell’Orto"}, {"NOME", "Giulia"}, {"CODFIS", "DLLGLI85E45F205Q"}};
    const Campi intermediario = {{"INTERMEDIARIO", true},
                                 {"INTERMEDIARIOCODFIS", "NRICRL70A41F205Y"},
                                 {"INTERMEDIARIOCOGNOME", "Neri"},
                                 {"INTERMEDIARIONOME", "Carla"}};
    // Appends b's fields after those of a. Where both name the same field, the case relies on the
    // later value taking effect, as when an emptied INTERMEDIARIOCODFIS follows the original one.
    // The first list is taken by value, so the shared constants stay as they are.
    auto con = [](Campi a, const Campi &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // An intermediary's form of name follows from the tax code: the eleven-digit 09876543210 gives
    // a denomination, while a personal code or an empty one gives surname and name. For a party
    // the field NATURA decides, and leaving it out differs from emptying it: persona omits it and
    // is written as a person, whereas an empty NATURA is written with a denomination.
    const Caso casi[] = {
        {"the requester itself",
         unica,
         persona,
         {},
         "1",
         "DLLGLI85E45F205Q",
         "DLLGLI85E45F205Q",
         {"PF", "DELL'ORTO", "GIULIA"},
         "1"},
        {"a person as intermediary",
         unica,
         persona,
         intermediario,
         "10",
         "NRICRL70A41F205Y",
         "NRICRL70A41F205Y",
         {"PF", "NERI", "CARLA"},
         "2"},
        {"a company as intermediary",
         unica,
         persona,
         con(intermediario,
             {{"INTERMEDIARIOCODFIS", "09876543210"}, {"INTERMEDIARIOCOGNOME", "Studio Neri S.r.l."}}),
         "10",
         "09876543210",
         "09876543210",
         {"SDPF", "STUDIO NERI S.R.L."},
         "2"},
        {"an intermediary without tax code counts as a person",
         unica,
         persona,
         con(intermediario, {{"INTERMEDIARIOCODFIS", ""}}),
         "10",
         "",
         "",
         {"PF", "NERI", "CARLA"},
         "2"},
        {"an intermediary filing for the requester",
         unica,
         persona,
         con(intermediario, {{"INTERMEDIARIONORICH", true}}),
         "10",
         "NRICRL70A41F205Y",
         "DLLGLI85E45F205Q",
         {"PF", "DELL'ORTO", "GIULIA"},
         "1"},
        {"a company requester",
         unica,
         {{"NATURA", "PERSONA GIURIDICA"},
          {"COGNOME-RAGSOC", "Immobiliare Sole S.p.A."},
          {"CODFIS", "01234567890"}},
         {},
         "1",
         "01234567890",
         "01234567890",
         {"SDPF", "IMMOBILIARE SOLE S.P.A."},
         "1"},
        {"a requester without nature",
         unica,
         {{"NATURA", ""}, {"COGNOME-RAGSOC", "Ente"}, {"CODFIS", "80012345678"}},
         {},
         "1",
         "80012345678",
         "80012345678",
         {"SDPF", "ENTE"},
         "1"},
        {"names cut to 24, 20 and 60 bytes",
         unica,
         {{"COGNOME-RAGSOC", "Abcdefghijklmnopqrstuvwxyz"},
          {"NOME", "Abcdefghijklmnopqrstuvwxyz"},
          {"CODFIS", "XXXYYY80A01H501Z"}},
         {},
         "1",
         "XXXYYY80A01H501Z",
         "XXXYYY80A01H501Z",
         {"PF", "ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRST"},
         "1"},
        {"a take-over",
         annualita,
         persona,
         {{"SUBENTRO", true}},
         "1",
         "DLLGLI85E45F205Q",
         "DLLGLI85E45F205Q",
         {"PF", "DELL'ORTO", "GIULIA"},
         "3"},
        {"a later fulfilment by an intermediary",
         annualita,
         persona,
         intermediario,
         "10",
         "NRICRL70A41F205Y",
         "NRICRL70A41F205Y",
         {"PF", "NERI", "CARLA"},
         "1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // This party comes first and has no tax code, so taking the first party, or one with
            // an empty code, as the requester would make the cases fail.
            b.locatore({{"COGNOME-RAGSOC", "Altro"}, {"CODFIS", ""}});
            // CODFISRICHREGTELEMATICA holds the party's id as text, not a tax code, despite its
            // name. The party must therefore be added before the fulfilment that refers to it.
            const qint64 id = b.soggetto(2, c.richiedente);
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10),
                          con(c.adempimento, {{"CODFISRICHREGTELEMATICA", QString::number(id)}}));
        });
        EXPECT_EQ(d.testo("loc:Intestazione/loc:TipoFornitore"), c.fornitore);
        EXPECT_EQ(d.testo("loc:Intestazione/loc:CodiceFiscaleFornitore"), c.cfFornitore);
        EXPECT_EQ(d.testo(kR + "loc:CodiceFiscale"), c.cfRichiedente);
        // Besides the values, each branch checks that the other form of name is absent, since a
        // requester is written under one of the two groups.
        if (c.nome_[0] == "PF") {
            EXPECT_EQ(d.testo(kR + "loc:PersoneFisiche/loc:Cognome"), c.nome_[1]);
            EXPECT_EQ(d.testo(kR + "loc:PersoneFisiche/loc:Nome"), c.nome_[2]);
            EXPECT_FALSE(d.presente(kR + "loc:SoggettiDiversiDaPF"));
        } else {
            EXPECT_EQ(d.testo(kR + "loc:SoggettiDiversiDaPF/loc:Denominazione"), c.nome_[1]);
            EXPECT_FALSE(d.presente(kR + "loc:PersoneFisiche"));
        }
        EXPECT_EQ(d.testo(kR + "loc:TipologiaRichiedente"), c.tipologia);
        EXPECT_EQ(d.testo(kR + "loc:Firma"), "1");
    }
}

TEST(SezioniRLI, RequesterWhoIsNoParty)
{
    // A stored id that names nobody leaves the tax code empty and writes no name; another party
    // without a tax code is not taken for the requester.
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.locatore({{"COGNOME-RAGSOC", "Senza codice"}});
        // No party was given the id 42; the one lessor present has a name but no tax code.
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"CODFISRICHREGTELEMATICA", "42"}});
    });
    // An empty string means that the element is there without a value; a missing element reads as
    // "(assente)". The supplier's tax code must thus be written even when it is unknown.
    EXPECT_EQ(d.testo("loc:Intestazione/loc:CodiceFiscaleFornitore"), "");
    EXPECT_EQ(d.testo(kR + "loc:CodiceFiscale"), "");
    EXPECT_EQ(d.figli(kF + "loc:Richiedente"),
              QStringList({"loc:CodiceFiscale", "loc:Firma", "loc:TipologiaRichiedente"}));
    // The unknown requester is also reported, under the registration category, instead of being
    // dropped silently.
    EXPECT_TRUE(d.mancanti.categorie.contains(kMancantiRegistrazione));

    // A requester without a tax code is still named.
    const DocumentoRLI e = documento(1, [](PraticaBuilder &b) {
        b.locatore({{"COGNOME-RAGSOC", "Primo"}});
        // Both lessors lack a tax code, so a search by code would stop at Primo. Finding SECONDO
        // shows that the stored id is what selects the party.
        const qint64 id = b.locatore({{"COGNOME-RAGSOC", "Secondo"}});
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"CODFISRICHREGTELEMATICA", QString::number(id)}});
    });
    EXPECT_EQ(e.testo(kR + "loc:PersoneFisiche/loc:Cognome"), "SECONDO");
}

TEST(SezioniRLI, RepresentativeAndContractId)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        // Spaces are taken out of the contract's identifier, so "AB 12 CD" becomes AB12CD. The
        // surname is put in capitals and cut after 24 characters, which ends it at FERRA; the
        // first name has 19 characters and stays whole.
        b.adempimento(kUnica, QDate(2024, 1, 10),
                      {{"IDTELEMATICO", "AB 12 CD"},
                       {"RAPPLEGALECOGNOME", "Dell’Acqua Bianchi Ferraris"},
                       {"RAPPLEGALENOME", "Maria Vittoria Anna"},
                       {"RAPPLEGALECODFIS", "dllmvt70a41f205y"},
                       {"RAPPLEGALETIPO", "13"}});
    });
    EXPECT_EQ(d.testo(kF + "loc:IDContratto"), "AB12CD");
    // figli returns the children in the order of the file, so this comparison fixes their sequence
    // as well as their presence.
    EXPECT_EQ(d.figli(kR + "loc:Rappresentante"),
              QStringList({"loc:CodiceFiscaleRappresentante", "loc:CognomeRappresentante",
                           "loc:NomeRappresentante", "loc:CodiceCarica"}));
    EXPECT_EQ(d.testo(kR + "loc:Rappresentante/loc:CodiceFiscaleRappresentante"), "DLLMVT70A41F205Y");
    EXPECT_EQ(d.testo(kR + "loc:Rappresentante/loc:CognomeRappresentante"), "DELL'ACQUA BIANCHI FERRA");
    EXPECT_EQ(d.testo(kR + "loc:Rappresentante/loc:NomeRappresentante"), "MARIA VITTORIA ANNA");
    EXPECT_EQ(d.testo(kR + "loc:Rappresentante/loc:CodiceCarica"), "13");

    const DocumentoRLI senza = documento(1, [](PraticaBuilder &b) {
        // A surname made of blanks counts as none, and the group is then left out even though a
        // first name is given.
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"RAPPLEGALECOGNOME", "  "}, {"RAPPLEGALENOME", "Maria"}});
    });
    EXPECT_FALSE(senza.presente(kR + "loc:Rappresentante"));
}

// The payment group depends on whether something is due, not on the IBAN: an account alone writes
// no group, while a single cent of interest is enough to need one.
TEST(SezioniRLI, OfficeAndPayment)
{
    struct Caso {
        const char *nome;
        const char *tipo;
        Campi adempimento;
        bool versamento;
        // The account holder is the intermediary when ADDEBITOCCINTERMEDIARIO is set along with
        // INTERMEDIARIO; without that flag the requester's code is expected, even if an
        // intermediary files.
        const char *iban, *titolare, *totale;
    };
    const char *unica = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";
    // The total adds up tax, stamp duties, penalties and interest: 240 + 32 gives 272,00, and the
    // last case gives 67 + 16 + 1 + 1 + 0,50 + 0,25 + 0,25 = 86,00. The IBAN is put in capitals
    // but keeps its inner space.
    const Caso casi[] = {
        {"nothing due", unica, {{"IBAN", "IT60X0542811101000000123456"}}, false, "", "", "0,00"},
        {"the requester's account",
         unica,
         {{"IBAN", "it60 x054"}, {"IMPORTOTRIBUTO1", euro(240)}, {"IMPOSTABOLLO", euro(32)}},
         true,
         "IT60 X054",
         "RSSMRA70A01H501S",
         "272,00"},
        {"the intermediary's account",
         unica,
         {{"IBAN", "IT1"},
          {"IMPOSTABOLLOALLEGATI", euro(16)},
          {"INTERMEDIARIO", true},
          {"ADDEBITOCCINTERMEDIARIO", true},
          {"INTERMEDIARIOCODFIS", "09876543210"}},
         true,
         "IT1",
         "09876543210",
         "16,00"},
        {"an intermediary paying from the requester's account",
         unica,
         {{"IBAN", "IT1"},
          {"RAVVOPEINTERESSIBOLLO", euro(0.01)},
          {"INTERMEDIARIO", true},
          {"INTERMEDIARIOCODFIS", "09876543210"}},
         true,
         "IT1",
         "RSSMRA70A01H501S",
         "0,01"},
        {"a later fulfilment with every amount",
         "RISOLUZIONE DEL CONTRATTO",
         {{"IBAN", "IT1"},
          {"IMPORTOTRIBUTO1", euro(67)},
          {"IMPOSTABOLLO", euro(16)},
          {"IMPOSTABOLLOALLEGATI", euro(1)},
          {"RAVVOPESANZIONI", euro(1)},
          {"RAVVOPEINTERESSI", euro(0.5)},
          {"RAVVOPESANZIONIBOLLO", euro(0.25)},
          {"RAVVOPEINTERESSIBOLLO", euro(0.25)}},
         true,
         "IT1",
         "RSSMRA70A01H501S",
         "86,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // Stored in small letters to check that the office code reaches the file as TK5.
            b.dati({{"CODICEUFFICIO", "tk5"}});
            const qint64 id = b.locatore({{"CODFIS", "RSSMRA70A01H501S"}});
            // The table is const, so the case's fields are copied before the id of the lessor just
            // created is added to them.
            Campi a = c.adempimento;
            a.emplace_back("CODFISRICHREGTELEMATICA", QString::number(id));
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), a);
        });
        // The competent office belongs to a first registration; for the termination in the table
        // the element must be missing.
        const bool prima = QString::fromUtf8(c.tipo) == kUnica;
        EXPECT_EQ(d.testo("loc:DatiGenerali/loc:UfficioCompetente/loc:UfficioTerritoriale"),
                  prima ? "TK5" : "(assente)");
        EXPECT_EQ(d.presente("loc:DatiGenerali/loc:Versamento"), c.versamento);
        if (c.versamento) {
            EXPECT_EQ(d.testo("loc:DatiGenerali/loc:Versamento/reg:IBAN"), c.iban);
            EXPECT_EQ(d.testo("loc:DatiGenerali/loc:Versamento/reg:CodiceFiscaleTitolareCC"), c.titolare);
        }
        // Unlike the payment group, the total is written even when nothing is due, as 0,00, and it
        // closes the general data.
        EXPECT_EQ(d.testo("loc:DatiGenerali/loc:ImportoDaVersare"), c.totale);
        EXPECT_EQ(d.figli("loc:DatiGenerali").last(), "loc:ImportoDaVersare");
    }
}

// The three groups follow different rules. Taxes list just the amounts that are not zero, so 67 of
// registration tax brings no stamp duty line. Penalties and interest write both lines as soon as
// one has a value: 10 of penalties also gives a stamp duty line of 0,00.
TEST(SezioniRLI, Amounts)
{
    struct Caso {
        const char *nome;
        Campi adempimento;
        QStringList attesi; // path below loc:Importi = value, in the order of the file
    };
    // The duty on the contract and the duty on its annexes are merged into one line, 32 + 16 =
    // 48,00. A tax of -5 leaves no trace, exactly like a tax of 0.
    const Caso casi[] = {
        {"nothing", {{"IMPORTOTRIBUTO1", euro(0)}}, {}},
        {"penalties only",
         {{"RAVVOPESANZIONI", euro(10)}},
         {"loc:Sanzioni/loc:ImpostaDiRegistro=10,00", "loc:Sanzioni/loc:ImpostaDiBollo=0,00"}},
        {"registration tax only",
         {{"IMPORTOTRIBUTO1", euro(67)}},
         {"loc:Imposte/loc:ImpostaDiRegistro=67,00"}},
        {"stamp duties added",
         {{"IMPOSTABOLLO", euro(32)}, {"IMPOSTABOLLOALLEGATI", euro(16)}},
         {"loc:Imposte/loc:ImpostaDiBollo=48,00"}},
        {"interest on the stamp duty",
         {{"RAVVOPEINTERESSIBOLLO", euro(0.07)}},
         {"loc:Interessi/loc:ImpostaDiRegistro=0,00", "loc:Interessi/loc:ImpostaDiBollo=0,07"}},
        {"everything",
         {{"IMPORTOTRIBUTO1", euro(1234.56)},
          {"IMPOSTABOLLO", euro(16)},
          {"RAVVOPESANZIONI", euro(1.5)},
          {"RAVVOPESANZIONIBOLLO", euro(0.2)},
          {"RAVVOPEINTERESSI", euro(0.3)},
          {"RAVVOPEINTERESSIBOLLO", euro(0.04)}},
         {"loc:Imposte/loc:ImpostaDiRegistro=1234,56", "loc:Imposte/loc:ImpostaDiBollo=16,00",
          "loc:Sanzioni/loc:ImpostaDiRegistro=1,50", "loc:Sanzioni/loc:ImpostaDiBollo=0,20",
          "loc:Interessi/loc:ImpostaDiRegistro=0,30", "loc:Interessi/loc:ImpostaDiBollo=0,04"}},
        {"negative amounts count as none", {{"IMPORTOTRIBUTO1", euro(-5)}}, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(
            1, [&](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 10), c.adempimento); });
        const QString importi = kF + "loc:Importi";
        // With no amounts the whole group must be absent; an empty group would pass the list
        // comparison below, which is why its presence is checked separately.
        EXPECT_EQ(d.presente(importi), !c.attesi.isEmpty());
        QStringList scritti;
        // For a missing group the pointer is null and the list stays empty, matching a case that
        // expects no lines.
        if (const NodoXml *n = d.nodo(importi))
            for (const auto &gruppo : n->figli())
                for (const auto &voce : gruppo->figli())
                    scritti << gruppo->nome + "/" + voce->nome + "=" + voce->testo;
        EXPECT_EQ(scritti, c.attesi);
    }
}

// loc:AdempSucc holds what each kind of later fulfilment needs.
TEST(SezioniRLI, LaterFulfilmentByCode)
{
    // A fulfilment's kind is translated into the code in loc:TipologiaAdempimento, and that code
    // governs which other children may follow.
    struct Caso {
        const char *tipo;
        Campi adempimento;
        QStringList attesi; // child = value; a child without "=" is a group
    };
    // Given to every case, so that a kind that has no use for the end date or the taxable amount
    // is also shown to ignore it.
    const Campi comune = {{"DATAFINEPROROGA", QDate(2028, 1, 31)}, {"IMPONIBILE", euro(1500)}};
    auto con = [&](const Campi &a) { // the case's own values are assigned last
        Campi tutti = comune;
        tutti.insert(tutti.end(), a.begin(), a.end());
        return tutti;
    };
    const QStringList registrazione = {"loc:Registrazione"};
    // The end date has several sources: DATAFINEPROROGA for codes 2 and 4, the fulfilment's own
    // date for 3, 6 and 7, and the renegotiation's end for 8. The consideration is the taxable
    // amount for 3 and 7, left out when it is 0, but the new yearly rent for 8: 450 × 12 = 5400.
    // Of the flat-rate and CDC flags, both appear with code 1, while codes 3, 5 and 8 ignore those
    // they are given.
    const Caso casi[] = {
        {"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         con({{"TARDIVITAANNUALITASUCCESSIVA", "2"}, {"OPZIONICEDOLARE", true}, {"CDC", true}}),
         QStringList{"loc:TipologiaAdempimento=1", "loc:CedolareSecca=1", "loc:CDC=1", "loc:Annualita=2024"} +
             registrazione + QStringList{"loc:TardivitaAnnualitaSuccessiva=2"}},
        {"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", con({}),
         QStringList{"loc:TipologiaAdempimento=2", "loc:DataFine=31012028"} + registrazione +
             QStringList{"loc:TipologiaProroga=1"}},
        {"CESSIONE DEL CONTRATTO CON CORRISPETTIVO", con({{"OPZIONICEDOLARE", true}}),
         QStringList{"loc:TipologiaAdempimento=3", "loc:DataFine=10012024", "loc:Corrispettivo=1500,00"} +
             registrazione},
        {"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", con({{"IMPONIBILE", euro(0)}}),
         QStringList{"loc:TipologiaAdempimento=3", "loc:DataFine=10012024"} + registrazione},
        {"RISOLUZIONE DEL CONTRATTO", con({}),
         QStringList{"loc:TipologiaAdempimento=4", "loc:DataFine=31012028"} + registrazione},
        {"CONGUAGLIO DI IMPOSTA", con({{"CDC", true}, {"OPZIONICEDOLARE", true}}),
         QStringList{"loc:TipologiaAdempimento=5", "loc:Annualita=2024"} + registrazione},
        {"SUBENTRO", con({{"TIPOLOGIASUBENTRO", "b"}}),
         QStringList{"loc:TipologiaAdempimento=6", "loc:DataFine=10012024"} + registrazione +
             QStringList{"loc:TipologiaSubentro=B"}},
        {"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO", con({}),
         QStringList{"loc:TipologiaAdempimento=7", "loc:DataFine=10012024", "loc:Corrispettivo=1500,00"} +
             registrazione},
        {"RINEGOZIAZIONE DEL CANONE",
         con({{"CDC", true},
              {"CANONEPRECEDENTE", euro(500)},
              {"CANONEADEMPIMENTO", euro(450)},
              {"DATASTIPULARINEGOZIAZIONE", QDate(2023, 12, 20)},
              {"DATAINIZIORINEGOZIAZIONE", QDate(2024, 1, 1)},
              {"DATAFINERINEGOZIAZIONE", QDate(2027, 12, 31)}}),
         QStringList{"loc:TipologiaAdempimento=8", "loc:Contratto", "loc:DataInizioRineg=01012024",
                     "loc:DataFine=31122027", "loc:Corrispettivo=5400,00"} +
             registrazione},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tipo);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // These contract data feed the nested registration group: office, year, series and
            // number.
            b.dati({{"TIPOCANONE", "MENSILE"},
                    {"CODICEUFFICIO", "TRU"},
                    {"DATAREGISTRAZIONE", QDate(2020, 3, 10)},
                    {"ESTREMIREGISTRAZIONESERIE", "3T"},
                    {"ESTREMIREGISTRAZIONENUMERO", "1234"}});
            // OPZIONECEDOLARE is the lessor's own choice. The fulfilment's flag in the cases is
            // spelled OPZIONICEDOLARE; the two names differ by one letter and must not be swapped.
            b.locatore({{"OPZIONECEDOLARE", false}});
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
        });
        // A child with children of its own is noted by name alone, a leaf as name=value. This
        // keeps the order of the file and leaves the content of the groups to the checks further
        // down.
        QStringList scritti;
        if (const NodoXml *n = d.nodo(kF + "loc:AdempSucc"))
            for (const auto &f : n->figli())
                scritti << (f->figli().empty() ? f->nome + "=" + f->testo : f->nome);
        EXPECT_EQ(scritti, c.attesi);
        EXPECT_FALSE(d.presente(kF + "loc:Registrazione/loc:Contratto")) << "a later fulfilment";
        // No sub-number is set here, so its element must not turn up among the four children.
        EXPECT_EQ(d.figli(kA + "loc:Registrazione"), QStringList({"loc:UfficioDiRegistrazione", "loc:Anno",
                                                                  "loc:Serie", "loc:NumeroRegistrazione"}));
        // The year comes from DATAREGISTRAZIONE, 10/03/2020, and not from the fulfilment's date in
        // 2024.
        EXPECT_EQ(d.testo(kA + "loc:Registrazione/loc:Anno"), "2020");
    }
}

TEST(SezioniRLI, LaterFulfilmentDetails)
{
    // No date: year "0"; a contract with a telematic identifier names it instead of the
    // registration details; a sub-number is written when there is one.
    DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.dati({{"CODIDENTIFICATIVO", "TRU20T001234000AB"}});
        b.adempimento("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", QDate());
    });
    EXPECT_EQ(d.testo(kA + "loc:Annualita"), "0");
    EXPECT_EQ(d.testo(kA + "loc:IDTelematico"), "TRU20T001234000AB");
    EXPECT_FALSE(d.presente(kA + "loc:Registrazione"));

    d = documento(1, [](PraticaBuilder &b) {
        // The sub-number is the one registration detail that is set, so the group is written with
        // its other values empty.
        b.dati({{"ESTREMIREGISTRAZIONESOTTONUMERO", "12"}});
        b.adempimento("RISOLUZIONE DEL CONTRATTO", QDate(2024, 1, 10));
    });
    EXPECT_EQ(d.testo(kA + "loc:Registrazione/loc:SottonumeroRegistrazione"), "12");
    // Without a registration date this year is left empty, whereas loc:Annualita above is written
    // as "0" when the fulfilment has no date.
    EXPECT_EQ(d.testo(kA + "loc:Registrazione/loc:Anno"), "");
    EXPECT_EQ(d.testo(kA + "loc:DataFine"), "");
    EXPECT_EQ(d.mancanti.categorie.count(kMancantiAdempimenti), 2); // the registration details, the end date

    // The flat-rate regime of a prorogation: for a residential lease, or for the 2019 shop case
    // with the lessors opting.
    struct Proroga {
        const char *nome;
        int contratto;
        // The date of signing decides the shop cases: with the same contract kind and the same
        // choice, 1 March 2019 gives the flat-rate regime and 1 March 2018 does not.
        QDate stipula;
        // The lessors' choices in the form used by IDLOCATORICS. The residential case leaves them
        // empty and still expects "3", so they matter for the shop alone.
        const char *scelte;
        const char *atteso;
    };
    const Proroga proroghe[] = {
        {"residential", 1, QDate(2015, 1, 1), "", "3"},
        {"2019 shop, opting", 7, QDate(2019, 3, 1), "1·S\t", "3"},
        {"2019 shop, not opting", 7, QDate(2019, 3, 1), "1·R\t", "(assente)"},
        {"2018 shop", 7, QDate(2018, 3, 1), "1·S\t", "(assente)"},
    };
    for (const Proroga &p : proroghe) {
        SCOPED_TRACE(p.nome);
        d = documento(p.contratto, [&](PraticaBuilder &b) {
            b.dati({{"DATASTIPULA", p.stipula}});
            // The second lessor neither opts nor holds a share of the property, and the opting
            // shop still gets "3"; a lessor with a share of 0 must not block the regime.
            b.locatore({{"OPZIONECEDOLARE", true}, {"PERCPOSSESSO", euro(100)}});
            b.locatore({{"OPZIONECEDOLARE", false}, {"PERCPOSSESSO", euro(0)}});
            // The property is of category C/1 in all four cases, the residential one included, so
            // what varies is the contract kind, the signing date and the choice.
            b.immobile({{"CATEGORIA", "C/1"}, {"TIPOLOGIAIMMOBILE", "1"}, {"RENDITA", euro(900)}});
            b.adempimento("PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", QDate(2024, 1, 10),
                          {{"IDLOCATORICS", p.scelte}});
        });
        EXPECT_EQ(d.testo(kA + "loc:TipologiaProroga"), p.atteso);
    }
}

// The renegotiation of the rent, as the Parts' example gives it.
TEST(SezioniRLI, Renegotiation)
{
    // The previous rent is fixed at 400, so the argument nuovo makes the renegotiation a rise
    // (450) or a reduction (350). The other fields stay the same, which ties the differences
    // between the documents to the rent and the contract kind.
    auto rinegoziazione = [](double nuovo, int contratto) {
        return documento(contratto, [&](PraticaBuilder &b) {
            b.dati({{"TIPOCANONE", "MENSILE"}, {"ESENTEBOLLO", true}, {"RLICASIPARTICOLARI", "3"}});
            b.adempimento("RINEGOZIAZIONE DEL CANONE", QDate(2024, 1, 10),
                          {{"CANONEPRECEDENTE", euro(400)},
                           {"CANONEADEMPIMENTO", euro(nuovo)},
                           {"DALGIORNOPERIODOPREC", QDate(2022, 1, 1)},
                           {"ALGIORNOPERIODOPREC", QDate(2025, 12, 31)},
                           {"NUMEROPAGINERINEGOZIAZIONE", 2},
                           {"NUMEROCOPIERINEGOZIAZIONE", 3}});
        });
    };
    DocumentoRLI su = rinegoziazione(450, 1);
    // Start and end are those of the period before the renegotiation, taken from
    // DALGIORNOPERIODOPREC and ALGIORNOPERIODOPREC.
    EXPECT_EQ(su.testo(kF + "loc:DataInizio"), "01012022");
    EXPECT_EQ(su.testo(kF + "loc:DataFine"), "31122025");
    // The frontispiece keeps the old rent, 400 × 12 = 4800, while the new one, 450 × 12 = 5400,
    // goes into the consideration of loc:AdempSucc. Swapping the two would leave both elements
    // filled and be easy to miss.
    EXPECT_EQ(su.testo(kF + "loc:ImportoCanone"), "4800,00");
    EXPECT_EQ(su.testo(kF + "loc:ContrattoEsente"), "1");
    // A renegotiation does write special case 3; ExemptionsAndSpecialCases shows that case 1 is
    // left out for the same kind of fulfilment.
    EXPECT_EQ(su.testo(kF + "loc:CasiParticolari"), "3");
    EXPECT_EQ(su.testo(kA + "loc:Corrispettivo"), "5400,00");
    EXPECT_EQ(su.figli(kA + "loc:Contratto"),
              QStringList({"loc:DataStipula", "loc:NumeroPagine", "loc:NumeroCopie"}));
    EXPECT_EQ(su.testo(kA + "loc:Contratto/loc:NumeroCopie"), "3");

    DocumentoRLI giu = rinegoziazione(350, 1);
    // A reduction writes neither the page and copy counts nor the exemption, although the practice
    // holds the same values for them as in the rise.
    EXPECT_EQ(giu.figli(kA + "loc:Contratto"), QStringList({"loc:DataStipula"}));
    EXPECT_FALSE(giu.presente(kF + "loc:ContrattoEsente"));
    EXPECT_EQ(giu.testo(kA + "loc:Corrispettivo"), "4200,00");

    DocumentoRLI terreno = rinegoziazione(350, 14); // T3 writes the counts whatever the rent
    EXPECT_EQ(terreno.figli(kA + "loc:Contratto"),
              QStringList({"loc:DataStipula", "loc:NumeroPagine", "loc:NumeroCopie"}));
}

// The frontispiece of a first registration, element by element.
TEST(SezioniRLI, FirstRegistrationFrontispiece)
{
    // The last argument gives the practice two attachment rows, which is what the final check on
    // the obligation depends on.
    const DocumentoRLI d = documento(
        2,
        [](PraticaBuilder &b) { // agevolato: L1
            // Nearly every optional field is set, so that the comparison of children below fixes
            // the order of the elements. RLICASIPARTICOLARI is "0" on purpose: it means no special
            // case, and no element may appear for it.
            b.dati({{"DATASTIPULA", QDate(2024, 1, 5)},
                    {"DALGIORNO", QDate(2024, 2, 1)},
                    {"ALGIORNO", QDate(2027, 1, 31)},
                    {"TIPOCANONE", "MENSILE"},
                    {"CANONE", euro(640)},
                    {"CONTRATTOINDETERMINATO", true},
                    {"ESENTEIMPOSTE", true},
                    {"ESENTEBOLLO", true},
                    {"CONDIZIONESOSPENSIVA", true},
                    {"CLAUSOLAPENALEVOLONTARIA", true},
                    {"DEPOSITOTERZI", true},
                    {"TIPOGARANZIA", "3"},
                    {"IMPORTODEPOSITO", euro(1920)},
                    {"CODFISGARANTE", "GLLPLA60B02F205X"},
                    {"GARANZIASOGGIVA", true},
                    {"RLIEVENTIECCEZIO", "1"},
                    {"RLICASIPARTICOLARI", "0"},
                    {"CONTRATTONONALLEGATO", true}});
            // Of the three annex counts just the one with a value, 3, leads to an element; the two
            // zeros are left out.
            b.adempimento("STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", QDate(2024, 1, 10),
                          {{"ALLEGATI", true}, {"NUMSCRITTURE", 0}, {"NUMRICEVUTE", 3}, {"NUMMAPPE", 0}});
        },
        2);
    // The list also shows what must be absent: no whole-term payment, since this is a first yearly
    // payment, and no special case.
    EXPECT_EQ(d.figli("loc:Documento/loc:Frontespizio"),
              QStringList({"loc:IdentificativoProdSoftware", "loc:NumeroModuliCompilati", "loc:IDContratto",
                           "loc:Richiedente", "loc:TipologiaContratto", "loc:DataInizio", "loc:DataFine",
                           "loc:ImportoCanone", "loc:ContrattoTempoIndeterminato", "loc:ContrattoEsente",
                           "loc:CondizioneSospensiva", "loc:ClausolaPenaleVolontaria", "loc:Garanzia",
                           "loc:EventiEccezionali", "loc:Registrazione", "loc:DataInvio"}));
    // Both exemptions together give "2"; stamp duty alone gives "1" and the taxes alone give "3",
    // as the next test shows.
    EXPECT_EQ(d.testo(kF + "loc:ContrattoEsente"), "2");
    // The monthly rent brought to a year: 640 × 12 = 7680.
    EXPECT_EQ(d.testo(kF + "loc:ImportoCanone"), "7680,00");
    // A guarantee of kind 3 names no guarantor.
    EXPECT_EQ(d.figli(kF + "loc:Garanzia"),
              QStringList({"loc:TipologiaGaranzia", "loc:ImportoGaranziaPrestataDaTerzi",
                           "loc:GaranziaSoggettaIva"}));
    EXPECT_EQ(d.testo(kF + "loc:Garanzia/loc:ImportoGaranziaPrestataDaTerzi"), "1920,00");
    EXPECT_EQ(d.figli(kF + "loc:Registrazione"), QStringList({"loc:Contratto", "loc:ContrattoNonAllegato"}));
    EXPECT_EQ(d.figli(kF + "loc:Registrazione/loc:Contratto"),
              QStringList({"loc:DataStipula", "loc:NumeroPagine", "loc:NumeroCopie", "loc:NumeroAllegatoB"}));
    // No page count was given, and the element is still written with 0, unlike the annex counts,
    // which vanish at zero.
    EXPECT_EQ(d.testo(kF + "loc:Registrazione/loc:Contratto/loc:NumeroPagine"), "0");
    // The sending date is separate from the fulfilment's date, which is 10 January 2024 here.
    EXPECT_EQ(d.testo(kF + "loc:DataInvio"), "26022024");
    EXPECT_FALSE(d.obbligoAllegati); // the attachment list has rows
}

// Special cases and exceptional events follow separate rules. At a yearly payment the special case
// is dropped while event 2 is still written. For either field a stored "0" means none and gives no
// element.
TEST(SezioniRLI, ExemptionsAndSpecialCases)
{
    struct Caso {
        const char *nome;
        Campi dati;
        const char *tipo;
        const char *esente, *casi, *eventi;
    };
    const char *unica = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";
    // What testo returns for an element that does not exist, as opposed to the empty string of one
    // that is there without a value.
    const char *assente = "(assente)";
    const Caso casi[] = {
        {"stamp duty only", {{"ESENTEBOLLO", true}}, unica, "1", assente, assente},
        {"taxes only", {{"ESENTEIMPOSTE", true}}, unica, "3", assente, assente},
        {"special case at a first registration",
         {{"RLICASIPARTICOLARI", "2"}, {"RLIEVENTIECCEZIO", "0"}},
         unica,
         assente,
         "2",
         assente},
        {"special case at a prorogation",
         {{"RLICASIPARTICOLARI", "1"}},
         "PROROGA DEL CONTRATTO (UNICA SOLUZIONE)",
         assente,
         "1",
         assente},
        {"special case at a yearly payment",
         {{"RLICASIPARTICOLARI", "1"}, {"RLIEVENTIECCEZIO", "2"}},
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         assente,
         assente,
         "2"},
        {"renegotiation, case 1",
         {{"RLICASIPARTICOLARI", "1"}},
         "RINEGOZIAZIONE DEL CANONE",
         assente,
         assente,
         assente},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            b.dati(c.dati);
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10));
        });
        EXPECT_EQ(d.testo(kF + "loc:ContrattoEsente"), c.esente);
        EXPECT_EQ(d.testo(kF + "loc:CasiParticolari"), c.casi);
        EXPECT_EQ(d.testo(kF + "loc:EventiEccezionali"), c.eventi);
    }
}

// The element marks a tax paid once for the whole term. A renegotiation has no such wording of its
// own, so the answer depends on the fulfilment before it and on the direction of the change in
// rent.
TEST(SezioniRLI, WholeTermPayment)
{
    struct Caso {
        const char *tipo;
        const char *precedente; // the fulfilment before it
        // The previous and the new rent. They count for the renegotiations: 400 to 450 after a
        // single payment writes the element, while 400 to 350 does not.
        double da, a;
        bool atteso;
    };
    const Caso casi[] = {
        {"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", nullptr, 0, 0, true},
        {"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", nullptr, 0, 0, true},
        {"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", nullptr, 0, 0, false},
        {"RINEGOZIAZIONE DEL CANONE", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", 400, 450, true},
        {"RINEGOZIAZIONE DEL CANONE", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", 400, 350, false},
        {"RINEGOZIAZIONE DEL CANONE", "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", 400, 450, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tipo);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // The earlier fulfilment is added first and dated a year before, so that the one added
            // next is the later in time and the one the document describes.
            if (c.precedente)
                b.adempimento(QString::fromUtf8(c.precedente), QDate(2023, 1, 10));
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10),
                          {{"CANONEPRECEDENTE", euro(c.da)}, {"CANONEADEMPIMENTO", euro(c.a)}});
        });
        EXPECT_EQ(d.presente(kF + "loc:PagamentoInteraDurataContratto"), c.atteso);
    }
}

// The obligation is a flag on the result, not an element of the file: it is raised when the
// contract must be attached and the practice has no attachment row yet.
TEST(SezioniRLI, AttachmentObligation)
{
    struct Caso {
        const char *nome;
        int contratto;
        Campi dati, adempimento;
        const char *tipo;
        // The number of attachment rows. One row is enough to clear the obligation in the case of
        // the lease subject to VAT.
        int righe;
        bool atteso;
    };
    const char *unica = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";
    // A plain residential lease needs no attachment. VAT, the shop kind, a contract without a
    // code, a guarantee or an annex with a number each bring the obligation, but the ALLEGATI flag
    // by itself does not. The shop kind appears twice: it is obliged at the first registration and
    // free at a termination.
    const Caso casi[] = {
        {"residential lease", 1, {}, {}, unica, 0, false},
        {"residential lease subject to VAT (L3)", 1, {{"SOGGETTOIVA", true}}, {}, unica, 0, true},
        {"the same with an attachment row", 1, {{"SOGGETTOIVA", true}}, {}, unica, 1, false},
        {"shop lease (S1)", 7, {}, {}, unica, 0, true},
        {"free loan: no contract code", 10, {}, {}, unica, 0, true},
        {"a guarantee", 1, {{"DEPOSITOTERZI", true}}, {}, unica, 0, true},
        {"numbered annexes", 1, {}, {{"ALLEGATI", true}, {"NUMMAPPE", 1}}, unica, 0, true},
        {"annexes flag without numbers", 1, {}, {{"ALLEGATI", true}}, unica, 0, false},
        {"later fulfilment", 7, {}, {}, "RISOLUZIONE DEL CONTRATTO", 0, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(
            c.contratto,
            [&](PraticaBuilder &b) {
                b.dati(c.dati);
                b.immobile({{"TIPOLOGIAIMMOBILE", "1"}}); // without a main property the contract is due
                b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
            },
            c.righe);
        EXPECT_EQ(d.obbligoAllegati, c.atteso);
    }
}

// The commitment group belongs to an intermediary who files for the requester; a practice without
// an intermediary must not contain it.
TEST(SezioniRLI, IntermediarysCommitment)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.adempimento(kUnica, QDate(2024, 1, 10),
                      {{"INTERMEDIARIO", true},
                       {"INTERMEDIARIONORICH", true},
                       {"INTERMEDIARIOCODFIS", "nricrl70a41f205y"},
                       {"DATAPAGAMENTOANNSUCC", QDate(2024, 1, 12)}});
    });
    EXPECT_EQ(d.figli(kF + "loc:ImpegnoATrasmettere"),
              QStringList({"reg:CFintermediario", "reg:ImpegnoATrasmettere", "reg:DataImpegno",
                           "reg:FirmaIntermediario"}));
    EXPECT_EQ(d.testo(kF + "loc:ImpegnoATrasmettere/reg:CFintermediario"), "NRICRL70A41F205Y");
    EXPECT_EQ(d.testo(kF + "loc:ImpegnoATrasmettere/reg:ImpegnoATrasmettere"), "1");
    // The date of the commitment is DATAPAGAMENTOANNSUCC, 12 January, and not the fulfilment's
    // date two days earlier.
    EXPECT_EQ(d.testo(kF + "loc:ImpegnoATrasmettere/reg:DataImpegno"), "12012024");

    const DocumentoRLI senza =
        documento(1, [](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 10)); });
    EXPECT_FALSE(senza.presente(kF + "loc:ImpegnoATrasmettere"));
}

// Required values left empty are filed as missing data, by category; the file is written all the same.
TEST(SezioniRLI, MissingData)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.dati({{"CODICEUFFICIO", ""}});
        // The tax of 67 makes a payment due, and that is what turns the absent IBAN into missing
        // data; with nothing to pay the payment group would not be written.
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"IMPORTOTRIBUTO1", euro(67)}, {"IDTELEMATICO", ""}});
    });
    // The two lists run in parallel: the category at an index belongs to the message at the same
    // index. The check further down relies on it, looking up a message's position and reading the
    // category there.
    EXPECT_EQ(d.mancanti.categorie.size(), d.mancanti.voci.size());
    EXPECT_TRUE(d.mancanti.voci.contains("Non è stato specificato il Codice IBAN"));
    EXPECT_TRUE(d.mancanti.voci.contains("Non è stata specificata la data di stipula del contratto"));
    EXPECT_EQ(d.mancanti.categorie[d.mancanti.voci.indexOf("Non è stato specificato il Codice IBAN")],
              kMancantiVersamento);
    EXPECT_TRUE(d.mancanti.categorie.contains(kMancantiContratto));
    EXPECT_EQ(d.testo("loc:DatiGenerali/loc:Versamento/reg:IBAN"), "");
}

TEST(SezioniRLI, SoftwareProducer)
{
    // Set up before the first read, because the default number checked next holds only while no
    // value is stored.
    TempSettings settings;
    EXPECT_EQ(PartitaIvaProduttoreSoftware(), "04718263590");
    // An assertion that stops the test, since the check on the document would mean nothing if the
    // value had not been stored.
    ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, kValorePartitaIvaProduttore,
                                   "01122334455"));
    // Built after the value is stored, so the document must carry the stored number in place of
    // the default.
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 10)); });
    EXPECT_EQ(d.testo(kF + "loc:IdentificativoProdSoftware"), "01122334455");
}
