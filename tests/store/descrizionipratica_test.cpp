#include "store/descrizionipratica.h"

#include "praticabuilder.h"
#include "store/pratica.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

const Campi kStraniera = {{"COGNOME-RAGSOC", "POPESCU"},
                          {"NOME", "ANA"},
                          {"SESSO", "FEMMINILE"},
                          {"LDINAS", "ROMANIA"},
                          {"PDINAS", "EE"},
                          {"DDINAS", QDate(1985, 3, 1)},
                          {"LDIRES", "PISA"},
                          {"PDIRES", "PI"},
                          {"IDIRES", "Via Roma"},
                          {"NCIVICODIRES", "12"},
                          {"CODFIS", "PPSNAA85C41Z129X"},
                          {"NAZIONEDIRES", "ROMANIA"},
                          {"TIPODOCCCF", "PASSAPORTO"},
                          {"NUMDOCCCF", "AB123"},
                          {"AUTDOCCCF", "Ambasciata di Romania"},
                          {"DATADOCCCF", QDate(2020, 5, 12)},
                          {"TIPODOCPDS", "PERMESSO DI SOGGIORNO"},
                          {"NUMDOCPDS", "PS99"},
                          {"AUTDOCPDS", "Questura di Pisa"},
                          {"DATADOCPDS", QDate(2021, 1, 15)},
                          {"DATASCADENZAPDS", QDate(2026, 1, 15)}};

const Campi kSocieta = {{"NATURA", "PERSONA GIURIDICA"},
                        {"COGNOME-RAGSOC", "IMMOBILIARE SOLE SRL"},
                        {"LSEDELEG", "SAN GIULIANO TERME"},
                        {"PSEDELEG", "PI"},
                        {"ISEDELEG", "Via Aurelia"},
                        {"NCIVICOSEDELEG", "5"},
                        {"TRIBUNALE", "Pisa"},
                        {"REGIMP", "12345"},
                        {"REA", "PI-99"},
                        {"CODFIS", "01234567890"},
                        {"PIVA", "01234567890"},
                        {"RAPPLEGALECOGNOME", "ROSSI"},
                        {"RAPPLEGALENOME", "MARIO"},
                        {"RAPPLEGALECODFIS", "RSSMRA80A01G702B"}};

OpzioniDescrizioneSoggetto tutte()
{
    OpzioniDescrizioneSoggetto o;
    o.documentoIdentita = o.permessoSoggiorno = true;
    return o;
}

TEST(DescrizioneSoggetto, WomanBornAbroadWithDocuments)
{
    PraticaBuilder b(1);
    b.locatore(kStraniera);
    auto p = b.apri();
    const QString attesa =
        "POPESCU ANA, nata in Romania il giorno 1° marzo 1985, residente in Pisa (PI), Via Roma "
        "n. 12, codice fiscale PPS NAA 85C41 Z129X, di cittadinanza romania, identificata mediante "
        "passaporto n. AB123, rilasciato da Ambasciata di Romania in data 12 maggio 2020, con "
        "permesso di soggiorno n. PS99, rilasciato da Questura di Pisa in data 15 gennaio 2021, con "
        "scadenza in data 15 gennaio 2026";
    EXPECT_EQ(DescrizioneSoggetto(*p, false, tutte()), attesa);

    OpzioniDescrizioneSoggetto o;
    o.provinciaEstera = true;
    o.etichettaCodiceFiscale = "C.F.";
    EXPECT_EQ(
        DescrizioneSoggetto(*p, false, o),
        "POPESCU ANA, nata in Romania (EE) il giorno 1° marzo 1985, residente in Pisa (PI), Via Roma n. 12, "
        "C.F. PPS NAA 85C41 Z129X, di cittadinanza romania");
    o.soloNomi = true;
    EXPECT_EQ(DescrizioneSoggetto(*p, false, o), "POPESCU ANA");
    EXPECT_EQ(DescrizioneSoggetto(*p, true, o), "\\b POPESCU ANA\\b0");
}

TEST(DescrizioneSoggetto, ManBornInItalyWithAnIdentityCard)
{
    PraticaBuilder b(1);
    b.locatore({{"COGNOME-RAGSOC", "ROSSI"},
                {"NOME", "MARIO"},
                {"SESSO", "MASCHILE"},
                {"LDINAS", "REGGIO NELL'EMILIA"},
                {"PDINAS", "RE"},
                {"CODFIS", "01234567890"}, // a VAT number used as tax code stays as it is
                {"NAZIONEDIRES", "Italiana"},
                {"TIPODOCCCF", "CARTA D'IDENTITA'"},
                {"AUTDOCCCF", "Comune di Reggio"}});
    auto p = b.apri();
    EXPECT_EQ(
        DescrizioneSoggetto(*p, false, tutte()),
        "ROSSI MARIO, nato a Reggio Nell'Emilia (RE), codice fiscale 01234567890, di cittadinanza italiana, "
        "identificato mediante carta d'identita', rilasciata da Comune di Reggio");
}

