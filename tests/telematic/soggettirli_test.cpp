// The parties of the RLI file: when the section is written, the four and four slots of a module,
// assignments, the successor alone, the VAT subjects, the attachment obligation, the German
// names of the province of Bolzano and the missing data.
#include "aiutirli.h"
#include "praticherli.h"

#include "store/pacchettipratica.h"
#include "telematic/soggettirli.h"

using namespace qv;
using namespace qvtest;

namespace
{

// Each test below fills a practice through a PraticaBuilder, usually in a lambda handed to
// documento(), which returns the written document as a DocumentoRLI. The checks then read element
// names, texts and the missing data back by path. Cases share no practice, so every one of them
// adds its own parties and its own fulfilment, and the ids it uses are those of its own practice.
const QString kUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
const QString kSoggetti = QStringLiteral("loc:Documento/loc:Soggetti");
// Built from kSoggetti, so it has to stay below it: constants of one source file are initialised
// in the order of their definitions.
const QString kPrimo = kSoggetti + QStringLiteral("/loc:PrimoModulo");

// Lessors L0.. and tenants C0.. with tax codes; their IDUNICO in order.
QList<qint64> parti(PraticaBuilder &b, int locatori, int conduttori, const Campi &extra = {})
{
    // Lessors come first, so a tenant's index is offset by the number of lessors: after parti(b,
    // 1, 6), id[0] is L0, id[2] is C1 and id[6] is C5. The tests that fill the lists of an
    // assignment count on this.
    QList<qint64> id;
    for (int i = 0; i < locatori; ++i) {
        // Only a surname and a tax code are given. The other personal data stay empty on purpose
        // of no test here, but they do produce missing-data entries at a registration, so a check
        // on the whole list of messages must reckon with them.
        Campi c{{"COGNOME-RAGSOC", QStringLiteral("L%1").arg(i)}, {"CODFIS", "RSSMRA70A01H501S"}};
        c.insert(c.end(), extra.begin(), extra.end());
        id << b.locatore(c);
    }
    for (int i = 0; i < conduttori; ++i)
        id << b.conduttore(
            {{"COGNOME-RAGSOC", QStringLiteral("C%1").arg(i)}, {"CODFIS", "BNCNMR75M41F205Z"}});
    return id;
}

// The cognomi of the parties of a module element, in order ("L0", "C1", ...).
QStringList nomi(const DocumentoRLI &d, const QString &modulo)
{
    // An absent module and a module without parties both give an empty list. Where the difference
    // matters, the tests also check the children of kSoggetti.
    QStringList r;
    if (const NodoXml *m = d.nodo(modulo))
        for (const auto &parte : m->figli()) {
            // A part without a surname, such as a company, shows up under its element name, so it
            // still counts in the comparison instead of vanishing from the list.
            const NodoXml *pf = parte->figlio(u"loc:PersoneFisiche");
            const NodoXml *cognome = pf ? pf->figlio(u"sc:Cognome") : nullptr;
            r << (cognome ? cognome->testo : parte->nome);
        }
    return r;
}

} // namespace

// Goes through the fulfilment types with different lessor choices and checks only whether the
// section element exists, not what it holds.
TEST(SoggettiRLI, WhenTheSectionIsWritten)
{
    struct Caso {
        const char *tipo;
        Campi adempimento;
        bool scritta;
    };
    // The same choices can decide in opposite ways. With "1·S\t2·S\t" a later annuity writes the
    // section and a termination does not; a termination writes it for the mixed "1·S\t2·N\t", or
    // when a successor is named. The ids 1, 2 and 3 are literals meant for the three parties that
    // parti() adds, so they depend on how the builder numbers them.
    const Caso casi[] = {
        {"STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", {}, true},
        {"STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", {}, true},
        {"CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", {}, true},
        {"SUBENTRO", {}, true},
        {"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", {{"IDLOCATORICS", "1·S\t2·S\t"}}, true},
        {"STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", {{"IDLOCATORICS", "1·N\t2·R\t"}}, false},
        {"PROROGA DEL CONTRATTO (UNICA SOLUZIONE)", {{"IDLOCATORICS", "1·S\t2·N\t"}}, true},
        {"CONGUAGLIO DI IMPOSTA", {}, true}, // no choice at all counts as everyone opting
        {"RISOLUZIONE DEL CONTRATTO", {{"IDLOCATORICS", "1·S\t2·S\t"}}, false},
        {"RISOLUZIONE DEL CONTRATTO", {{"IDLOCATORICS", "1·S\t2·N\t"}}, true},
        {"RISOLUZIONE DEL CONTRATTO",
         {{"IDLOCATORICS", "1·N\t"}, {"SUBENTRO", true}, {"CODFISSUBENTRANTE", "3"}},
         true},
        {"RISOLUZIONE DEL CONTRATTO CON CORRISPETTIVO", {}, false},
        {"RINEGOZIAZIONE DEL CANONE", {}, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + (c.adempimento.empty() ? "" : " with choices"));
        // The type goes through fromUtf8 because some of the names hold "À", which must match the
        // stored text exactly.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            parti(b, 2, 1);
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
        });
        EXPECT_EQ(d.presente(kSoggetti), c.scritta);
    }
}

