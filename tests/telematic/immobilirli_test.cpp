// The properties of the RLI file: when the section is written, modules, parcels, municipality
// codes and sections, categories and incomes, addresses, the attachment obligation and the
// missing data.
#include "aiutirli.h"
#include "praticherli.h"

#include "platform/packetfile.h"
#include "store/fileroutines.h"
#include "telematic/immobilirli.h"

using namespace qv;
using namespace qvtest;

namespace
{

// The fulfilment type used by the tests that are not about the type itself. It makes the writer
// produce the properties section, so those tests can look inside it.
const QString kUnica = QStringLiteral("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)");
const QString kImmobili = QStringLiteral("loc:Documento/loc:Immobili");
// Ends with a slash so that a test only appends the child's name. It leads into the first module;
// a fifth property sits under loc:Modulo and needs its own path.
const QString kI = kImmobili + QStringLiteral("/loc:PrimoModulo/loc:Immobile/");

// The field the upgrade chain adds to the properties when a pratica is opened, for the
// builder's own records.
void inViaDiAccatastamento(PraticaBuilder &b)
{
    // The guard lets the helper run on a dataset that already has the field. Both callers run it
    // before adding any property, so the records can carry a value for it.
    if (!b.dsImmobili().hasField("INVIADIACCATASTAMENTO"))
        b.dsImmobili().addFieldDef(booleanField("INVIADIACCATASTAMENTO"));
}

// A first registration in Rome of one property with those fields.
DocumentoRLI unImmobile(const Campi &campi, const Campi &dati = {})
{
    // The order of the two dati() calls matters: the Rome defaults go in first, then the caller's
    // fields replace them. Passing an empty COMUNE and PROVINCIA therefore gives a contract that
    // names no municipality.
    return documento(1, [&](PraticaBuilder &b) {
        inViaDiAccatastamento(b);
        b.dati({{"COMUNE", "ROMA"}, {"PROVINCIA", "RM"}});
        b.dati(dati);
        b.immobile(campi);
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
}

// Keeps the missing-data messages that contain "immobile", with or without an ordinal ("del 1°
// immobile", "dell'immobile"), so gaps in the other sections of these small pratiche do not
// disturb the comparisons. The match is on the exact lower-case text, so rewording a message can
// drop it from the list.
QStringList immobili(const DocumentoRLI &d)
{
    return d.mancanti.voci.filter(QStringLiteral("immobile"));
}

} // namespace

// Whether the section appears depends on the fulfilment type together with its tax option fields,
// so each row changes the fulfilment and leaves the parties and the property alone.
TEST(ImmobiliRLI, WhenTheSectionIsWritten)
{
    struct Caso {
        const char *nome, *tipo;
        Campi adempimento;
        bool scritta;
    };
    // IDLOCATORICS holds one entry per lessor: the number, a middle dot, a letter and a tab. For a
    // later annuity the section needs both OPZIONICEDOLARE and a lessor marked S: without the
    // flag, or with R in place of S, it is left out. For a termination it works the other way:
    // "1·S 2·N" without the flag writes the section, while the flag with "1·S" leaves it out.
    const Caso casi[] = {
        {"first registration", "STIPULA DEL CONTRATTO (ANNUALE, PRIMA ANNUALITÀ)", {}, true},
        {"cadastral notice", "CESSIONE DEL CONTRATTO CON CORRISPETTIVO", {{"CDC", true}}, true},
        {"later annuity under the flat-rate tax",
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"OPZIONICEDOLARE", true}, {"IDLOCATORICS", "1·S\t"}},
         true},
        {"later annuity, no lessor written",
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"IDLOCATORICS", "1·S\t"}},
         false},
        {"later annuity revoking",
         "STIPULA DEL CONTRATTO (ANNUALE, ANNUALITÀ SUCCESSIVE)",
         {{"OPZIONICEDOLARE", true}, {"IDLOCATORICS", "1·R\t"}},
         false},
        {"termination, some opting", "RISOLUZIONE DEL CONTRATTO", {{"IDLOCATORICS", "1·S\t2·N\t"}}, true},
        {"termination, all opting",
         "RISOLUZIONE DEL CONTRATTO",
         {{"OPZIONICEDOLARE", true}, {"IDLOCATORICS", "1·S\t"}},
         false},
        {"assignment", "CESSIONE DEL CONTRATTO CON CORRISPETTIVO", {{"OPZIONICEDOLARE", true}}, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Both lessors and the property are present in every row, so a section that is left out is
        // due to the fulfilment and not to a lack of properties.
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            b.locatore({{"COGNOME-RAGSOC", "Rossi"}});
            b.locatore({{"COGNOME-RAGSOC", "Verdi"}});
            b.immobile({{"TIPOLOGIAIMMOBILE", "1"}});
            // The titles hold accented letters as UTF-8 bytes, hence the explicit decoding; a
            // wrongly decoded title would not match the fulfilment type.
            b.adempimento(QString::fromUtf8(c.tipo), QDate(2024, 1, 10), c.adempimento);
        });
        EXPECT_EQ(d.presente(kImmobili), c.scritta);
    }
}