TEST(DescrizioneSoggetto, CompanyWithItsLegalRepresentative)
{
    PraticaBuilder b(7);
    b.locatore(kSocieta);
    Campi conLegali = kSocieta;
    conLegali.push_back({"LEGALI", "il sig. Verdi {amministratore}"});
    b.locatore(conLegali);
    auto p = b.apri();
    auto &s = p->ClientDataSetSOGGETTI;
    s.first(); // same name: the first added comes first
    const QString attesa =
        " IMMOBILIARE SOLE SRL, con sede legale in San Giuliano Terme (PI), Via Aurelia n. 5, "
        "iscritta presso il Tribunale di Pisa, Reg. Imp. 12345, R.E.A. n. PI-99, codice fiscale "
        "01234567890, partita IVA 01234567890, legalmente rappresentata da ROSSI MARIO, codice "
        "fiscale RSSMRA80A01G702B";
    EXPECT_EQ(DescrizioneSoggetto(*p, false, {}), attesa);
    s.next();
    const QString conTesto = DescrizioneSoggetto(*p, false, {});
    EXPECT_TRUE(conTesto.endsWith(", legalmente rappresentata da il sig. Verdi {amministratore}"))
        << conTesto.toStdString();
    // In rich text the values are escaped, never taken as markup.
    const QString ricco = DescrizioneSoggetto(*p, true, {});
    EXPECT_TRUE(ricco.startsWith("\\b IMMOBILIARE SOLE SRL\\b0, con sede legale")) << ricco.toStdString();
    EXPECT_TRUE(ricco.endsWith("il sig. Verdi \\{amministratore\\}")) << ricco.toStdString();
}

// Three lessors, sorted by name as the editor shows them, and a tenant.
struct TreLocatori : ::testing::Test {
    PraticaBuilder b{1};
    OpzioniDescrizioneSoggetto nomi;

    void SetUp() override
    {
        nomi.soloNomi = true;
        b.locatore({{"COGNOME-RAGSOC", "ZETA"}, {"NOME", "PIERO"}, {"SESSO", "MASCHILE"}});
        b.locatore({{"COGNOME-RAGSOC", "ABATE"}, {"NOME", "ANNA"}, {"SESSO", "FEMMINILE"}});
        b.locatore({{"COGNOME-RAGSOC", "BIANCHI"}, {"NOME", "LUCIA"}, {"SESSO", "FEMMINILE"}});
        b.conduttore({{"COGNOME-RAGSOC", "VERDI"}, {"NOME", "GINO"}, {"SESSO", "MASCHILE"}});
    }
    QString elenco(Pratica &p, bool rtf, bool lista)
    {
        return ElencoSoggetti(p, true, rtf, nomi, false, lista);
    }
};

TEST_F(TreLocatori, JoinedInEveryForm)
{
    auto p = b.apri();
    EXPECT_EQ(elenco(*p, false, false), "ABATE ANNA, BIANCHI LUCIA e ZETA PIERO");
    EXPECT_EQ(elenco(*p, false, true), " - ABATE ANNA;\r\n - BIANCHI LUCIA e\r\n - ZETA PIERO");
    EXPECT_EQ(elenco(*p, true, false),
              "\\pard \\b ABATE ANNA\\b0, \\pard \\b BIANCHI LUCIA\\b0  e \\pard \\b ZETA PIERO\\b0");
    EXPECT_EQ(
        elenco(*p, true, true),
        "\\pard - \\b ABATE ANNA\\b0;\\par\\pard - \\b BIANCHI LUCIA\\b0  e\\par\\pard - \\b ZETA PIERO\\b0");
    EXPECT_EQ(ElencoSoggetti(*p, false, false, nomi, false, false), "VERDI GINO");
    EXPECT_EQ(GenereNumeroSoggetti(*p, true, false), "PM");
}

