// Relations, declarations and variable rents of the RLI file, the module count they rewrite, and
// the attachment check at the end of the writing.
#include "aiutirli.h"
#include "praticherli.h"

#include "store/pacchettipratica.h"
#include "telematic/relazionirli.h"

using namespace qv;
using namespace qvtest;

namespace
{

const QString kUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
const QString kRelazioni = QStringLiteral("loc:Documento/loc:Relazioni");
// Paths for the helpers below, which read the first relations module unless a test names the
// second one, "loc:Modulo".
const QString kPrimo = kRelazioni + QStringLiteral("/loc:PrimoModulo");
const QString kNumeroModuli = QStringLiteral("loc:Documento/loc:Frontespizio/loc:NumeroModuliCompilati");

// The relations of a module as "property/lessor/share/choice" ("1/2/33,33/S", "-" for no choice).
QStringList relazioni(const DocumentoRLI &d, const QString &modulo = kPrimo)
{
    QStringList r;
    // A module that isn't there gives an empty list, so a test comparing with expected entries
    // fails instead of crashing. The three numbers are read without a check and must be in each
    // relation; the choice element may be absent and then shows as "-".
    if (const NodoXml *m = d.nodo(modulo))
        for (const auto &figlio : m->figli())
            if (figlio->nome == u"loc:LocazioneUsoAbitativo") {
                const NodoXml *cedolare = figlio->figlio(u"loc:Cedolare");
                r << figlio->figlio(u"loc:ImmobileNumero")->testo + '/' +
                         figlio->figlio(u"loc:LocatoreNumero")->testo + '/' +
                         figlio->figlio(u"loc:PercentualePossesso")->testo + '/' +
                         (cedolare ? cedolare->testo : QStringLiteral("-"));
            }
    return r;
}

// The tax codes of a module's declarations.
QStringList dichiarazioni(const DocumentoRLI &d, const QString &modulo = kPrimo)
{
    QStringList r;
    if (const NodoXml *m = d.nodo(modulo))
        for (const auto &figlio : m->figli())
            if (figlio->nome == u"loc:Dichiarazioni") {
                // Reading the codes also checks the signature flag of each declaration, so every
                // test that uses this helper covers it.
                EXPECT_EQ(figlio->figlio(u"loc:Firma")->testo, "1");
                r << figlio->figlio(u"loc:CodiceFiscale")->testo;
            }
    return r;
}

// Lessors A, B, C... with tax codes CFA, CFB, ...; their IDUNICO in order.
QList<qint64> locatori(PraticaBuilder &b, int n, const Campi &extra = {})
{
    // The lessors are added in order, so the first id returned belongs to lessor number 1 in the
    // file. The fields in extra go to every lessor after its name and tax code; the VAT case uses
    // this to give both lessors a number.
    QList<qint64> id;
    for (int i = 0; i < n; ++i) {
        const QString lettera(QChar(u'A' + i));
        Campi c{{"COGNOME-RAGSOC", lettera}, {"CODFIS", "CF" + lettera}};
        c.insert(c.end(), extra.begin(), extra.end());
        id << b.locatore(c);
    }
    return id;
}

QString scelte(const QList<qint64> &id, const QString &lettere)
{
    QList<SceltaCedolareLocatore> s;
    // Letters go to lessors by position, and the loop stops at the shorter of the two. Three ids
    // with "SSN" give S to the first two and N to the third.
    for (qsizetype i = 0; i < id.size() && i < lettere.size(); ++i)
        s << SceltaCedolareLocatore{QString::number(id[i]), lettere[i]};
    return ComponiListaLocatoriCS(s);
}

QString quote(std::initializer_list<std::pair<qint64, const char *>> righe)
{
    // Builds the text of the QUOTE field: one line per share, the party's id and the share parted
    // by a tab, lines joined by CRLF with none after the last. The share stays as typed, so tests
    // can pass odd forms such as "(+10)".
    QStringList r;
    for (const auto &[id, quota] : righe)
        r << QString::number(id) + '\t' + QString::fromUtf8(quota);
    return r.join(QStringLiteral("\r\n"));
}

} // namespace

