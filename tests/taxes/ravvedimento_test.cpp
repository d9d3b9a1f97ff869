#include "taxes/ravvedimento.h"

#include "store/tabelladistribuita.h"
#include "taxes/interessilegali.h"
#include "taxes/ravvedimentosanzioni.h"
#include "taxes/tassilegali.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace
{

// A shipped table of data/, read once.
template <class Tabella> const Tabella &spedita(const char *nome)
{
    static Tabella t = [nome] {
        Tabella s;
        QString errore;
        EXPECT_TRUE(s.carica(QStringLiteral(QV_SOURCE_DIR "/data/") + QString::fromLatin1(nome), &errore))
            << errore.toStdString();
        return s;
    }();
    return t;
}

const SanzioniRavvedimento &sanzioni()
{
    return spedita<SanzioniRavvedimento>("SANZIONIRAVVEDIMENTO.TXT");
}

const TassiLegali &tassi()
{
    return spedita<TassiLegali>("TASSILEGALI.TXT");
}

constexpr Adempimento kStipula = Adempimento::StipulaUnicaSoluzione,
                      kStipulaAnnuale = Adempimento::StipulaPrimaAnnualita,
                      kAnnualita = Adempimento::StipulaAnnualitaSuccessive,
                      kProroga = Adempimento::ProrogaUnicaSoluzione, kRisoluzione = Adempimento::Risoluzione;

DatiRavvedimento dati(Adempimento tipo, QDate scadenza, int giorni, double imposta, double bollo = 0)
{
    DatiRavvedimento d;
    d.tipoAdempimento = tipo;
    d.scadenza = scadenza;
    d.pagamento = scadenza.addDays(giorni);
    d.imposta = d.impostaSenzaCedolare = imposta;
    d.bollo = bollo;
    return d;
}

RisultatoRavvedimento calcola(const DatiRavvedimento &d)
{
    return CalcolaRavvedimento(d, sanzioni(), tassi());
}

} // namespace