TEST_F(TreLocatori, PartiesNotNamedAreLeftOutWithoutADanglingAnd)
{
    b.dsSoggetti().first(); // ZETA, the last in the editor's order
    b.dsSoggetti().edit();
    b.dsSoggetti().setValue("NONPRESENTEINCONTRATTO", true);
    b.dsSoggetti().post();
    auto p = b.apri();
    EXPECT_EQ(elenco(*p, false, false), "ABATE ANNA e BIANCHI LUCIA");
    EXPECT_EQ(elenco(*p, true, true), "\\pard - \\b ABATE ANNA\\b0  e\\par\\pard - \\b BIANCHI LUCIA\\b0");
    EXPECT_EQ(GenereNumeroSoggetti(*p, true, false), "PF");
}

TEST_F(TreLocatori, SubleaseSidesAndTheEditorsRangeStays)
{
    b.dati({{"RLICASIPARTICOLARI", "2"}});
    b.soggetto(3, {{"COGNOME-RAGSOC", "NERI"}, {"NOME", "EVA"}, {"SESSO", "FEMMINILE"}});
    auto p = b.apri();
    p->MostraSoggetti(1);
    p->ClientDataSetSOGGETTI.first();
    const Bookmark corrente = p->ClientDataSetSOGGETTI.bookmark();
    EXPECT_EQ(elenco(*p, false, false), "VERDI GINO");                              // sublessor
    EXPECT_EQ(ElencoSoggetti(*p, false, false, nomi, false, false), "NERI EVA");    // subtenant
    EXPECT_EQ(ElencoSoggetti(*p, false, false, nomi, true, false).count(" e "), 1); // owners
    EXPECT_EQ(GenereNumeroSoggetti(*p, false, false), "SF");
    EXPECT_EQ(p->ClientDataSetSOGGETTI.bookmark(), corrente);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.recordCount(), 1);
}

TEST(GenereNumeroSoggetti, ByKindAndNumber)
{
    struct Caso {
        std::vector<Campi> locatori;
        const char *atteso;
    } casi[] = {
        {{{{"NATURA", "PERSONA GIURIDICA"}, {"COGNOME-RAGSOC", "SOLE SRL"}}}, "SF"},
        {{{{"SESSO", "MASCHILE"}}, {{"SESSO", "FEMMINILE"}}}, "PM"},
        {{{{"SESSO", "FEMMINILE"}}, {{"SESSO", "FEMMINILE"}}}, "PF"},
        {{{{"SESSO", "MASCHILE"}}}, "SM"},
        {{}, "SM"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.atteso);
        PraticaBuilder b(1);
        for (const Campi &l : c.locatori)
            b.locatore(l);
        EXPECT_EQ(GenereNumeroSoggetti(*b.apri(), true, false), QString::fromLatin1(c.atteso));
    }
}

const Campi kDatiPisa = {
    {"COMUNE", "PISA"}, {"PROVINCIA", "PI"}, {"FRAZIONE", "Marina"}, {"INDIRIZZO", "Via del Mare"},
    {"NCIVICO", "3"},   {"PIANO", "2"},      {"SCALA", "B"},         {"INTERNO", "7"}};

TEST(DescrizioneImmobili, OneFlatInOneMunicipality)
{
    PraticaBuilder b(1);
    b.dati(kDatiPisa);
    b.immobile({{"COMUNE", "PISA"},
                {"PROVINCIA", "PI"},
                {"FOGLIO", "5"},
                {"MAPPALE", "50"},
                {"SUB", "1"},
                {"CATEGORIA", "A/3"},
                {"RENDITA", euro(450)},
                {"GRAFFATITESTO", "graffato al mappale foglio 5/51"}});
    auto p = b.apri();
    EXPECT_EQ(
        DescrizioneImmobili(*p, false, true),
        "sita in Pisa (PI), Marina, Via del Mare n. 3, piano 2, scala B, int. 7, $IMMOBILE-COMPOSIZIONE$ "
        "censita al foglio 5, mappale 50, sub. 1, categoria A/3, rendita catastale € 450,00, graffato al "
        "mappale foglio 5/51");
    EXPECT_EQ(
        DescrizioneImmobili(*p, false, false),
        "sito in Pisa (PI), Marina, Via del Mare n. 3, piano 2, scala B, int. 7 censito al foglio 5, mappale "
        "50, sub. 1, categoria A/3, rendita catastale € 450,00, graffato al mappale foglio 5/51");
    EXPECT_EQ(DescrizioneImmobili(*p, true, false),
              "sito in Pisa (PI), Marina, Via del Mare n. 3, piano 2, scala B, int. 7");
    EXPECT_EQ(
        DatiCatastaliImmobili(*p),
        "censito al foglio 5, mappale 50, sub. 1, categoria A/3, rendita catastale € 450,00, graffato al "
        "mappale foglio 5/51");
    EXPECT_EQ(OggettoLocazione(*p, 1), "l'unità immobiliare");
}