TEST(RelazioniRLI, WhenTheSectionIsWritten)
{
    // One situation and whether the relations section must appear for it. The iva flag gives both
    // lessors a VAT number.
    struct Caso {
        const char *nome;
        int contratto;
        Campi dati;
        const char *tipo;
        Campi adempimento;
        bool iva, scritta;
    };
    const char *unica = "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)";
    const char *successiva = "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)";
    // The option flag works in opposite directions in the last rows. With OPZIONICEDOLARE set, a
    // later annuity gets the section while a termination doesn't; a termination gets it when the
    // flag is missing and one lessor has S and another N.
    const Caso casi[] = {
        {"residential lease (L1)", 1, {}, unica, {}, false, true},
        {"agreed-rent lease (L2)", 2, {{"COMUNETENSIONE", true}}, unica, {}, false, true},
        {"a lessor with a VAT number", 1, {}, unica, {}, true, false},
        {"sublease", 1, {{"RLICASIPARTICOLARI", "2"}}, unica, {}, false, false},
        {"shop lease (S1)", 7, {}, unica, {}, false, false},
        {"later annuity under the flat-rate tax",
         1,
         {},
         successiva,
         {{"OPZIONICEDOLARE", true}, {"IDLOCATORICS", "1·S\t"}},
         false,
         true},
        {"later annuity without the options", 1, {}, successiva, {{"IDLOCATORICS", "1·S\t"}}, false, false},
        {"termination, some opting",
         1,
         {},
         "RISOLUZIONE DEL CONTRATTO",
         {{"IDLOCATORICS", "1·S\t2·N\t"}},
         false,
         true},
        {"termination, all opting",
         1,
         {},
         "RISOLUZIONE DEL CONTRATTO",
         {{"OPZIONICEDOLARE", true}, {"IDLOCATORICS", "1·S\t"}},
         false,
         false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case builds its own document, so nothing carries over from one row to the next.
        const DocumentoRLI d = documento(c.contratto, [&](PraticaBuilder &b) {
            b.dati(c.dati);
            locatori(b, 2, c.iva ? Campi{{"PIVA", "01234567890"}} : Campi{});
            b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
        });
        EXPECT_EQ(d.presente(kRelazioni), c.scritta);
    }

    // A shop let in 2019 under the flat-rate tax has its relations.
    const DocumentoRLI negozio = documento(7, [](PraticaBuilder &b) {
        // The S1 row above has the same contract type and no section. Here the signing date in
        // 2019 and the category C/1 are added, and the section appears.
        b.dati({{"DATASTIPULA", QDate(2019, 5, 2)}});
        locatori(b, 1);
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}, {"CATEGORIA", "C/1"}});
        b.adempimento(kUnica, QDate(2019, 5, 2));
    });
    EXPECT_TRUE(negozio.presente(kRelazioni));
}

TEST(RelazioniRLI, SharesOfEachProperty)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        const QList<qint64> id = locatori(b, 3);
        // A tenant with a share: the id belongs to a party of the contract, but not to one of the
        // numbered lessors.
        const qint64 estraneo = b.conduttore({{"COGNOME-RAGSOC", "Z"}});
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}}); // no shares: the three written lessors, equally
        b.immobile(
            {{"TIPOLOGIAIMMOBILE", "2"},
             {"QUOTE", quote({{id[1], "0,50"}, {id[0], "99,50"}, {id[2], "0,00"}, {estraneo, "(+10)"}})}});
        // Plain line feeds and an empty last line must be read as well as CRLF; this text still
        // gives a single relation, 3/3/100,00.
        b.immobile({{"TIPOLOGIAIMMOBILE", "2"}, {"QUOTE", QStringLiteral("%1\t100,00\n\n").arg(id[2])}});
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"IDLOCATORICS", scelte(id, "SSN")}});
    });
    // Without shares, 100 is split among the three lessors as 33,33 each. Entered shares keep the
    // order of their lines, which is why 2/2 comes before 2/1. The 0,00 share gives no relation,
    // and "(+10)" is read as 10,00.
    EXPECT_EQ(relazioni(d),
              QStringList({"1/1/33,33/S", "1/2/33,33/S", "1/3/33,33/N", "2/2/0,50/S", "2/1/99,50/S",
                           // a party who is no written lessor has number 0
                           "2/0/10,00/-", "3/3/100,00/N"}));
    // At a first registration only the lessors applying the flat-rate tax declare.
    EXPECT_EQ(dichiarazioni(d), QStringList({"CFA", "CFB"}));
}

// A take-over with the options: the transferor keeps its relations but carries no choice and no
// declaration; a later fulfilment declares for every choice.
TEST(RelazioniRLI, TransferorsCarryNoChoice)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        const QList<qint64> id = locatori(b, 3);
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
        // Lessor 1 is the transferor and lessor 2 the transferee. The letters S, R and N are
        // chosen so that the S of lessor 1 must vanish, while the R of lessor 2 comes out as N
        // like the plain N of lessor 3.
        b.adempimento("SUBENTRO", QDate(2024, 1, 10),
                      {{"OPZIONICEDOLARE", true},
                       {"IDCEDENTI", ComponiListaId({id[0]})},
                       {"IDCESSIONARI", ComponiListaId({id[1]})},
                       {"IDLOCATORICS", scelte(id, "SRN")}});
    });
    EXPECT_EQ(relazioni(d), QStringList({"1/1/33,33/-", "1/2/33,33/N", "1/3/33,33/N"}));
    EXPECT_EQ(dichiarazioni(d), QStringList({"CFB", "CFC"}));
}

