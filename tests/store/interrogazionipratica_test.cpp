#include "store/interrogazionipratica.h"

#include "praticabuilder.h"
#include "store/pratica.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kRisoluzione = QStringLiteral("RISOLUZIONE DEL CONTRATTO");
const QString kRinegoziazione = QStringLiteral("RINEGOZIAZIONE DEL CANONE");

// A residential lease 2020-2023 paid yearly, prorogued four times (one yearly prorogation,
// then one-off ones), with a transfer by the second tenant and a termination.
struct AbitativoConProroghe : ::testing::Test {
    PraticaBuilder b{1};
    qint64 stipula, seconda, proroga1, proroga1Successiva, proroga2, proroga3, cessione, risoluzione;
    std::unique_ptr<Pratica> p;

    void SetUp() override
    {
        b.dati({{"DALGIORNO", QDate(2020, 1, 1)}, {"ALGIORNO", QDate(2023, 12, 31)}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        b.conduttore({{"COGNOME-RAGSOC", "BIANCHI"}});
        b.conduttore({{"COGNOME-RAGSOC", "VERDI"}});
        stipula = b.adempimento(kStipulaPrimaAnnualita, QDate(2020, 1, 10));
        seconda = b.adempimento(kStipulaAnnualitaSuccessive, QDate(2021, 1, 10));
        proroga1 = b.adempimento(kProrogaPrimaAnnualita, QDate(2024, 1, 10),
                                 {{"DATAFINEPROROGA", QDate(2027, 12, 31)}});
        proroga1Successiva = b.adempimento(kProrogaAnnualitaSuccessive, QDate(2025, 1, 10));
        proroga2 =
            b.adempimento(kProrogaUnica, QDate(2028, 1, 10), {{"DATAFINEPROROGA", QDate(2031, 12, 31)}});
        proroga3 =
            b.adempimento(kProrogaUnica, QDate(2032, 1, 10), {{"DATAFINEPROROGA", QDate(2035, 12, 31)}});
        cessione = b.adempimento(kCessioneSenzaCorrispettivo, QDate(2033, 6, 1), {{"IDCEDENTI", "3\t"}});
        risoluzione = b.adempimento(kRisoluzione, QDate(2034, 2, 1));
        p = b.apri();
    }

    std::pair<QDate, QDate> contrattuale(qint64 id)
    {
        QDate da, a;
        PeriodoContrattualeAdempimento(da, a, *p, id);
        return {da, a};
    }
    std::pair<QDate, QDate> proroga(qint64 id)
    {
        QDate da(1999, 9, 9), a(1999, 9, 9);
        PeriodoProroga(da, a, *p, id);
        return {da, a};
    }
};

using Periodo = std::pair<QDate, QDate>;

TEST_F(AbitativoConProroghe, ContractPeriodInForceAtEachFulfilment)
{
    const Periodo contratto{QDate(2020, 1, 1), QDate(2023, 12, 31)};
    EXPECT_EQ(contrattuale(stipula), contratto);
    EXPECT_EQ(contrattuale(seconda), contratto);
    // a yearly payment after the first prorogation: the day after the contract's end to the
    // prorogation's end
    EXPECT_EQ(contrattuale(proroga1Successiva), Periodo(QDate(2024, 1, 1), QDate(2027, 12, 31)));
    // the termination after two later prorogations: the period of the last one
    EXPECT_EQ(contrattuale(risoluzione), Periodo(QDate(2032, 1, 1), QDate(2035, 12, 31)));
    // an unknown fulfilment leaves the outputs alone
    QDate da(1999, 1, 1), a(1999, 1, 2);
    PeriodoContrattualeAdempimento(da, a, *p, 999);
    EXPECT_EQ(Periodo(da, a), Periodo(QDate(1999, 1, 1), QDate(1999, 1, 2)));
}

TEST_F(AbitativoConProroghe, PeriodOfEachProrogation)
{
    EXPECT_EQ(proroga(proroga1), Periodo(QDate(2024, 1, 1), QDate(2027, 12, 31)));
    // The middle prorogation starts after the one before it, not after a later one.
    EXPECT_EQ(proroga(proroga2), Periodo(QDate(2028, 1, 1), QDate(2031, 12, 31)));
    EXPECT_EQ(proroga(proroga3), Periodo(QDate(2032, 1, 1), QDate(2035, 12, 31)));
}

TEST_F(AbitativoConProroghe, CountsProrogationsAndFindsTheLastTransfer)
{
    EXPECT_EQ(NumeroProroghe(*p), 3); // the yearly follow-up is no prorogation of its own
    EXPECT_EQ(CedentiUltimaCessione(*p, risoluzione), "3\t");
    EXPECT_EQ(CedentiUltimaCessione(*p, cessione), "3\t");
    EXPECT_EQ(CedentiUltimaCessione(*p, proroga3), "");
    EXPECT_EQ(CedentiUltimaCessione(*p, 999), "");
    EXPECT_EQ(CodiceTipologiaRLI(*p), "L1");
}

// The editor shows the tenants page on the second fulfilment ordered by date; the queries
// must leave all of that exactly as it was.
TEST_F(AbitativoConProroghe, QueriesLeaveTheEditorCursorsAlone)
{
    p->MostraSoggetti(1);
    p->ClientDataSetSOGGETTI.last();
    const Bookmark soggetto = p->ClientDataSetSOGGETTI.bookmark();
    auto &cron = p->ClientDataSetCRONOLOGIA;
    cron.setFilter(
        [](const ClientDataSet &ds) { return ds.value("DATAADEMPIMENTO").toDate().year() < 2030; });
    cron.setFiltered(true);
    cron.first();
    cron.next();
    const Bookmark adempimento = cron.bookmark();
    const QString indice = cron.indexName();

    contrattuale(risoluzione);
    proroga(proroga2);
    Fixed canone, totale;
    AnnualitaCanoneVariabile(*p, proroga1Successiva, false, canone, totale);
    NumeroProroghe(*p);
    CedentiUltimaCessione(*p, risoluzione);
    RinegoziazioneInAumento(*p, risoluzione);
    EsisteLocatoreConPIva(*p);
    EsisteLocatoreConCedolare(*p);
    CedolareSeccaTotale(*p);
    CodiceTipologiaRLI(*p);

    EXPECT_EQ(cron.bookmark(), adempimento);
    EXPECT_EQ(cron.indexName(), indice);
    EXPECT_TRUE(cron.filtered());
    EXPECT_EQ(cron.recordCount(), 5);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.bookmark(), soggetto);
    EXPECT_EQ(p->ClientDataSetSOGGETTI.recordCount(), 2); // still the tenants only
}

// A lease whose rent changes every year, paid yearly, then prorogued for two years with rents
// of its own.
struct CanoneVariabile : ::testing::Test {
    PraticaBuilder b{1};
    qint64 prima, seconda, terza, proroga, prorogaSeconda;
    std::unique_ptr<Pratica> p;