// Lessors and tenants fill separate sets of four slots. With five lessors and two tenants, L0 to
// L3 and both tenants fit in the first module, and L4 alone opens the second.
TEST(SoggettiRLI, FourLessorsAndFourTenantsAModule)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        parti(b, 5, 2);
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    EXPECT_EQ(nomi(d, kPrimo), QStringList({"L0", "L1", "L2", "L3", "C0", "C1"}));
    EXPECT_EQ(nomi(d, kSoggetti + "/loc:Modulo"), QStringList({"L4"}));
    EXPECT_EQ(d.figli(kSoggetti), QStringList({"loc:PrimoModulo", "loc:Modulo"}));
    // The progressive number runs on across modules and is padded to three digits: the first party
    // of the second module is the fifth lessor, so 005 and not 001.
    EXPECT_EQ(d.nodo(kSoggetti + "/loc:Modulo")->figli()[0]->figlio(u"loc:NumeroProgressivo")->testo, "005");
    // The child lists are compared whole, so these checks fix the order of the elements as well as
    // their presence.
    EXPECT_EQ(d.figli(kPrimo + "/loc:Locatore"),
              QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale", "loc:PersoneFisiche"}));
    EXPECT_EQ(d.figli(kPrimo + "/loc:Conduttore"),
              QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale", "loc:PersoneFisiche",
                           "loc:TipologiaConduttore"}));
    // parti() supplies no first name, sex or birth data, yet their elements are expected: an empty
    // value does not remove the element of a person.
    EXPECT_EQ(d.figli(kPrimo + "/loc:Locatore/loc:PersoneFisiche"),
              QStringList({"sc:Cognome", "sc:Nome", "sc:Sesso", "sc:DataNascita", "sc:ComuneNascita",
                           "sc:ProvinciaNascita"}));

    // No party at all: the section without a module.
    const DocumentoRLI vuoto =
        documento(1, [](PraticaBuilder &b) { b.adempimento(kUnica, QDate(2024, 1, 10)); });
    // Both checks are needed, since an empty list of children alone would not show that the
    // section itself was written.
    EXPECT_TRUE(vuoto.presente(kSoggetti));
    EXPECT_TRUE(vuoto.figli(kSoggetti).isEmpty());
}

// A later annuity with everyone opting writes the lessors only when OPZIONICEDOLARE is set, and
// never a tenant; the module elements are there all the same.
TEST(SoggettiRLI, LaterAnnuityListsLessorsOnlyWithTheOptions)
{
    for (const bool opzioni : {false, true}) {
        SCOPED_TRACE(opzioni);
        // No IDLOCATORICS is given, which counts as every lessor opting, so OPZIONICEDOLARE is the
        // only thing that differs between the two rounds.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            parti(b, 5, 2);
            b.adempimento("STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)", QDate(2024, 1, 10),
                          {{"OPZIONICEDOLARE", opzioni}});
        });
        // Checked before the names, because nomi() returns an empty list for a missing module too.
        // Five lessors need two modules in both rounds, even when neither module holds a party.
        EXPECT_EQ(d.figli(kSoggetti), QStringList({"loc:PrimoModulo", "loc:Modulo"}));
        EXPECT_EQ(nomi(d, kPrimo), opzioni ? QStringList({"L0", "L1", "L2", "L3"}) : QStringList());
        EXPECT_EQ(nomi(d, kSoggetti + "/loc:Modulo"), opzioni ? QStringList({"L4"}) : QStringList());
    }
}