// A module holds four properties and the next one opens another module under a different element
// name, so five are the smallest number that shows the split.
TEST(ImmobiliRLI, FourPropertiesAModule)
{
    const DocumentoRLI d = documento(1, [](PraticaBuilder &b) {
        // The first property is the main one (type 1) and the other four are appurtenances (type
        // 2). FOGLIO runs from 1 to 5, so the sheet number tells which property landed in which
        // module.
        for (int i = 0; i < 5; ++i)
            b.immobile({{"TIPOLOGIAIMMOBILE", i == 0 ? "1" : "2"}, {"FOGLIO", QString::number(i + 1)}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
    });
    EXPECT_EQ(d.figli(kImmobili), QStringList({"loc:PrimoModulo", "loc:Modulo"}));
    EXPECT_EQ(d.figli(kImmobili + "/loc:PrimoModulo").size(), 4);
    // The progressive number goes on across modules and is padded to three digits: the fifth
    // property is 005 although it is the first in its module.
    EXPECT_EQ(d.testo(kImmobili + "/loc:Modulo/loc:Immobile/loc:NumeroProgressivoImmobile"), "005");
    EXPECT_EQ(d.testo(kImmobili + "/loc:Modulo/loc:Immobile/loc:DatiCatastali/reg:Foglio"), "5");
    EXPECT_TRUE(d.obbligoAllegati); // four appurtenances
}

// One fully filled property shows every conversion at once, with nothing left to report as
// missing.
TEST(ImmobiliRLI, ElementsOfAFlat)
{
    const DocumentoRLI d = unImmobile({{"COMUNE", "ROMA"},
                                       {"PROVINCIA", "RM"},
                                       {"CATASTO", "CF"},
                                       {"SEZIONE", "a"},
                                       {"FOGLIO", "412"},
                                       {"MAPPALE", "88"},
                                       {"SUB", "7"},
                                       {"CATEGORIA", "A/2"},
                                       {"RENDITA", euro(1234.5)},
                                       {"UBICAZIONE", "Via Roma 1"},
                                       {"PORZIONE", true},
                                       {"TIPOLOGIAIMMOBILE", "1"}});
    // The comparison covers the whole list in order, so an element that is added, dropped or moved
    // fails here. There is no loc:NumCivico because the address comes from the property, whose
    // house number stays inside the address text.
    EXPECT_EQ(
        d.figli(kImmobili + "/loc:PrimoModulo/loc:Immobile"),
        QStringList({"loc:NumeroProgressivoImmobile", "loc:TipologiaImmobile", "loc:CodiceComuneCatastale",
                     "loc:TipoCatasto", "loc:PorzioneImmobile", "loc:SezioneUrbana", "loc:DatiCatastali",
                     "loc:Comune", "loc:Provincia", "loc:CategoriaCatastale", "loc:RenditaCatastale",
                     "loc:TipologiaIndirizzo", "loc:Indirizzo"}));
    EXPECT_EQ(d.testo(kI + "loc:CodiceComuneCatastale"), "H501");
    // The register is translated on the way out: CF becomes U, and the PORZIONE flag below becomes
    // the letter P.
    EXPECT_EQ(d.testo(kI + "loc:TipoCatasto"), "U");
    EXPECT_EQ(d.testo(kI + "loc:PorzioneImmobile"), "P");
    EXPECT_EQ(d.testo(kI + "loc:SezioneUrbana"), "A");
    EXPECT_EQ(d.figli(kI + "loc:DatiCatastali"),
              QStringList({"reg:Foglio", "reg:Particella", "reg:Subalterno"}));
    // The slash of the category is dropped, A/2 giving A2.
    EXPECT_EQ(d.testo(kI + "loc:CategoriaCatastale"), "A2");
    // Amounts have a decimal comma, two decimals and no thousands separator, unlike the charge
    // summary, which writes 1.250,50.
    EXPECT_EQ(d.testo(kI + "loc:RenditaCatastale"), "1234,50");
    // The address is split at its first word when that is a street type: "Via Roma 1" gives VIA
    // and ROMA 1, both in capitals.
    EXPECT_EQ(d.testo(kI + "loc:TipologiaIndirizzo"), "VIA");
    EXPECT_EQ(d.testo(kI + "loc:Indirizzo"), "ROMA 1");
    EXPECT_TRUE(immobili(d).isEmpty()) << immobili(d).join(" | ").toStdString();
    EXPECT_FALSE(d.obbligoAllegati);
}

TEST(ImmobiliRLI, Parcels)
{
    // "(assente)" is what testo() gives for an element that is not in the document, while an empty
    // string means that the element is there without text. The tables in this file rely on that
    // difference.
    struct Caso {
        const char *mappale;
        QStringList elementi;
        const char *particella, *denominatore;
    };
    const QStringList conDenominatore = {"reg:Foglio", "reg:Particella", "reg:Particella_Denominatore"};
    const QStringList senza = {"reg:Foglio", "reg:Particella"};
    // The parcel is trimmed and then split at the first slash or space, whichever comes first.
    // "12/3 4" gives 12 and "3 4", the later space staying in the denominator. "123/" still writes
    // the denominator element, but empty; " 123 " writes none, because its trailing space is gone
    // before the split.
    const Caso casi[] = {
        {"123/4", conDenominatore, "123", "4"},
        {"123 4", conDenominatore, "123", "4"},
        {"123/", conDenominatore, "123", ""},
        {"123", senza, "123", "(assente)"},
        {"12/3 4", conDenominatore, "12", "3 4"},
        {" 123 ", senza, "123", "(assente)"},
        {"", senza, "", "(assente)"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.mappale);
        const DocumentoRLI d =
            unImmobile({{"FOGLIO", "1"}, {"MAPPALE", c.mappale}, {"TIPOLOGIAIMMOBILE", "1"}});
        EXPECT_EQ(d.figli(kI + "loc:DatiCatastali"), c.elementi);
        EXPECT_EQ(d.testo(kI + "loc:DatiCatastali/reg:Particella"), c.particella);
        EXPECT_EQ(d.testo(kI + "loc:DatiCatastali/reg:Particella_Denominatore"), c.denominatore);
        // The message is expected just when the row's parcel text is empty; the reg:Particella
        // element is written even then.
        EXPECT_EQ(immobili(d).contains("Non è stato specificato il numero di Particella del 1° immobile"),
                  !*c.particella);
    }
}

TEST(ImmobiliRLI, MunicipalityCodesAndSections)
{
    struct Caso {
        const char *nome;
        Campi campi;
        const char *codice, *sezione, *comune, *provincia;
    };
    // A property without COMUNE takes the contract's municipality, and its own COMUNECATASTALE is
    // then ignored: Z123 alone gives Rome's H501. An unknown name or a wrong province gives an
    // empty code element, not an absent one. For land a one-letter section joins the code (H501
    // and B give H501B) and no section element is written; a longer one, such as AB, stays
    // separate. In the last row the two-language name is cut at 40 bytes, leaving a space at the
    // end that belongs to the expected value.
    const Caso casi[] = {
        {"from the table", {{"COMUNE", "MILANO"}, {"PROVINCIA", "MI"}}, "F205", "(assente)", "MILANO", "MI"},
        {"without regard to case",
         {{"COMUNE", "milano"}, {"PROVINCIA", "mi"}},
         "F205",
         "(assente)",
         "MILANO",
         "MI"},
        // The shipped table has no CODCF: a code typed on the property wins.
        {"code typed on the property",
         {{"COMUNE", "MILANO"}, {"PROVINCIA", "MI"}, {"COMUNECATASTALE", "Z123"}},
         "Z123",
         "(assente)",
         "MILANO",
         "MI"},
        {"unknown municipality",
         {{"COMUNE", "ATLANTIDE"}, {"PROVINCIA", "MI"}},
         "",
         "(assente)",
         "ATLANTIDE",
         "MI"},
        {"wrong province", {{"COMUNE", "MILANO"}, {"PROVINCIA", "RM"}}, "", "(assente)", "MILANO", "RM"},
        {"none: the contract's municipality",
         {{"COMUNECATASTALE", "Z123"}},
         "H501",
         "(assente)",
         "ROMA",
         "RM"},
        {"buildings, one-letter section", {{"CATASTO", "CF"}, {"SEZIONE", "B"}}, "H501", "B", "ROMA", "RM"},
        {"land, one-letter section",
         {{"CATASTO", "CT"}, {"SEZIONE", "B"}},
         "H501B",
         "(assente)",
         "ROMA",
         "RM"},
        {"land, longer section", {{"CATASTO", "CT"}, {"SEZIONE", "AB"}}, "H501", "AB", "ROMA", "RM"},
        {"section cut to 3", {{"CATASTO", "CF"}, {"SEZIONE", "ABCDE"}}, "H501", "ABC", "ROMA", "RM"},
        {"municipality with its province",
         {{"COMUNE", "BOLZANO (BZ)"}, {"PROVINCIA", "BZ"}},
         "",
         "(assente)",
         "BOLZANO .BOZEN.",
         "BZ"},
        {"Bolzano name cut to 40 bytes",
         {{"COMUNE", "APPIANO SULLA STRADA DEL VINO"}, {"PROVINCIA", "BZ"}},
         "A332",
         "(assente)",
         "APPIANO SULLA STRADA DEL VINO .EPPAN AN ",
         "BZ"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The table is const, so the row is copied before the property type is added; without a
        // type 1 the property would not count as the main one.
        Campi campi = c.campi;
        campi.push_back({"TIPOLOGIAIMMOBILE", "1"});
        const DocumentoRLI d = unImmobile(campi);
        EXPECT_EQ(d.testo(kI + "loc:CodiceComuneCatastale"), c.codice);
        EXPECT_EQ(d.testo(kI + "loc:SezioneUrbana"), c.sezione);
        EXPECT_EQ(d.testo(kI + "loc:Comune"), QString::fromUtf8(c.comune));
        EXPECT_EQ(d.testo(kI + "loc:Provincia"), c.provincia);
        EXPECT_FALSE(
            d.mancanti.voci.join(' ').contains("Comune di ubicazione")); // a missing code is not filed
    }
    // Neither the property nor the contract names one.
    const DocumentoRLI d = unImmobile({{"TIPOLOGIAIMMOBILE", "1"}}, {{"COMUNE", ""}, {"PROVINCIA", ""}});
    // The whole list is compared, so the order of the messages counts too: sheet, parcel,
    // municipality, province. The property has no CATASTO either, and nothing is expected about
    // its category or income.
    EXPECT_EQ(immobili(d),
              QStringList({"Non è stato specificato il numero di Foglio del 1° immobile",
                           "Non è stato specificato il numero di Particella del 1° immobile",
                           "Non è stato specificato il Comune di ubicazione del 1° immobile",
                           "Non è stata specificata la Provincia di ubicazione del 1° immobile"}));
}

// The register-change table replaces the code and the section of a municipality and section.
TEST(ImmobiliRLI, RegisterChangeReplacement)
{
    // The changed table goes into a temporary folder, removed when the test ends, so the shipped
    // file is read but never written.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    {
        ClientDataSet casi;
        loadFromFile(casi, QStringLiteral(QV_SOURCE_DIR "/data/CASIVOLTURA.CDS"));
        casi.append();
        casi.setValue("COMUNE", QStringLiteral("MILANO"));
        casi.setValue("SEZIONE", QStringLiteral("X"));
        casi.setValue("NUOVOCODICE", QStringLiteral("M999"));
        casi.setValue("NUOVASEZIONE", QStringLiteral("Y"));
        casi.post();
        saveToFile(casi, cartella.filePath("CASIVOLTURA.CDS"), PacketFormat::Binary);
    }
    TabelleRLI tabelle(&comuniSpediti());
    // The folder holds just CASIVOLTURA.CDS at this point, so this load also covers a folder with
    // only some of the tables.
    tabelle.carica(cartella.path()); // COMUNIBOLZANO.CDS from the shipped data
    for (const char *catasto : {"CF", "CT"}) {
        SCOPED_TRACE(catasto);
        PraticaBuilder b(1);
        // "Milano" and "x" differ in case from the MILANO and X of the added record, so the match
        // has to ignore case.
        b.immobile({{"COMUNE", "Milano"},
                    {"PROVINCIA", "MI"},
                    {"SEZIONE", "x"},
                    {"CATASTO", catasto},
                    {"TIPOLOGIAIMMOBILE", "1"}});
        // Same municipality without a section: the record's key is the pair, so this property must
        // keep F205.
        b.immobile(
            {{"COMUNE", "Milano"}, {"PROVINCIA", "MI"}, {"CATASTO", catasto}, {"TIPOLOGIAIMMOBILE", "1"}});
        b.adempimento(kUnica, QDate(2024, 1, 10));
        auto p = b.apri();
        ContestoRLI c(*p, 1, ModoRLI::Stampa, 0, kGiornoInvioRLI, &tabelle);
        const NodoXml f = CostruisciFornituraRLI(c);
        // A reference into the tree owned by f, which has to outlive the checks below.
        const NodoXml &modulo =
            *f.figlio(u"loc:Documento")->figlio(u"loc:Immobili")->figlio(u"loc:PrimoModulo");
        const bool fabbricato = QLatin1String(catasto) == QLatin1String("CF");
        // The replacement applies to buildings only. CF turns F205 and X into M999 and Y; CT keeps
        // the land rule, where the one-letter section joins the code as F205X.
        EXPECT_EQ(modulo.figli()[0]->figlio(u"loc:CodiceComuneCatastale")->testo,
                  fabbricato ? "M999" : "F205X");
        const NodoXml *sezione = modulo.figli()[0]->figlio(u"loc:SezioneUrbana");
        // For land the section element is absent; the null pointer is read as empty text, which
        // equals the expected "".
        EXPECT_EQ(sezione ? sezione->testo : QString(), fabbricato ? "Y" : "");
        EXPECT_EQ(modulo.figli()[1]->figlio(u"loc:CodiceComuneCatastale")->testo, "F205");
    }

    // A damaged table stops with its name.
    QFile danneggiata(cartella.filePath("COMUNIBOLZANO.CDS"));
    ASSERT_TRUE(danneggiata.open(QIODevice::WriteOnly));
    danneggiata.write("<?xml version=\"1.0\"?><DATAPACKET");
    // Closing flushes the truncated XML to disk before carica() reads it.
    danneggiata.close();
    // A fresh object, so that no table loaded earlier can stand in for the damaged one.
    TabelleRLI rotte;
    try {
        rotte.carica(cartella.path());
        // Reached only if carica() returns normally, which would otherwise let the test pass
        // without checking anything.
        ADD_FAILURE() << "a damaged table was read";
    } catch (const ErroreFile &e) {
        EXPECT_TRUE(e.messaggio().contains("COMUNIBOLZANO.CDS")) << e.messaggio().toStdString();
    }
}

TEST(ImmobiliRLI, CategoryAndIncome)
{
    struct Caso {
        const char *nome;
        Campi campi;
        const char *categoria, *rendita;
        QStringList messaggi;
    };
    // An absent element and an empty one mean different things here. Land without a category gets
    // no category element and no message; a building gets an empty element and a message. A
    // missing income is written as 0,00 and reported only for the building. Category F leaves the
    // income out even when RENDITA holds 5. The unit still being entered keeps its category A2
    // although its register is CT.
    const Caso casi[] = {
        {"land without category", {{"CATASTO", "CT"}}, "(assente)", "0,00", {}},
        {"land with an income", {{"CATASTO", "CT"}, {"RENDITA", euro(12.4)}}, "(assente)", "12,40", {}},
        {"building without income",
         {{"CATASTO", "CF"}, {"CATEGORIA", "A/3"}},
         "A3",
         "0,00",
         {"Non è stata specificata la Rendita catastale del 1° immobile"}},
        {"building without category",
         {{"CATASTO", "CF"}, {"RENDITA", euro(100)}},
         "",
         "100,00",
         {"Non è stata specificata la Categoria catastale del 1° immobile"}},
        {"a category F has no income",
         {{"CATASTO", "CF"}, {"CATEGORIA", "F/3"}, {"RENDITA", euro(5)}},
         "F3",
         "(assente)",
         {}},
        {"still being entered in the cadastre",
         {{"CATASTO", "CT"}, {"CATEGORIA", "A/2"}, {"INVIADIACCATASTAMENTO", true}},
         "A2",
         "0,00",
         {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Campi campi = c.campi;
        campi.insert(campi.end(), {{"TIPOLOGIAIMMOBILE", "1"}, {"FOGLIO", "1"}, {"MAPPALE", "2"}});
        const DocumentoRLI d = unImmobile(campi);
        EXPECT_EQ(d.testo(kI + "loc:CategoriaCatastale"), c.categoria);
        EXPECT_EQ(d.testo(kI + "loc:RenditaCatastale"), c.rendita);
        // The category messages come first in the joined list, then those on the income; sheet,
        // parcel and address messages are left out of the comparison.
        EXPECT_EQ(immobili(d).filter("Categoria") + immobili(d).filter("Rendita"), c.messaggi);
    }
}

// A unit still being entered has no cadastral data; it and a land parcel need the contract.
TEST(ImmobiliRLI, AttachmentObligation)
{
    struct Caso {
        const char *nome;
        // One entry per property of the pratica; an empty vector is a pratica without properties.
        std::vector<Campi> immobili;
        bool atteso;
    };
    const Campi principale{{"TIPOLOGIAIMMOBILE", "1"}, {"CATASTO", "CF"}};
    const Campi pertinenza{{"TIPOLOGIAIMMOBILE", "2"}, {"CATASTO", "CF"}};
    // Three appurtenances are the most that a main property can have without the contract being
    // attached; the fourth brings the obligation. The last row sets no CATASTO, so there the
    // obligation comes from the INVIADIACCATASTAMENTO flag and not from the land register.
    const Caso casi[] = {
        {"main and three appurtenances", {principale, pertinenza, pertinenza, pertinenza}, false},
        {"main and four appurtenances", {principale, pertinenza, pertinenza, pertinenza, pertinenza}, true},
        {"no main property", {pertinenza}, true},
        {"no property at all", {}, true},
        {"land", {{{"TIPOLOGIAIMMOBILE", "1"}, {"CATASTO", "CT"}}}, true},
        {"being entered", {{{"TIPOLOGIAIMMOBILE", "1"}, {"INVIADIACCATASTAMENTO", true}}}, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const DocumentoRLI d = documento(1, [&](PraticaBuilder &b) {
            // The last row sets this field, so it must exist before the properties are added.
            inViaDiAccatastamento(b);
            for (const Campi &i : c.immobili)
                b.immobile(i);
            b.adempimento(kUnica, QDate(2024, 1, 10));
        });
        EXPECT_EQ(d.obbligoAllegati, c.atteso);
    }
    const DocumentoRLI d =
        unImmobile({{"TIPOLOGIAIMMOBILE", "1"}, {"INVIADIACCATASTAMENTO", true}, {"FOGLIO", "1"}});
    // The flag has an element of its own, and it suppresses the cadastral data even though this
    // property has a sheet number.
    EXPECT_EQ(d.testo(kI + "loc:InViaDiAccatastamento"), "1");
    EXPECT_FALSE(d.presente(kI + "loc:DatiCatastali"));
    EXPECT_TRUE(immobili(d).filter("Foglio").isEmpty());
}

TEST(ImmobiliRLI, Addresses)
{
    struct Caso {
        const char *nome;
        // The first group goes on the property, the second on the contract, whose address is the
        // fallback.
        Campi campi, dati;
        QStringList elementi;
        const char *tipologia, *indirizzo, *civico;
        QStringList messaggi;
    };
    const QStringList dug = {"loc:TipologiaIndirizzo", "loc:Indirizzo"};
    const QStringList conCivico = {"loc:TipologiaIndirizzo", "loc:Indirizzo", "loc:NumCivico"};
    const QString manca =
        QStringLiteral("Non è stata specificata la Tipologia dell'indirizzo del 1° immobile");
    // The property's address excludes the contract's entirely, number included: NCIVICO 5 is not
    // written beside VIA ROMA 1. Outer spaces are trimmed but inner ones stay, as in "DEI MILLE
    // 12". A street type must be a whole word, so VIALETTO is not read as VIALE. When it is absent
    // a message follows, except for land, and the contract's address gets its own wording without
    // an ordinal. No address at all is not reported. The 35 bytes are counted after the street
    // type is taken off, so the final 123 becomes 12.
    const Caso casi[] = {
        {"the property's address",
         {{"UBICAZIONE", "VIA ROMA 1"}},
         {{"INDIRIZZO", "CORSO ITALIA"}, {"NCIVICO", "5"}},
         dug,
         "VIA",
         "ROMA 1",
         "(assente)",
         {}},
        {"longest street type",
         {{"UBICAZIONE", " Viale dei Mille  12 "}},
         {},
         dug,
         "VIALE",
         "DEI MILLE  12",
         "(assente)",
         {}},
        {"no street type",
         {{"UBICAZIONE", "ROMA 1"}},
         {},
         {"loc:Indirizzo"},
         "(assente)",
         "ROMA 1",
         "(assente)",
         {manca}},
        {"a longer word is no street type",
         {{"UBICAZIONE", "VIALETTO DEI PINI"}},
         {},
         {"loc:Indirizzo"},
         "(assente)",
         "VIALETTO DEI PINI",
         "(assente)",
         {manca}},
        {"land without street type",
         {{"UBICAZIONE", "MASO ALTO"}, {"CATASTO", "CT"}},
         {},
         {"loc:Indirizzo"},
         "(assente)",
         "MASO ALTO",
         "(assente)",
         {}},
        {"the contract's address with its number",
         {},
         {{"INDIRIZZO", "Piazza Garibaldi"}, {"NCIVICO", " 3 "}},
         conCivico,
         "PIAZZA",
         "GARIBALDI",
         "3",
         {}},
        {"the contract's address without number",
         {},
         {{"INDIRIZZO", "Piazza Garibaldi"}},
         dug,
         "PIAZZA",
         "GARIBALDI",
         "(assente)",
         {}},
        {"the contract's address without street type",
         {},
         {{"INDIRIZZO", "Garibaldi"}, {"NCIVICO", "3"}},
         {"loc:Indirizzo", "loc:NumCivico"},
         "(assente)",
         "GARIBALDI",
         "3",
         {"Non è stata specificata la Tipologia dell'indirizzo dell'immobile"}},
        {"no address at all", {}, {}, {}, "(assente)", "(assente)", "(assente)", {}},
        {"a street type alone",
         {{"UBICAZIONE", "VIA"}},
         {},
         dug,
         "VIA",
         "",
         "(assente)",
         {"Non è stato specificato l'Indirizzo del 1° immobile"}},
        {"cut to 35 bytes",
         {{"UBICAZIONE", "VIA DEI CAVALIERI DI VITTORIO VENETO 123"}},
         {},
         dug,
         "VIA",
         "DEI CAVALIERI DI VITTORIO VENETO 12",
         "(assente)",
         {}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Campi campi = c.campi;
        // These defaults go in front, so a row's own field comes later and replaces them, as
        // CATASTO CT does in the MASO ALTO row. They fill in all the cadastral data, leaving only
        // address messages for the full comparison at the end.
        campi.insert(campi.begin(), {{"TIPOLOGIAIMMOBILE", "1"},
                                     {"CATASTO", "CF"},
                                     {"FOGLIO", "1"},
                                     {"MAPPALE", "2"},
                                     {"CATEGORIA", "A/2"},
                                     {"RENDITA", euro(100)}});
        const DocumentoRLI d = unImmobile(campi, c.dati);
        QStringList elementi = d.figli(kImmobili + "/loc:PrimoModulo/loc:Immobile");
        // The address elements are whatever follows the income, which every row has. If the income
        // element were not found, indexOf() would give -1 and the whole list would stay, failing
        // the comparison.
        elementi = elementi.mid(elementi.indexOf("loc:RenditaCatastale") + 1);
        EXPECT_EQ(elementi, c.elementi);
        EXPECT_EQ(d.testo(kI + "loc:TipologiaIndirizzo"), c.tipologia);
        EXPECT_EQ(d.testo(kI + "loc:Indirizzo"), c.indirizzo);
        EXPECT_EQ(d.testo(kI + "loc:NumCivico"), c.civico);
        EXPECT_EQ(immobili(d), c.messaggi);
    }
}