    void SetUp() override
    {
        b.dati({{"DALGIORNO", QDate(2020, 1, 1)},
                {"ALGIORNO", QDate(2023, 12, 31)},
                {"RLICASIPARTICOLARI", "1"},
                {"CANONEANNUALITA1", euro(6000)},
                {"CANONEANNUALITA2", euro(6600)},
                {"CANONEANNUALITA3", euro(7200)},
                {"CANONEANNUALITA4", euro(7800)}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}});
        prima = b.adempimento(kStipulaPrimaAnnualita, QDate(2020, 1, 10));
        seconda = b.adempimento(kStipulaAnnualitaSuccessive, QDate(2021, 1, 10));
        terza = b.adempimento(kStipulaAnnualitaSuccessive, QDate(2022, 1, 10));
        proroga = b.adempimento(kProrogaPrimaAnnualita, QDate(2024, 1, 10),
                                {{"DATAFINEPROROGA", QDate(2025, 12, 31)},
                                 {"CANONEANNUALITA1", euro(8000)},
                                 {"CANONEANNUALITA2", euro(8400.50)}});
        prorogaSeconda = b.adempimento(kProrogaAnnualitaSuccessive, QDate(2025, 1, 10));
        p = b.apri();
    }
};

TEST_F(CanoneVariabile, AnnuityNumberRentAndTotal)
{
    struct Caso {
        qint64 CanoneVariabile::*id;
        bool stipula;
        int annualita;
        double canone, totale;
    } casi[] = {
        {&CanoneVariabile::prima, true, 1, 6000, 27600},
        {&CanoneVariabile::seconda, true, 2, 6600, 27600},
        {&CanoneVariabile::terza, true, 3, 7200, 27600},
        {&CanoneVariabile::proroga, false, 1, 8000, 16400.50},
        {&CanoneVariabile::prorogaSeconda, false, 2, 8400.50, 16400.50},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.annualita);
        Fixed canone, totale = Fixed::fromDouble(100);
        EXPECT_EQ(AnnualitaCanoneVariabile(*p, this->*c.id, c.stipula, canone, totale), c.annualita);
        EXPECT_EQ(canone, Fixed::fromDouble(c.canone));
        EXPECT_EQ(totale, Fixed::fromDouble(c.totale + 100)); // added to what the caller passed
    }
}