// A take-over lists the parties of its lists only; a party left out still uses its slot, so the
// fifth lessor goes to the second module as number 002.
TEST(SoggettiRLI, PartiesLeftOutUseTheirSlots)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        // Of the five lessors and one tenant, id[1] is L1 and id[4] is L4. L1 keeps the second
        // slot of the first module; L4 has the fifth place and so falls into the second module,
        // although only two parties are written.
        const QList<qint64> id = parti(b, 5, 1);
        b.adempimento("SUBENTRO", QDate(2024, 1, 10),
                      {{"IDCEDENTI", ComponiListaId({id[1]})}, {"IDCESSIONARI", ComponiListaId({id[4]})}});
    });
    EXPECT_EQ(nomi(d, kPrimo), QStringList({"L1"}));
    EXPECT_EQ(nomi(d, kSoggetti + "/loc:Modulo"), QStringList({"L4"}));
    // The Cedente element tells the two sides apart: 1 for a party of IDCEDENTI, 2 for one of
    // IDCESSIONARI.
    EXPECT_EQ(d.testo(kPrimo + "/loc:Locatore/loc:Cedente"), "1");
    // Numbers count the parties written, not the slots: L1 takes 001 and L4 takes 002, where the
    // full listing of five lessors gives L4 005.
    EXPECT_EQ(d.testo(kSoggetti + "/loc:Modulo/loc:Locatore/loc:NumeroProgressivo"), "002");
    EXPECT_EQ(d.testo(kSoggetti + "/loc:Modulo/loc:Locatore/loc:Cedente"), "2");
    // The filter matches part of a text, so any message that speaks of "Cedenti" would be caught.
    // Both lists are filled, hence none is expected.
    EXPECT_EQ(d.mancanti.voci.filter("Cedenti").size(), 0);
}

// Unlike a take-over, an assignment first narrows the parties to those in its lists and then hands
// out the slots. The three blocks cover both lists filled, one filled and none filled.
TEST(SoggettiRLI, AssignmentListsTransferorsAndTransferees)
{
    const QString kCessione = QStringLiteral("CESSIONE DEL CONTRATTO CON CORRISPETTIVO");
    const QString kManca = QStringLiteral("Non sono stati specificati Cedenti e Cessionari nella \"Gestione "
                                          "Cessioni\" in Cronologia Adempimenti");
    {
        // Six tenants, two of them in the lists: one module of the restricted sets.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // id[2] is C1 and id[6] is C5, the sixth tenant. If left-out tenants kept their slots,
            // C5 would land in a second module; here both share the first.
            const QList<qint64> id = parti(b, 1, 6);
            b.adempimento(
                kCessione, QDate(2024, 1, 10),
                {{"IDCEDENTI", ComponiListaId({id[2]})}, {"IDCESSIONARI", ComponiListaId({id[6]})}});
        });
        EXPECT_EQ(d.moduliSoggetti, 1);
        EXPECT_EQ(d.figli(kSoggetti), QStringList({"loc:PrimoModulo"}));
        EXPECT_EQ(nomi(d, kPrimo), QStringList({"C1", "C5"}));
        EXPECT_EQ(d.nodo(kPrimo)->figli()[0]->figlio(u"loc:Cedente")->testo, "1");
        EXPECT_EQ(d.nodo(kPrimo)->figli()[1]->figlio(u"loc:Cedente")->testo, "2");
        // Cedente sits between the personal data and the tenant kind, so the position matters and
        // not just the presence.
        EXPECT_EQ(d.figli(kPrimo + "/loc:Conduttore"),
                  QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale", "loc:PersoneFisiche",
                               "loc:Cedente", "loc:TipologiaConduttore"}));
        EXPECT_FALSE(d.mancanti.voci.contains(kManca));
        // The front page must state the same number of modules as the section holds, so the
        // narrowing has to reach that count as well.
        EXPECT_EQ(d.testo("loc:Documento/loc:Frontespizio/loc:NumeroModuliCompilati"), "1");
    }
    {
        // No transferee: the transferor alone, and the missing pair.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // id[1] is C0, the first tenant. One filled list is enough to narrow the parties, and
            // one empty list is enough to report the pair as missing.
            const QList<qint64> id = parti(b, 1, 2);
            b.adempimento(kCessione, QDate(2024, 1, 10), {{"IDCEDENTI", ComponiListaId({id[1]})}});
        });
        EXPECT_EQ(nomi(d, kPrimo), QStringList({"C0"}));
        // An assertion rather than an expectation: without the message indexOf() gives -1 and the
        // next line would index the categories with it. A failure here leaves the whole test, so
        // the last block does not run either. The lists voci and categorie run in parallel, one
        // category for each message.
        ASSERT_TRUE(d.mancanti.voci.contains(kManca));
        EXPECT_EQ(d.mancanti.categorie[d.mancanti.voci.indexOf(kManca)], kMancantiAdempimenti);
    }
    {
        // Both lists empty: the modules of all parties, every slot empty.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // With nothing to narrow by, the modules are counted over all parties: five tenants
            // exceed the four slots of one module, which makes two.
            parti(b, 1, 5);
            b.adempimento(kCessione, QDate(2024, 1, 10));
        });
        EXPECT_EQ(d.moduliSoggetti, 2);
        EXPECT_EQ(d.figli(kSoggetti), QStringList({"loc:PrimoModulo", "loc:Modulo"}));
        EXPECT_TRUE(d.figli(kPrimo).isEmpty());
        // Two empty lists still give a single message, because the text covers both sides at once.
        EXPECT_EQ(d.mancanti.voci.count(kManca), 1);
    }
}