// The sanction on the registration tax by delay, violation date and payment date: the
// examples of the late registration and the late payment, before and after each reform.
TEST(Ravvedimento, SanctionOnTheRegistrationTax)
{
    struct Caso {
        const char *nome;
        Adempimento tipo;
        QDate scadenza;
        int giorni;
        double imposta;
        double sanzione;
        const char *testo;
    };
    const QDate d2020(2020, 1, 30), d2016(2016, 7, 16), d2010(2010, 6, 1), d2024(2024, 10, 16),
        d2025(2025, 7, 1);
    const Caso casi[] = {
        // late registration, violations until 31/01/2011 and then until 31/08/2024
        {"10 days, the minimum", kStipula, d2020, 10, 100, 20, "€ 200 (Sanzione minima) x 1/10"},
        {"10 days", kStipula, d2020, 10, 1000, 60, "€ 1.000,00 x (1/10 x 60%) "},
        {"30 days", kStipulaAnnuale, d2020, 30, 1000, 60, "€ 1.000,00 x (1/10 x 60%) "},
        {"60 days", kStipula, d2020, 60, 1000, 120, "€ 1.000,00 x (1/10 x 120%) "},
        {"200 days", kStipula, d2020, 200, 1000, 150, "€ 1.000,00 x (1/8 x 120%) "},
        {"400 days", kStipula, d2020, 400, 1000, 1200.0 / 7, "€ 1.000,00 x (1/7 x 120%) "},
        {"800 days", kStipula, d2020, 800, 1000, 200, "€ 1.000,00 x (1/6 x 120%) "},
        {"60 days, due by 31/01/2011, paid before 2015", kStipula, d2010, 60, 1000, 100,
         "€ 1.000,00 x (1/12 x 120%) "},
        {"200 days, due by 31/01/2011", kStipula, d2010, 200, 1000, 120, "€ 1.000,00 x (1/10 x 120%) "},
        {"60 days, due after 31/01/2011, paid before 2015", kStipula, QDate(2012, 3, 1), 60, 1000, 120,
         "€ 1.000,00 x (1/10 x 120%) "},
        // late payment
        {"payment 10 days", kAnnualita, d2016, 10, 1000, 10, "€ 1.000,00 x 0,1% x 10 giorni"},
        {"payment 10 days before 2016", kAnnualita, QDate(2015, 7, 16), 10, 1000, 20,
         "€ 1.000,00 x 0,2% x 10 giorni"},
        {"payment 20 days", kAnnualita, d2016, 20, 1000, 15, "€ 1.000,00 x (1/10 x 15%) "},
        {"payment 20 days, paid in 2015", kAnnualita, QDate(2015, 6, 1), 20, 1000, 30,
         "€ 1.000,00 x (1/10 x 30%) "},
        {"payment 20 days, due by 31/01/2011", kAnnualita, d2010, 20, 1200, 30, "€ 1.200,00 x (1/12 x 30%) "},
        {"payment 60 days", kAnnualita, d2016, 60, 900, 15, "€ 900,00 x (1/9 x 15%) "},
        {"payment 60 days, paid in 2015", kAnnualita, QDate(2015, 3, 1), 60, 900, 30,
         "€ 900,00 x (1/9 x 30%) "},
        {"payment 60 days, paid before 2015", kProroga, QDate(2013, 3, 1), 60, 800, 30,
         "€ 800,00 x (1/8 x 30%) "},
        {"payment 200 days", kAnnualita, d2016, 200, 800, 30, "€ 800,00 x (1/8 x 30%) "},
        {"payment 400 days", kAnnualita, d2016, 400, 700, 30, "€ 700,00 x (1/7 x 30%) "},
        {"payment 800 days", kRisoluzione, d2016, 800, 600, 30, "€ 600,00 x (1/6 x 30%) "},
        // violations from 1 September 2024 (D.Lgs. 87/2024)
        {"reformed payment 10 days", kAnnualita, d2024, 10, 1500, 1500 * 0.125 / 15 / 10 * 10,
         "€ 1.500,00 x (1/10 x 12,5% / 15) x 10 giorni"},
        {"reformed payment 20 days", kAnnualita, d2024, 20, 1000, 12.5, "€ 1.000,00 x (1/10 x 12,5%) "},
        {"reformed payment 60 days", kAnnualita, d2024, 60, 900, 12.5, "€ 900,00 x (1/9 x 12,5%) "},
        {"reformed payment 200 days", kAnnualita, d2024, 200, 800, 25, "€ 800,00 x (1/8 x 25%) "},
        {"reformed payment 400 days", kAnnualita, d2024, 400, 700, 25, "€ 700,00 x (1/7 x 25%) "},
        {"reformed payment 800 days", kAnnualita, d2024, 800, 700, 25, "€ 700,00 x (1/7 x 25%) "},
        {"reformed registration 10 days", kStipula, d2024, 10, 1000, 45, "€ 1.000,00 x (1/10 x 45%) "},
        {"reformed registration 10 days, no minimum yet", kStipula, d2024, 10, 100, 4.5,
         "€ 100,00 x (1/10 x 45%) "},
        {"reformed registration 60 days", kStipula, d2024, 60, 1000, 120, "€ 1.000,00 x (1/10 x 120%) "},
        {"reformed registration 200 days", kStipula, d2024, 200, 1000, 150, "€ 1.000,00 x (1/8 x 120%) "},
        {"reformed registration 800 days", kStipula, d2024, 800, 700, 120, "€ 700,00 x (1/7 x 120%) "},
        // violations from 13 June 2025 (D.Lgs. 81/2025): the minimums
        {"registration 10 days, minimum 150", kStipula, d2025, 10, 100, 15, "€ 150 (Sanzione minima) x 1/10"},
        {"registration 10 days, above the minimum", kStipula, d2025, 10, 1000, 45,
         "€ 1.000,00 x (1/10 x 45%) "},
        {"registration 60 days, minimum 250", kStipula, d2025, 60, 100, 25, "€ 250 (Sanzione minima) x 1/10"},
        {"registration 200 days, minimum 250", kStipula, d2025, 200, 100, 31.25,
         "€ 250 (Sanzione minima) x 1/8"},
        {"registration 400 days, minimum 250", kStipula, d2025, 400, 100, 250.0 / 7,
         "€ 250 (Sanzione minima) x 1/7"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const RisultatoRavvedimento r = calcola(dati(c.tipo, c.scadenza, c.giorni, c.imposta));
        EXPECT_EQ(r.giorni.giorni, c.giorni);
        EXPECT_NEAR(r.sanzioni, c.sanzione, 1e-9);
        EXPECT_EQ(r.descSanzioni, QString::fromUtf8(c.testo));
        EXPECT_TRUE(r.avviso.isEmpty()) << r.avviso.toStdString();
    }
}

// Over a year and paid before 2015 no correction was allowed: no sanction, and the user is
// told so; the stamp duty and the interest are still worked out.
TEST(Ravvedimento, NoCorrectionAllowedIsToldNotLeftAtZero)
{
    DatiRavvedimento d = dati(kStipula, QDate(2012, 3, 1), 0, 1000, 96);
    d.pagamento = QDate(2014, 6, 1);
    const RisultatoRavvedimento r = calcola(d);
    EXPECT_EQ(r.giorni.giorni, 822);
    EXPECT_DOUBLE_EQ(r.sanzioni, 0);
    EXPECT_TRUE(r.descSanzioni.isEmpty());
    EXPECT_TRUE(r.avviso.contains(QStringLiteral("non è ammesso"))) << r.avviso.toStdString();
    EXPECT_TRUE(r.avviso.contains(QStringLiteral("822 giorni"))) << r.avviso.toStdString();
    EXPECT_NEAR(r.sanzioniBollo, 96 * 16.66 / 100, 1e-9);
    EXPECT_GT(r.interessi, 0);
    EXPECT_GT(r.interessiBollo, 0);

    DatiRavvedimento v = dati(kAnnualita, QDate(2012, 3, 1), 0, 1000);
    v.pagamento = QDate(2013, 6, 1);
    const RisultatoRavvedimento rv = calcola(v);
    EXPECT_DOUBLE_EQ(rv.sanzioni, 0);
    EXPECT_FALSE(rv.avviso.isEmpty());
}

// The stamp-duty sanction on 96.00 in every band; it has no date conditions and no minimum.
TEST(Ravvedimento, StampDutySanctionByBand)
{
    const std::tuple<int, double, const char *> casi[] = {
        {10, 96 * 0.66 * 10 / 100, "€ 96,00 x 0,66% x 10 giorni"},
        {14, 96 * 0.66 * 14 / 100, "€ 96,00 x 0,66% x 14 giorni"},
        {20, 9.6, "€ 96,00 x 10%"},
        {60, 96 * 11.11 / 100, "€ 96,00 x 11,11%"},
        {200, 12, "€ 96,00 x 12,5%"},
        {400, 96 * 14.28 / 100, "€ 96,00 x 14,28%"},
        {800, 96 * 16.66 / 100, "€ 96,00 x 16,66%"},
    };
    for (const auto &[giorni, sanzione, testo] : casi)
        for (const QDate &scadenza : {QDate(2009, 5, 1), QDate(2020, 1, 30), QDate(2025, 9, 1)}) {
            SCOPED_TRACE(std::to_string(giorni) + " days from " + scadenza.toString().toStdString());
            const RisultatoRavvedimento r = calcola(dati(kStipula, scadenza, giorni, 0, 96));
            EXPECT_NEAR(r.sanzioniBollo, sanzione, 1e-9);
            EXPECT_EQ(r.descSanzioniBollo, QString::fromUtf8(testo));
        }
    // No stamp duty: nothing for it, its interest neither.
    const RisultatoRavvedimento r = calcola(dati(kStipula, QDate(2020, 1, 30), 20, 1000, 0));
    EXPECT_DOUBLE_EQ(r.sanzioniBollo, 0);
    EXPECT_DOUBLE_EQ(r.interessiBollo, 0);
    EXPECT_TRUE(r.descSanzioniBollo.isEmpty());
    EXPECT_TRUE(r.descInteressiBollo.isEmpty());
}

TEST(Ravvedimento, RoundingOfTheRegistrationSanctionToWholeEuros)
{
    // 0.1 % a day for 10 days: 12.50 and 12.49.
    for (const auto &[imposta, arrotondata] : {std::pair{1250.0, 13.0}, {1249.0, 12.0}})
        for (bool arrotonda : {false, true}) {
            DatiRavvedimento d = dati(kAnnualita, QDate(2020, 7, 16), 10, imposta, 96);
            d.arrotonda671T = arrotonda;
            const RisultatoRavvedimento r = calcola(d);
            EXPECT_NEAR(r.sanzioni, arrotonda ? arrotondata : imposta / 100, 1e-9) << imposta;
            EXPECT_NEAR(r.sanzioniBollo, 6.336, 1e-9); // never rounded
        }
}

// "Within one year" and "within two years" are calendar years from the due date, whatever the
// leap days between.
TEST(Ravvedimento, OneAndTwoYearsAreCalendarYears)
{
    struct Caso {
        QDate scadenza, pagamento;
        const char *testo;
    };
    const Caso casi[] = {
        {QDate(2020, 1, 15), QDate(2021, 1, 15), "€ 1.000,00 x (1/8 x 30%) "}, // 366 days, within
        {QDate(2020, 1, 15), QDate(2021, 1, 16), "€ 1.000,00 x (1/7 x 30%) "},
        {QDate(2019, 3, 1), QDate(2020, 3, 1), "€ 1.000,00 x (1/8 x 30%) "}, // 366 days over 29/02
        {QDate(2020, 3, 1), QDate(2021, 3, 1), "€ 1.000,00 x (1/8 x 30%) "}, // 365 days
        {QDate(2020, 3, 1), QDate(2021, 3, 2), "€ 1.000,00 x (1/7 x 30%) "},
        {QDate(2020, 2, 29), QDate(2021, 2, 28), "€ 1.000,00 x (1/8 x 30%) "},
        {QDate(2020, 2, 29), QDate(2021, 3, 1), "€ 1.000,00 x (1/7 x 30%) "},
        {QDate(2020, 2, 29), QDate(2022, 2, 28), "€ 1.000,00 x (1/7 x 30%) "},
        {QDate(2020, 2, 29), QDate(2022, 3, 1), "€ 1.000,00 x (1/6 x 30%) "},
        {QDate(2019, 1, 15), QDate(2021, 1, 15), "€ 1.000,00 x (1/7 x 30%) "}, // 731 days
        {QDate(2019, 1, 15), QDate(2021, 1, 16), "€ 1.000,00 x (1/6 x 30%) "},
    };
    for (const Caso &c : casi) {
        DatiRavvedimento d = dati(kAnnualita, c.scadenza, 0, 1000);
        d.pagamento = c.pagamento;
        EXPECT_EQ(calcola(d).descSanzioni, QString::fromUtf8(c.testo))
            << c.scadenza.toString().toStdString() << " " << c.pagamento.toString().toStdString();
    }
}

TEST(Ravvedimento, DaysOfDelayAndTheirSplit)
{
    struct Caso {
        QDate scadenza, pagamento;
        int giorni, giorni1, giorni2;
    };
    const Caso casi[] = {
        {QDate(2012, 3, 1), QDate(2014, 6, 1), 822, 670, 152},   // split at the end of 2013
        {QDate(2010, 6, 1), QDate(2011, 3, 1), 273, 213, 60},    // at the end of 2010
        {QDate(2011, 6, 1), QDate(2012, 2, 1), 245, 213, 32},    // at the end of 2011
        {QDate(2010, 6, 1), QDate(2014, 2, 1), 1341, 213, 1128}, // the first crossed only
        {QDate(2014, 1, 5), QDate(2014, 2, 1), 27, 0, 27},
        {QDate(2012, 3, 1), QDate(2012, 3, 11), 10, 0, 10},
        {QDate(2013, 12, 31), QDate(2014, 1, 1), 1, 0, 1},
        {QDate(2020, 1, 30), QDate(2020, 1, 30), 0, 0, 0}, // paid on the day
        {QDate(2020, 1, 30), QDate(2020, 1, 10), 0, 0, 0}, // paid before: never negative
        {QDate(2012, 1, 5), QDate(2011, 6, 1), 0, 0, 0},
        {QDate(), QDate(2020, 1, 10), 0, 0, 0},
        {QDate(2020, 1, 10), QDate(), 0, 0, 0},
    };
    for (const Caso &c : casi) {
        const GiorniRitardo g = CalcolaGiorniRitardo(c.scadenza, c.pagamento);
        EXPECT_EQ(g.giorni, c.giorni) << c.scadenza.toString().toStdString();
        EXPECT_EQ(g.giorni1, c.giorni1) << c.scadenza.toString().toStdString();
        EXPECT_EQ(g.giorni2, c.giorni2) << c.scadenza.toString().toStdString();
    }
    // No delay: nothing at all.
    DatiRavvedimento d = dati(kStipula, QDate(2020, 1, 30), 0, 1000, 96);
    for (const QDate &pagamento : {QDate(2020, 1, 30), QDate(2020, 1, 1), QDate()}) {
        d.pagamento = pagamento;
        const RisultatoRavvedimento r = calcola(d);
        EXPECT_EQ(r.sanzioni + r.interessi + r.sanzioniBollo + r.interessiBollo, 0);
        EXPECT_TRUE(
            (r.descSanzioni + r.descInteressi + r.descSanzioniBollo + r.descInteressiBollo).isEmpty());
        EXPECT_TRUE(r.avviso.isEmpty());
    }
}

// A pratica wholly under the flat rate: a prorogation or termination owes no sanction on a tax it
// does not pay; a registration is sanctioned on the tax due without the option; interest runs
// only on what is actually paid late.
TEST(Ravvedimento, WholeFlatRate)
{
    DatiRavvedimento p = dati(kProroga, QDate(2020, 1, 30), 20, 0, 32);
    p.cedolareTotale = true;
    RisultatoRavvedimento r = calcola(p);
    EXPECT_DOUBLE_EQ(r.sanzioni, 0);
    EXPECT_DOUBLE_EQ(r.interessi, 0);
    EXPECT_TRUE(r.descInteressi.isEmpty());
    EXPECT_NEAR(r.sanzioniBollo, 3.2, 1e-9);
    EXPECT_TRUE(r.avviso.isEmpty());

    DatiRavvedimento s = dati(kStipulaAnnuale, QDate(2020, 1, 30), 20, 0);
    s.impostaSenzaCedolare = 400;
    s.cedolareTotale = true;
    r = calcola(s);
    EXPECT_NEAR(r.sanzioni, 24, 1e-9);
    EXPECT_EQ(r.descSanzioni, QStringLiteral("€ 400,00 x (1/10 x 60%) "));
    EXPECT_DOUBLE_EQ(r.interessi, 0);
    EXPECT_TRUE(r.descInteressi.isEmpty());

    // A transfer still pays its tax under the flat rate, and interest on it when late.
    DatiRavvedimento c = dati(Adempimento::CessioneSenzaCorrispettivo, QDate(2020, 1, 30), 20, 67);
    c.cedolareTotale = true;
    r = calcola(c);
    EXPECT_NEAR(r.sanzioni, 67 * 0.015, 1e-9);
    EXPECT_NEAR(r.interessi, 67 * 0.05 / 100 * 20 / 365, 1e-12);
}

TEST(Ravvedimento, LegalInterestDayByDayAcrossRateBands)
{
    struct Caso {
        QDate scadenza, pagamento;
        double imposta;
        double interessi;
        const char *testo;
    };
    const Caso casi[] = {
        {QDate(2019, 12, 20), QDate(2020, 1, 10), 1000, 1000 * (0.8 * 11 + 0.05 * 10) / 100 / 365,
         "€ 1.000,00 x (11/365 x 0,80% + 10/365 x 0,05%)"},
        {QDate(2022, 3, 1), QDate(2022, 5, 1), 1000, 1000 * 1.25 * 61 / 100 / 365,
         "€ 1.000,00 x (61/365 x 1,25%)"},
        // three decrees of the 1990s: 10 %, 5 % for 1997 and 1998, 2.5 % from 1999
        {QDate(1996, 12, 20), QDate(1999, 1, 10), 2000, 2000 * (10 * 11 + 5.0 * 730 + 2.5 * 10) / 100 / 365,
         "€ 2.000,00 x (11/365 x 10,00% + 730/365 x 5,00% + 10/365 x 2,50%)"},
        // 2022 to 2025: four rates, the leap year counted on 365
        {QDate(2022, 12, 1), QDate(2025, 1, 31), 500,
         500 * (1.25 * 30 + 5.0 * 365 + 2.5 * 366 + 2.0 * 31) / 100 / 365,
         "€ 500,00 x (30/365 x 1,25% + 365/365 x 5,00% + 366/365 x 2,50% + 31/365 x 2,00%)"},
        {QDate(2020, 1, 10), QDate(2020, 1, 10), 1000, 0, ""},
    };
    for (const Caso &c : casi) {
        DatiRavvedimento d = dati(kAnnualita, c.scadenza, 0, c.imposta);
        d.pagamento = c.pagamento;
        const RisultatoRavvedimento r = calcola(d);
        EXPECT_NEAR(r.interessi, c.interessi, 1e-9) << c.testo;
        EXPECT_EQ(r.descInteressi, QString::fromUtf8(c.testo));
    }
    // The first example is 0.25 once stored in cents.
    EXPECT_EQ(Fixed::fromDouble(calcola(dati(kAnnualita, QDate(2019, 12, 20), 21, 1000)).interessi, 2).units,
              25);

    // Days before the first decree bear none: only the 10 days from 2008 count.
    TassiLegali dal2008;
    QString errore;
    ASSERT_TRUE(dal2008.leggi("2008-01-01;3.0\n2010-01-01;1.0\n", QStringLiteral("T.TXT"), &errore));
    InteressiLegali i = CalcolaInteressiLegali(QDate(2007, 12, 20), QDate(2008, 1, 10), dal2008);
    EXPECT_EQ(i.testoFasce(), QStringLiteral("10/365 x 3,00%"));
    EXPECT_NEAR(i.su(1000), 1000 * 3.0 * 10 / 100 / 365, 1e-12);
    i = CalcolaInteressiLegali(QDate(2007, 1, 20), QDate(2007, 12, 31), dal2008);
    EXPECT_TRUE(i.fasce.empty());
    EXPECT_TRUE(i.formula(1000).isEmpty());
}

// Band intersection gives what counting day by day gives.
TEST(Ravvedimento, BandsMatchTheDayByDayCount)
{
    auto giornoPerGiorno = [](const QDate &d0, const QDate &d1, double importo) {
        double r = 0;
        for (QDate d = d1; d > d0; d = d.addDays(-1)) {
            const auto &righe = tassi().righe();
            if (d < righe.front().dal)
                continue;
            r += importo * tassi().tasso(d) / 100 / 365;
        }
        return r;
    };
    QRandomGenerator caso(20);
    for (int n = 0; n < 300; ++n) {
        const QDate d0 = QDate(1940, 1, 1).addDays(caso.bounded(31000));
        const QDate d1 = d0.addDays(caso.bounded(n < 10 ? 20000 : 1500));
        const double a = CalcolaInteressiLegali(d0, d1, tassi()).su(1234.56);
        EXPECT_NEAR(a, giornoPerGiorno(d0, d1, 1234.56), 1e-7) << d0.toString().toStdString();
    }
}

TEST(SanzioniRavvedimento, ShippedTableAndDamagedOnes)
{
    const SanzioniRavvedimento &t = sanzioni();
    EXPECT_EQ(t.ultimaData(), QDate(2025, 6, 13));
    // The reformed stamp-duty rows wait for a second source: the older rates still apply.
    const RigaSanzione *b = t.riga(TabellaSanzione::Bollo, QDate(2025, 1, 10), QDate(2025, 2, 1), 22);
    ASSERT_NE(b, nullptr);
    EXPECT_DOUBLE_EQ(b->percentuale, 10);

    const char *valida = "REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;;\" x\";\"\"\n"
                         "VERSAMENTO;2000-01-01;2000-01-01;;1;30;N;;\" x\";\"\"\n"
                         "BOLLO;2000-01-01;2000-01-01;;1;10;N;;\" x; y\";\"\"\n";
    SanzioniRavvedimento s;
    QString errore;
    ASSERT_TRUE(s.leggi(valida, QStringLiteral("S.TXT"), &errore)) << errore.toStdString();
    EXPECT_EQ(s.riga(TabellaSanzione::Bollo, QDate(2001, 1, 1), QDate(2001, 2, 1), 31)->testo,
              QStringLiteral(" x; y"));
    EXPECT_EQ(s.riga(TabellaSanzione::Bollo, QDate(1999, 1, 1), QDate(1999, 2, 1), 31), nullptr);

    const std::pair<const char *, const char *> danneggiate[] = {
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;;\" x\"\n", "riga 1"},
        {"ALTRO;2000-01-01;2000-01-01;;1/10;120;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;01/01/2000;2000-01-01;;1/10;120;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;MESE;1/10;120;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/0;120;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;molto;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;X;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;200;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;;\" x;\"\"\n", "riga 1"},
        {"# commento\nREGISTRAZIONE;2000-01-01;2000-01-01;30;1/10;120;N;;\" x\";\"\"\n", "riga 2"},
        {"REGISTRAZIONE;2000-01-01;2001-01-01;;1/10;120;N;;\" x\";\"\"\n", "riga 1"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;;\" x\";\"\"\n"
         "REGISTRAZIONE;2000-01-01;2000-01-01;;1/8;120;N;;\" x\";\"\"\n",
         "riga 2"},
        {"REGISTRAZIONE;2000-01-01;2000-01-01;;1/10;120;N;;\" x\";\"\"\n", "VERSAMENTO"},
        {"", "REGISTRAZIONE"},
    };
    for (const auto &[testo, dove] : danneggiate) {
        SanzioniRavvedimento d;
        QString e;
        EXPECT_FALSE(d.leggi(testo, QStringLiteral("S.TXT"), &e)) << testo;
        EXPECT_TRUE(e.contains(QStringLiteral("\"S.TXT\"")) && e.contains(QString::fromLatin1(dove)))
            << testo << " -> " << e.toStdString();
    }
    EXPECT_FALSE(s.carica(QStringLiteral("/nessuna/cartella/S.TXT"), &errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Impossibile leggere"))) << errore.toStdString();
}

// The shipped table reaches users whose copy was seeded by an older version; a user's own newer
// rows win; a copy the user broke is reported.
TEST(SanzioniRavvedimento, TheNewerCopyIsUsed)
{
    QTemporaryDir dir;
    const QString utente = dir.filePath(QStringLiteral("utente")),
                  distribuita = dir.filePath(QStringLiteral("spedita"));
    QDir().mkpath(utente);
    QDir().mkpath(distribuita);
    const QString nome = QString::fromLatin1(SanzioniRavvedimento::kFile);
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_SOURCE_DIR "/data/SANZIONIRAVVEDIMENTO.TXT"),
                            QDir(distribuita).filePath(nome)));
    auto scrivi = [&](const QByteArray &testo) {
        QFile f(QDir(utente).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    };
    // An old copy without the reform.
    scrivi("REGISTRAZIONE;1900-01-01;1900-01-01;;1/10;120;N;;\" x\";\"\"\n"
           "VERSAMENTO;1900-01-01;2016-01-01;;1;30;N;;\" x\";\"\"\n"
           "VERSAMENTO;1900-01-01;1900-01-01;;1;30;N;;\" x\";\"\"\n"
           "BOLLO;1900-01-01;1900-01-01;;1;10;N;;\" x\";\"\"\n");
    SanzioniRavvedimento t;
    QString errore;
    ASSERT_TRUE(CaricaTabellaDistribuita(nome, utente, distribuita, t, &errore)) << errore.toStdString();
    EXPECT_EQ(t.ultimaData(), QDate(2025, 6, 13));
    // A user's row for a reform of his own.
    scrivi("REGISTRAZIONE;2027-01-01;2027-01-01;;1/10;100;N;;\" x\";\"\"\n"
           "VERSAMENTO;1900-01-01;1900-01-01;;1;30;N;;\" x\";\"\"\n"
           "BOLLO;1900-01-01;1900-01-01;;1;10;N;;\" x\";\"\"\n");
    ASSERT_TRUE(CaricaTabellaDistribuita(nome, utente, distribuita, t, &errore));
    EXPECT_EQ(t.ultimaData(), QDate(2027, 1, 1));
    scrivi("rotta\n");
    EXPECT_FALSE(CaricaTabellaDistribuita(nome, utente, distribuita, t, &errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("riga 1"))) << errore.toStdString();
}