TEST_F(CanoneVariabile, NoFirstAnnuityLeavesTheOutputsAlone)
{
    Fixed canone = Fixed::fromDouble(1), totale = Fixed::fromDouble(2);
    EXPECT_EQ(AnnualitaCanoneVariabile(*p, seconda, false, canone, totale), -1); // no prorogation before
    EXPECT_EQ(AnnualitaCanoneVariabile(*p, 999, true, canone, totale), -1);
    EXPECT_EQ(canone, Fixed::fromDouble(1));
    EXPECT_EQ(totale, Fixed::fromDouble(2));
}

// Ten yearly payments: the tenth has no rent field, so the caller is told to ask.
TEST(CanoneVariabileOltreNove, TenthAnnuityIsNotRead)
{
    PraticaBuilder b(1);
    b.dati({{"CANONEANNUALITA9", euro(900)}});
    b.adempimento(kStipulaPrimaAnnualita, QDate(2020, 1, 10));
    qint64 id = 0, nona = 0;
    for (int anno = 2021; anno <= 2029; ++anno) {
        id = b.adempimento(kStipulaAnnualitaSuccessive, QDate(anno, 1, 10));
        if (anno == 2028)
            nona = id;
    }
    auto p = b.apri();
    Fixed canone, totale;
    EXPECT_EQ(AnnualitaCanoneVariabile(*p, nona, true, canone, totale), 9);
    EXPECT_EQ(canone, Fixed::fromDouble(900));
    canone = Fixed::fromDouble(5);
    EXPECT_EQ(AnnualitaCanoneVariabile(*p, id, true, canone, totale), -1);
    EXPECT_EQ(canone, Fixed::fromDouble(5));
}

// A lease of an instrumental property by a VAT-registered company, renegotiated twice.
struct CommercialeConIva : ::testing::Test {
    PraticaBuilder b{8};
    qint64 stipula, aumento, riduzione;
    std::unique_ptr<Pratica> p;

    void SetUp() override
    {
        b.locatore({{"NATURA", "PERSONA GIURIDICA"},
                    {"COGNOME-RAGSOC", "IMMOBILIARE SOLE SRL"},
                    {"PIVA", "01234567890"},
                    {"CODFIS", "01234567890"}});
        b.conduttore({{"COGNOME-RAGSOC", "NERI"}});
        stipula = b.adempimento(kStipulaUnica, QDate(2022, 3, 1), {{"CANONEADEMPIMENTO", euro(12000)}});
        aumento = b.adempimento(kRinegoziazione, QDate(2023, 3, 1),
                                {{"CANONEPRECEDENTE", euro(12000)}, {"CANONEADEMPIMENTO", euro(13000)}});
        riduzione = b.adempimento(kRinegoziazione, QDate(2024, 3, 1),
                                  {{"CANONEPRECEDENTE", euro(13000)}, {"CANONEADEMPIMENTO", euro(11000)}});
        p = b.apri();
    }
};

TEST_F(CommercialeConIva, LessorsAndRliCode)
{
    EXPECT_TRUE(EsisteLocatoreConPIva(*p));
    EXPECT_FALSE(EsisteLocatoreConCedolare(*p));
    EXPECT_FALSE(CedolareSeccaTotale(*p));
    EXPECT_EQ(CodiceTipologiaRLI(*p), "S2");
    EXPECT_EQ(NumeroProroghe(*p), 0);
}

TEST_F(CommercialeConIva, RenegotiationRaisesTheRentOnlyAfterAOneOffPayment)
{
    EXPECT_TRUE(RinegoziazioneInAumento(*p, aumento));
    EXPECT_FALSE(RinegoziazioneInAumento(*p, riduzione)); // lowers the rent
    EXPECT_FALSE(RinegoziazioneInAumento(*p, stipula));   // nothing before it
    EXPECT_FALSE(RinegoziazioneInAumento(*p, 999));
}