// A termination that names a successor writes just that party, found through CODFISSUBENTRANTE,
// which holds the party's IDUNICO and not a tax code.
TEST(SoggettiRLI, SuccessorAlone)
{
    const QString kRisoluzione = QStringLiteral("RISOLUZIONE DEL CONTRATTO");
    {
        // A successor that names no party: no section, nothing reported.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            parti(b, 2, 1);
            b.adempimento(kRisoluzione, QDate(2024, 1, 10),
                          {{"SUBENTRO", true}, {"CODFISSUBENTRANTE", "99"}});
        });
        EXPECT_FALSE(d.presente(kSoggetti));
        // The parties from parti() lack first names and birth data, so an empty category also
        // shows that parties other than the successor are not checked here.
        EXPECT_TRUE(d.mancanti.categorie.filter(kMancantiSoggetti).isEmpty());
    }
    {
        // A subtenant is written as a tenant; a person gets no tenant kind; empty values are
        // filed for the successor.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            parti(b, 2, 1);
            // The first argument is the kind of party: 1 is written as a lessor, 2 and 3 as a
            // tenant. The tenant kind is filled in so that its absence from the output below means
            // something.
            const qint64 id =
                b.soggetto(3, {{"COGNOME-RAGSOC", "Neri"}, {"CODFIS", "NRE"}, {"TIPOLOGIACONDUTTORE", "3"}});
            b.adempimento(kRisoluzione, QDate(2024, 1, 10),
                          {{"SUBENTRO", true}, {"CODFISSUBENTRANTE", QString::number(id)}});
        });
        EXPECT_EQ(d.figli(kSoggetti), QStringList({"loc:PrimoModulo"}));
        EXPECT_EQ(d.figli(kPrimo), QStringList({"loc:Conduttore"}));
        // At a registration a tenant who is a person does carry TipologiaConduttore; written alone
        // as successor, the same sort of tenant does not.
        EXPECT_EQ(d.figli(kPrimo + "/loc:Conduttore"),
                  QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale", "loc:PersoneFisiche"}));
        // The successor is the fourth party of the practice but the only one written, so its
        // number starts at 001.
        EXPECT_EQ(d.testo(kPrimo + "/loc:Conduttore/loc:NumeroProgressivo"), "001");
        const QStringList attese = {
            "Il Codice fiscale del soggetto subentrante non è formalmente corretto",
            "Non è stato specificato il Nome del soggetto subentrante",
            "Non è stato specificato il Sesso del soggetto subentrante",
            "Non è stata specificata la Data di nascita del soggetto subentrante",
            "Non è stato specificato il Comune di nascita del soggetto subentrante",
            "Non è stata specificata la Provincia di nascita del soggetto subentrante"};
        // Picks the messages of one category while keeping their order. Comparing the whole list
        // proves that the other three parties add nothing and that the tax code is reported before
        // the personal data.
        QStringList voci;
        for (qsizetype i = 0; i < d.mancanti.voci.size(); ++i)
            if (d.mancanti.categorie[i] == kMancantiSoggetti)
                voci << d.mancanti.voci[i];
        EXPECT_EQ(voci, attese);
    }
    {
        // A company: a lessor not present at the signing, a tenant with its kind.
        for (const int tipo : {1, 2}) {
            SCOPED_TRACE(tipo);
            const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
                parti(b, 1, 1);
                // Both parties get the absence flag, the tenant kind and a VAT number. The exact
                // child lists then show that a lessor takes only the flag, a tenant only the kind,
                // and that neither is marked as a VAT subject in a termination.
                const qint64 id = b.soggetto(tipo, {{"NATURA", "PERSONA GIURIDICA"},
                                                    {"COGNOME-RAGSOC", "Eredi Srl"},
                                                    {"CODFIS", "01234567890"},
                                                    {"PIVA", "01234567890"},
                                                    {"NONPRESENTEINCONTRATTO", true},
                                                    {"TIPOLOGIACONDUTTORE", "1"}});
                b.adempimento(kRisoluzione, QDate(2024, 1, 10),
                              {{"SUBENTRO", true}, {"CODFISSUBENTRANTE", QString::number(id)}});
            });
            const QString parte = kPrimo + (tipo == 1 ? "/loc:Locatore" : "/loc:Conduttore");
            EXPECT_EQ(d.figli(parte),
                      QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale", "loc:SoggettiDiversiDaPF",
                                   tipo == 1 ? "loc:ProprietarioNonPresente" : "loc:TipologiaConduttore"}));
            EXPECT_EQ(
                d.testo(parte + (tipo == 1 ? "/loc:ProprietarioNonPresente" : "/loc:TipologiaConduttore")),
                "1");
            // The name is entered in mixed case and written in capitals.
            EXPECT_EQ(d.testo(parte + "/loc:SoggettiDiversiDaPF/loc:Denominazione"), "EREDI SRL");
        }
    }
}