// Twelve relations and five lessors: ten relations and lessors 1 to 4 in the first module, two
// relations and lessor 5 in the second; the module count takes the relation modules.
TEST(RelazioniRLI, TenRelationsAndFourDeclarationsAModule)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        // Two properties without shares give five relations each and fill the first module with
        // ten. The third names lessors 1 and 5, so relations 11 and 12 open the second module.
        const QList<qint64> id = locatori(b, 5);
        b.conduttore({{"COGNOME-RAGSOC", "T"}});
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
        b.immobile({{"TIPOLOGIAIMMOBILE", "2"}});
        b.immobile({{"TIPOLOGIAIMMOBILE", "2"}, {"QUOTE", quote({{id[0], "50"}, {id[4], "50"}})}});
        b.adempimento(kUnica, QDate(2024, 1, 10), {{"IDLOCATORICS", scelte(id, "SSSSS")}});
    });
    EXPECT_EQ(d.figli(kRelazioni), QStringList({"loc:PrimoModulo", "loc:Modulo"}));
    EXPECT_EQ(relazioni(d).size(), 10);
    EXPECT_EQ(relazioni(d, kRelazioni + "/loc:Modulo"), QStringList({"3/1/50,00/S", "3/5/50,00/S"}));
    EXPECT_EQ(dichiarazioni(d), QStringList({"CFA", "CFB", "CFC", "CFD"}));
    EXPECT_EQ(dichiarazioni(d, kRelazioni + "/loc:Modulo"), QStringList({"CFE"}));
    // Children 0 to 9 are the ten relations, so the pair at 9 and 10 shows the last relation
    // followed by the first declaration. This pins the order of the elements inside a module.
    EXPECT_EQ(d.figli(kPrimo).mid(9, 2), QStringList({"loc:LocazioneUsoAbitativo", "loc:Dichiarazioni"}));
    EXPECT_EQ(d.testo(kNumeroModuli), "4"); // 2 party modules + 2 relation modules (1 property module)

    // Three lessors sharing four properties: 12 relations in two modules, one property module.
    const DocumentoRLI tre = documento(1, [](PraticaBuilder &b) {
        // No property has shares, so each of the four gets all three lessors: 4 x 3 = 12
        // relations, ten and two. The count of 3 is one party module plus the two relation
        // modules; the property module isn't added on top.
        locatori(b, 3);
        for (int i = 0; i < 4; ++i)
            b.immobile({{"TIPOLOGIAIMMOBILE", i == 0 ? "1" : "2"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    EXPECT_EQ(tre.testo(kNumeroModuli), "3");
    EXPECT_TRUE(dichiarazioni(tre).isEmpty()); // nobody chose

    // Nothing to relate: the section without modules, the count left at least 1.
    const DocumentoRLI niente =
        documento(1, [](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 10)); });
    EXPECT_TRUE(niente.presente(kRelazioni));
    EXPECT_TRUE(niente.figli(kRelazioni).isEmpty());
    EXPECT_EQ(niente.testo(kNumeroModuli), "1");
}

TEST(RelazioniRLI, RelationsRecordForTheImport)
{
    PraticaBuilder b(1);
    const QList<qint64> id = locatori(b, 2);
    // Italian number forms must come through: "25,5" as 25.5, and "1.000,00" as 1000 with the dot
    // as thousands mark. The id 77 is kept in the record, but its lessor number is 0.
    b.immobile({{"QUOTE", quote({{id[1], "25,5"}, {77, "1.000,00"}})}});
    b.immobile({});
    b.adempimento(kUnica, QDate(2024, 1, 10));
    auto p = b.apri();
    ContestoRLI c(*p, 1, ModoRLI::Stampa, 0, kGiornoInvioRLI);
    // The file is built on the context first and the relations are then taken from that same
    // context, which is the order this test covers.
    CostruisciFornituraRLI(c);
    const QList<TQuoteImmobili> q = QuoteImmobiliRLI(c);
    // Two relations come from the shares entered for the first property. The second has none, so
    // its two lessors get 100 / 2 = 50 each, which makes four. No choice was made, hence the false
    // lCedolare at the end.
    ASSERT_EQ(q.size(), 4);
    EXPECT_EQ(q[0].nIDLocatore, id[1]);
    EXPECT_EQ(q[0].nLocatore, 2);
    EXPECT_DOUBLE_EQ(q[0].nPercPossesso, 25.5);
    EXPECT_EQ(q[1].nIDLocatore, 77);
    EXPECT_EQ(q[1].nLocatore, 0);
    EXPECT_DOUBLE_EQ(q[1].nPercPossesso, 1000);
    EXPECT_EQ(q[2].nImmobile, 2);
    EXPECT_DOUBLE_EQ(q[2].nPercPossesso, 50);
    EXPECT_FALSE(q[3].lCedolare);
}

TEST(RelazioniRLI, VariableRents)
{
    // A kind of fulfilment, where its rents are entered, and the amounts expected in the file.
    // daAdempimento puts the rents on the fulfilment instead of the contract; an empty list means
    // that the section must be absent.
    struct Caso {
        const char *nome;
        const char *casi, *tipo;
        bool daAdempimento;
        QStringList canoni;
    };
    // Five yearly rents go in and three come out: the 1200 of year 1 isn't among the variable
    // ones, and the zero of year 5 is left out. The amounts have two decimals and a comma, so
    // 1500.5 becomes "1500,50".
    const QStringList tre = {"1300,00", "1400,00", "1500,50"};
    const Caso casi[] = {
        {"first registration", "1", "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", false, tre},
        {"over the whole term", "3", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", false, tre},
        {"prorogation", "1", "PROROGA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", true, tre},
        {"renegotiation over the whole term", "3", "RINEGOZIAZIONE DEL CANONE", true, tre},
        {"renegotiation, rent differing by year", "1", "RINEGOZIAZIONE DEL CANONE", true, {}},
        {"sublease", "2", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", false, {}},
        {"later annuity", "1", "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", true, {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const Campi canoni{{"CANONEANNUALITA1", euro(1200)},
                           {"CANONEANNUALITA2", euro(1300)},
                           {"CANONEANNUALITA3", euro(1400)},
                           {"CANONEANNUALITA4", euro(1500.5)},
                           {"CANONEANNUALITA5", euro(0)}};
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            b.dati({{"RLICASIPARTICOLARI", c.casi}});
            if (!c.daAdempimento)
                b.dati(canoni);
            b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.daAdempimento ? canoni : Campi{});
        });
        const bool scritta = !c.canoni.isEmpty();
        EXPECT_EQ(d.presente("loc:Documento/loc:CanoniVariabili"), scritta);
        // Stays empty when the section is missing, so the same comparison serves the rows with
        // amounts and those without.
        QStringList letti;
        if (const NodoXml *m = d.nodo("loc:Documento/loc:CanoniVariabili/loc:PrimoModulo"))
            for (const auto &canone : m->figli())
                letti << canone->figlio(u"loc:ImportoCanone")->testo;
        EXPECT_EQ(letti, c.canoni);
    }
    // The section makes the signed contract due at a first registration.
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        // No rent is entered here. The section still appears with its first module, and the flag
        // for the attachment is raised.
        b.dati({{"RLICASIPARTICOLARI", "1"}});
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    EXPECT_TRUE(d.obbligoAllegati);
    EXPECT_TRUE(d.presente("loc:Documento/loc:CanoniVariabili/loc:PrimoModulo"));
}

// The last step: a later fulfilment never asks for the contract; a first registration that needs
// it files the missing attachment unless the list has one.
TEST(RelazioniRLI, AttachmentCheck)
{
    const QString kManca = QStringLiteral("Non è stato inserito nessun allegato, obbligatorio allegare la "
                                          "copia del contratto sottoscritto dalle parti");
    // righe is the number of attachments handed to documento. With one in the list, both the flag
    // and the message are expected to be absent, although the contract is of the same type.
    struct Caso {
        const char *nome, *tipo;
        int righe;
        bool obbligo, messaggio;
    };
    const Caso casi[] = {
        {"first registration without attachment", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", 0, true, true},
        {"first registration with one", "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", 1, false, false},
        {"later fulfilment", "CESSIONE DEL CONTRATTO CON CORRISPETTIVO", 0, false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(
            7,
            [&](PraticaBuilder &b) { // S1: the contract is due
                b.immobile({{"TIPOLOGIAIMMOBILE", "1"}, {"CATASTO", "CT"}});
                b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), {{"CDC", true}});
            },
            c.righe);
        EXPECT_EQ(d.obbligoAllegati, c.obbligo);
        EXPECT_EQ(d.mancanti.voci.contains(kManca), c.messaggio);
        if (c.messaggio) {
            // The entries and their categories are parallel lists, so the position of the message
            // finds its category. The lookup stands under the condition because indexOf gives -1
            // for a message that isn't there.
            EXPECT_EQ(d.mancanti.categorie[d.mancanti.voci.indexOf(kManca)], kMancantiRegistrazione);
        }
    }
}