TEST(CodiceTipologiaRLI, ByContractTypeAndFlags)
{
    struct Caso {
        int codice;
        bool iva, tensione, giovanile, locatoreConPIva;
        const char *atteso;
    } casi[] = {
        {1, false, false, false, false, "L1"},  {1, true, false, false, false, "L3"},
        {2, false, true, false, false, "L2"},   {2, true, false, false, false, "L1"},
        {3, true, false, false, false, "L3"},   {4, true, true, false, false, "L2"},
        {4, true, false, false, false, "L3"},   {4, false, false, false, false, "L1"},
        {5, true, false, false, false, "S1"},   {6, true, false, false, false, "L3"},
        {7, true, false, false, true, "S1"},    {8, false, false, false, false, "S1"},
        {8, true, false, false, false, "S2"},   {8, false, false, false, true, "S2"},
        {9, false, false, false, false, "T1"},  {9, false, false, true, false, "T2"},
        {10, true, true, true, true, ""},       {14, false, false, false, false, "T3"},
        {15, false, false, false, false, "T4"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        PraticaBuilder b(c.codice);
        b.dati({{"SOGGETTOIVA", c.iva}, {"COMUNETENSIONE", c.tensione}, {"IMPGIOVANILE", c.giovanile}});
        b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"PIVA", c.locatoreConPIva ? "01234567890" : ""}});
        auto p = b.apri();
        EXPECT_EQ(CodiceTipologiaRLI(*p), QString::fromLatin1(c.atteso));
    }
    PraticaBuilder b(1);
    b.dati({{"TIPOCONTRATTO", "LOCAZIONE DI ALTRO GENERE"}});
    EXPECT_EQ(CodiceTipologiaRLI(*b.apri()), "");
}

// Two lessors sharing two properties half and half, with no percentages of their own.
struct Cedolare : ::testing::Test {
    PraticaBuilder b{1};
    qint64 rossi, bianchi, casa, box;

    void SetUp() override
    {
        rossi = b.locatore({{"COGNOME-RAGSOC", "ROSSI"}, {"OPZIONECEDOLARE", true}});
        bianchi = b.locatore({{"COGNOME-RAGSOC", "BIANCHI"}, {"OPZIONECEDOLARE", true}});
        b.conduttore({{"COGNOME-RAGSOC", "VERDI"}, {"OPZIONECEDOLARE", false}});
        const QString quote = QStringLiteral("%1\t50,00\r\n%2\t50,00").arg(rossi).arg(bianchi);
        casa = b.immobile({{"RENDITA", euro(800)}, {"QUOTE", quote}, {"OPZIONECEDOLARE", true}});
        box = b.immobile({{"RENDITA", euro(120)}, {"QUOTE", quote}, {"OPZIONECEDOLARE", true}});
    }
};

TEST_F(Cedolare, AllLessorsAndAllIncomeUnderTheOption)
{
    auto p = b.apri();
    EXPECT_TRUE(EsisteLocatoreConCedolare(*p));
    EXPECT_TRUE(CedolareSeccaTotale(*p));
    // the missing percentages were written into the pratica
    auto &s = p->ClientDataSetSOGGETTI;
    for (qint64 id : {rossi, bianchi})
        EXPECT_EQ(s.lookup("IDUNICO", {Value(int64_t(id))}, "PERCPOSSESSO").toFixed(), Fixed::fromDouble(50));
    EXPECT_TRUE(p->lPraticaModificata());
}

TEST_F(Cedolare, PropertyOutsideTheOptionOrLessorNotOpting)
{
    b.dsImmobili().last();
    b.dsImmobili().edit();
    b.dsImmobili().setValue("OPZIONECEDOLARE", false);
    b.dsImmobili().post();
    EXPECT_FALSE(CedolareSeccaTotale(*b.apri()));

    b.dsImmobili().edit();
    b.dsImmobili().setValue("RENDITA", Value()); // no income: nothing outside the option
    b.dsImmobili().post();
    EXPECT_TRUE(CedolareSeccaTotale(*b.apri()));

    b.dsSoggetti().first();
    b.dsSoggetti().edit();
    b.dsSoggetti().setValue("OPZIONECEDOLARE", false);
    b.dsSoggetti().post();
    EXPECT_FALSE(CedolareSeccaTotale(*b.apri()));
}

TEST(CedolareSenzaLocatori, IsNotTotal)
{
    PraticaBuilder b(1);
    b.conduttore({{"COGNOME-RAGSOC", "VERDI"}, {"OPZIONECEDOLARE", true}});
    auto p = b.apri();
    EXPECT_FALSE(CedolareSeccaTotale(*p));
    EXPECT_FALSE(EsisteLocatoreConCedolare(*p));
}

TEST(GiveMeQuotaImmobile, ReadsTheLessorsLineLeniently)
{
    const QString quote = QStringLiteral("1\t33,33\r\n12\t1.000,50\r\n3\t(+25)\r\n4\t- 10\r\n12\t66,67");
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(quote, 1), 33.33);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(quote, 12), 66.67); // the last line wins
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(quote, 3), 25);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(quote, 4), -10);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(quote, 2), 0);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(QStringLiteral("5\t1.000,50"), 5), 1000.5);
    EXPECT_DOUBLE_EQ(GiveMeQuotaImmobile(QString(), 1), 0);
}

} // namespace