TEST(DescrizioneImmobili, TwoPropertiesInTwoSectionsAndTwoMunicipalities)
{
    PraticaBuilder b(1);
    b.dati(kDatiPisa);
    b.immobile({{"COMUNE", "PISA"},
                {"PROVINCIA", "PI"},
                {"UBICAZIONE", "via Roma 1"},
                {"SEZIONE", "A"},
                {"FOGLIO", "10"},
                {"MAPPALE", "100"},
                {"SUB", "3"},
                {"CATEGORIA", "A/2"},
                {"CLASSE", "2"},
                {"CONSISTENZA", "5 vani"},
                {"RENDITA", euro(800)}});
    b.immobile({{"COMUNE", "LUCCA"},
                {"PROVINCIA", "LU"},
                {"UBICAZIONE", "via Fillungo 5"},
                {"FOGLIO", "20"},
                {"MAPPALE", "200"},
                {"CATEGORIA", "C/6"},
                {"RENDITA", euro(1120.5)}});
    auto p = b.apri();
    const QString pisa =
        "sez. A, foglio 10, mappale 100, sub. 3, categoria A/2, classe 2, consistenza 5 vani, rendita "
        "catastale € 800,00";
    const QString lucca = "foglio 20, mappale 200, categoria C/6, rendita catastale € 1.120,50";
    EXPECT_EQ(DescrizioneImmobili(*p, false, false),
              "siti in Pisa (PI) via Roma 1, (così censito: " + pisa +
                  ") e Lucca (LU) via Fillungo 5, (così censito: " + lucca + ")");
    EXPECT_EQ(DescrizioneImmobili(*p, false, true),
              "($IMMOBILE-COMPOSIZIONE$) site in Pisa (PI) via Roma 1, (così "
              "censita: " +
                  pisa + ") e Lucca (LU) via Fillungo 5, (così censita: " + lucca + ")");
    EXPECT_EQ(DescrizioneImmobili(*p, true, true),
              "site in Pisa (PI) via Roma 1 e Lucca (LU) via Fillungo 5");
    EXPECT_EQ(DatiCatastaliImmobili(*p), "così censito: " + pisa + "; " + lucca);
    EXPECT_EQ(OggettoLocazione(*p, 1), "le unità immobiliari");
    EXPECT_EQ(OggettoLocazione(*p, 3), "dei terreni");
    EXPECT_EQ(OggettoLocazione(*p, 5), "");
}

TEST(DescrizioneImmobili, SectionsOfOneMunicipalityAndLandIncome)
{
    PraticaBuilder b(1);
    b.dati({{"COMUNE", "PISA"}, {"PROVINCIA", "PI"}, {"INDIRIZZO", "Via X"}});
    b.immobile({{"FOGLIO", "3"},
                {"MAPPALE", "4"},
                {"CATASTO", "CT"},
                {"QUALITA", "SEMINATIVO"},
                {"RENDITA", euro(10)},
                {"RAL", euro(5.5)}});
    b.immobile({{"COMUNE", "PISA"}, {"SEZIONE", "A"}, {"FOGLIO", "1"}, {"MAPPALE", "2"}});
    b.immobile({{"COMUNE", "PISA"}, {"FOGLIO", "6"}, {"MAPPALE", "7"}});
    auto p = b.apri();
    EXPECT_EQ(
        DescrizioneImmobili(*p, false, false),
        "sito in Pisa (PI), Via X, così censito: foglio 3, mappale 4, qualità SEMINATIVO, reddito dominicale "
        "€ 10,00, reddito agrario € 5,50; foglio 6, mappale 7; sez. A, foglio 1, mappale 2");
    EXPECT_EQ(OggettoLocazione(*p, 4), "il box auto");
}

TEST(DescrizioneImmobili, NoPropertiesGivesTheGeneralDataMunicipality)
{
    PraticaBuilder b(5);
    b.dati({{"COMUNE", "LUCCA"}, {"PROVINCIA", "LU"}, {"INDIRIZZO", "Via Y"}});
    auto p = b.apri();
    EXPECT_EQ(DescrizioneImmobili(*p, false, false),
              "sito in Lucca (LU), Via Y "); // the blank before the cadastral data
    EXPECT_EQ(DatiCatastaliImmobili(*p), "");
    EXPECT_EQ(OggettoLocazione(*p, 4), "il box auto");
}

} // namespace