// A lessor's VAT number marks a VAT subject except under S1; a tenant's under every contract
// type; either way only at a first registration, and the contract must then be attached.
TEST(SoggettiRLI, VatSubjects)
{
    // Each row gives a contract type, a fulfilment and whether the lessor and the tenant are
    // expected to be marked. The first two rows differ only in the contract type, the first and
    // third only in the fulfilment.
    struct Caso {
        const char *nome;
        int contratto;
        const char *tipo;
        bool locatore, conduttore;
    };
    const Caso casi[] = {
        {"residential lease", 1, "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", true, true},
        {"shop lease (S1)", 7, "STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", false, true},
        {"later fulfilment", 1, "CESSIONE DEL CONTRATTO SENZA CORRISPETTIVO", false, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(c.contratto, [&](PraticaBuilder &b) {
            b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
            const qint64 l = b.locatore({{"COGNOME-RAGSOC", "Rossi"}, {"PIVA", "01234567890"}});
            const qint64 t = b.conduttore({{"COGNOME-RAGSOC", "Verdi"}, {"PIVA", "09876543210"}});
            // The lists matter to the assignment row, which would otherwise write neither party,
            // leaving nothing to check for the VAT mark.
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10),
                          {{"IDCEDENTI", ComponiListaId({l})}, {"IDCESSIONARI", ComponiListaId({t})}});
        });
        // "(assente)" is what testo() gives for an element that is not there, so an unmarked party
        // has no SoggettivitaIVA at all rather than a 0.
        EXPECT_EQ(d.testo(kPrimo + "/loc:Locatore/loc:SoggettivitaIVA"), c.locatore ? "1" : "(assente)");
        EXPECT_EQ(d.testo(kPrimo + "/loc:Conduttore/loc:SoggettivitaIVA"), c.conduttore ? "1" : "(assente)");
    }
    // A tenant's VAT number alone makes the signed contract due.
    const DocumentoRLI l1 = documento(1, [](PraticaBuilder &b) {
        b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
        // A single tenant stays well under the limit of three parties a side, so that rule cannot
        // be what makes the attachment due.
        b.conduttore({{"COGNOME-RAGSOC", "Verdi"}, {"PIVA", "09876543210"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    EXPECT_TRUE(l1.obbligoAllegati);
}

TEST(SoggettiRLI, MoreThanThreeLessorsOrTenantsNeedTheContract)
{
    // The limit applies to each side by itself: 3 and 3 make six parties and need no contract,
    // while 4 and 1 make five and do. The parties have no VAT number, which would make the
    // attachment due on its own.
    const std::pair<int, int> casi[] = {{3, 3}, {4, 1}, {1, 4}};
    for (const auto &[locatori, conduttori] : casi) {
        SCOPED_TRACE(std::to_string(locatori) + " lessors, " + std::to_string(conduttori) + " tenants");
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
            parti(b, locatori, conduttori);
            b.adempimento(kUnica, QDate(2024, 1, 10));
        });
        EXPECT_EQ(d.obbligoAllegati, locatori > 3 || conduttori > 3);
    }
}

// At a registration the flag becomes an element named Locatore inside the lessor's own Locatore,
// hence the doubled path. For a lessor written alone as successor it is ProprietarioNonPresente
// instead.
TEST(SoggettiRLI, LessorNotPresentAtTheSigning)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.locatore({{"COGNOME-RAGSOC", "Rossi"}, {"NONPRESENTEINCONTRATTO", true}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    // No tax code was entered, yet CodiceFiscale is expected among the children: the element is
    // written even without a value.
    EXPECT_EQ(d.figli(kPrimo + "/loc:Locatore"), QStringList({"loc:NumeroProgressivo", "loc:CodiceFiscale",
                                                              "loc:PersoneFisiche", "loc:Locatore"}));
    EXPECT_EQ(d.testo(kPrimo + "/loc:Locatore/loc:Locatore"), "1");
}

// Birth places and municipalities of the province of Bolzano get their German name the way the
// agency's lists write them.
TEST(SoggettiRLI, BolzanoNames)
{
    // The name conversion is called directly, without writing a document, so this test opens the
    // practice and builds the context itself. The tables are the last argument; the second context
    // further down leaves them out.
    PraticaBuilder b(1);
    b.adempimento(kUnica, QDate(2024, 1, 10));
    auto p = b.apri();
    ContestoRLI c(*p, 1, ModoRLI::Stampa, 0, kGiornoInvioRLI, &tabelleSpedite());
    // The German name follows the Italian one between two dots, in capitals and with plain
    // letters: Ö becomes O, Ü becomes U and ß becomes SS, while the È of the Italian part stays.
    // Outer spaces and a trailing province in brackets go before the search, so "ORTISEI (BZ)" is
    // looked up as "ORTISEI". The bracket goes for other provinces too, as "TRENTO (TN)" shows.
    const struct {
        const char *luogo, *provincia, *atteso;
    } casi[] = {
        {"BOLZANO", "BZ", "BOLZANO .BOZEN."},
        {"ORTISEI (BZ)", "BZ", "ORTISEI .ST ULRICH."},                    // dots removed
        {"FUNES", "BZ", "FUNES .VILLNOSS."},                              // ß
        {"FIÈ ALLO SCILIAR", "BZ", "FIÈ ALLO SCILIAR .VOLS AM SCHLERN."}, // Ö
        {"SANTA CRISTINA VALGARDENA", "BZ", "SANTA CRISTINA VALGARDENA .ST CHRISTINA IN GRODEN."},
        {"LUSON", "BZ", "LUSON .LUSEN."},        // Ü
        {"MONTAGNA", "BZ", "MONTAGNA .MONTAN."}, // the former name
        {" BOLZANO ", "BZ", "BOLZANO .BOZEN."},
        {"ROMA", "BZ", "ROMA"},       // not in the table
        {"Bolzano", "BZ", "Bolzano"}, // the table is searched exactly
        {"BOLZANO", "bz", "BOLZANO"}, // so is the province
        {"BOLZANO", "TN", "BOLZANO"},
        {"TRENTO (TN)", "TN", "TRENTO"},
        {"", "BZ", ""},
    };
    for (const auto &k : casi)
        EXPECT_EQ(NomeComuneRLI(c, QString::fromUtf8(k.luogo), QString::fromUtf8(k.provincia)),
                  QString::fromUtf8(k.atteso))
            << k.luogo;

    // Without tables a name stays Italian.
    ContestoRLI senza(*p, 1, ModoRLI::Stampa, 0, kGiornoInvioRLI);
    EXPECT_EQ(NomeComuneRLI(senza, "BOLZANO", "BZ"), "BOLZANO");
}

// Checks which messages the parties raise and in what order: lessors before tenants, and for each
// person the tax code first, then the name, sex and birth data.
TEST(SoggettiRLI, MissingDataOfTheParties)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        b.locatore({{"CODFIS", "RSSMRA70A01H50"}});                               // 14 characters
        // Eleven digits pass as a company's tax code, and a company is not asked for a first name,
        // sex or birth data, so the missing company name is its only message.
        b.locatore({{"NATURA", "PERSONA GIURIDICA"}, {"CODFIS", "01234567890"}}); // no name
        b.conduttore({{"COGNOME-RAGSOC", "Verdi"},
                      {"NOME", "Ada"},
                      {"SESSO", "FEMMINILE"},
                      {"DDINAS", QDate(1990, 1, 1)},
                      {"LDINAS", "PISA (PI)"},
                      {"PDINAS", "PI"},
                      {"CODFIS", "vrddaa90a41g702x"}});
        // Twelve digits are refused as a tax code. The surname is present, so the messages for
        // this tenant go on with the first name.
        b.conduttore({{"COGNOME-RAGSOC", "Zeta"}, {"CODFIS", "012345678901"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    // The ordinals in the expected texts restart for the tenants. The first tenant appears in none
    // of them, which shows that complete data raise no message and that a lower-case tax code is
    // accepted.
    QStringList soggetti;
    for (qsizetype i = 0; i < d.mancanti.voci.size(); ++i)
        if (d.mancanti.categorie[i] == kMancantiSoggetti)
            soggetti << d.mancanti.voci[i];
    // Two lessors without a name sort by IDUNICO: the person, then the company.
    EXPECT_EQ(soggetti, QStringList({
                            "Il Codice fiscale del 1° locatore non è formalmente corretto",
                            "Non è stato specificato il Cognome per il 1° locatore",
                            "Non è stato specificato il Nome per il 1° locatore",
                            "Non è stato specificato il Sesso per il 1° locatore",
                            "Non è stata specificata la Data di nascita per il 1° locatore",
                            "Non è stato specificato il Comune di nascita per il 1° locatore",
                            "Non è stata specificata la Provincia di nascita per il 1° locatore",
                            "Non è stata specificata la Ragione sociale per il 2° locatore",
                            "Il Codice fiscale del 2° conduttore non è formalmente corretto",
                            "Non è stato specificato il Nome per il 2° conduttore",
                            "Non è stato specificato il Sesso per il 2° conduttore",
                            "Non è stata specificata la Data di nascita per il 2° conduttore",
                            "Non è stato specificato il Comune di nascita per il 2° conduttore",
                            "Non è stata specificata la Provincia di nascita per il 2° conduttore",
                        }));
    // The complete tenant, cleaned.
    const QString t = kPrimo + "/loc:Conduttore/";
    // The first tenant's values are normalised on writing: the tax code in capitals, FEMMINILE as
    // F, the date as eight digits without separators, and "PISA (PI)" without its province.
    EXPECT_EQ(d.testo(t + "loc:CodiceFiscale"), "VRDDAA90A41G702X");
    EXPECT_EQ(d.testo(t + "loc:PersoneFisiche/sc:Sesso"), "F");
    EXPECT_EQ(d.testo(t + "loc:PersoneFisiche/sc:DataNascita"), "01011990");
    EXPECT_EQ(d.testo(t + "loc:PersoneFisiche/sc:ComuneNascita"), "PISA");

    // An empty tax code has its own message.
    const DocumentoRLI senza = documento(1, [](PraticaBuilder &b) {
        b.conduttore({{"COGNOME-RAGSOC", "Zeta"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    // Looks for this one message only, since the same tenant also lacks a first name and birth
    // data and raises messages for those.
    EXPECT_TRUE(
        senza.mancanti.voci.contains("Non è stato specificato il Codice fiscale per il 1° conduttore"));
}
