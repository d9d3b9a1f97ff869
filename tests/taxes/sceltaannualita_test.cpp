#include "praticaprova.h"

#include "scripteduserinteraction.h"
#include "store/tipiadempimento.h"
#include "taxes/sceltaannualita.h"

#include <gtest/gtest.h>

using namespace qv;
using A = Adempimento;

TEST(SceltaAnnualita, OffersTheAnnuitiesWithARentAndReturnsTheChosenOne)
{
    PraticaProva p;
    p.dati["CANONEANNUALITA1"] = Fixed::fromDouble(1000);
    p.dati["CANONEANNUALITA2"] = Fixed::fromDouble(1100);
    p.dati["CANONEANNUALITA3"] = Fixed::fromDouble(1200);
    p.dati["CANONEANNUALITA5"] = Fixed::fromDouble(1500.5);
    p.adempimenti = {{{"TIPOADEMPIMENTO", TestoTipoAdempimento(A::StipulaAnnualitaSuccessive)},
                      {"DATAADEMPIMENTO", QDate(2020, 1, 10)}}};
    p.apri();
    // Typed after the last save: seen all the same.
    p.pratica->ClientDataSetDATI.setValue(QStringLiteral("CANONEANNUALITA4"), Fixed::fromDouble(1300));
    ScriptedUserInteraction utente;
    utente.choices.push_back(3);
    Fixed annuo, totale;
    EXPECT_EQ(ScegliAnnualitaCanoneVariabile(*p.pratica, 1, true, annuo, totale), 5);
    EXPECT_EQ(annuo, Fixed::fromDouble(1500.5));
    EXPECT_EQ(totale, Fixed::fromDouble(1100 + 1200 + 1300 + 1500.5)); // annuities 2 to 9
    ASSERT_EQ(utente.choicePrompts.size(), 1u);
    EXPECT_TRUE(utente.messages.empty());

    Fixed letto, somma;
    EXPECT_TRUE(CanoneAnnualitaVariabile(*p.pratica, 1, true, 3, letto, somma));
    EXPECT_EQ(letto, Fixed::fromDouble(1200));
}

TEST(SceltaAnnualita, WithoutRentsTheUserIsToldAndTheFirstAnnuityIsTaken)
{
    PraticaProva p;
    p.dati["CANONEANNUALITA1"] = Fixed::fromDouble(1000);
    p.adempimenti = {{{"TIPOADEMPIMENTO", TestoTipoAdempimento(A::ProrogaAnnualitaSuccessive)},
                      {"DATAADEMPIMENTO", QDate(2020, 1, 10)}}};
    p.apri();
    for (bool stipula : {true, false}) {
        ScriptedUserInteraction utente;
        Fixed annuo, totale;
        EXPECT_EQ(ScegliAnnualitaCanoneVariabile(*p.pratica, 1, stipula, annuo, totale), 1);
        EXPECT_EQ(annuo, Fixed::fromDouble(stipula ? 1000 : 0)); // no first yearly prorogation to read
        ASSERT_EQ(utente.messages.size(), 1u);
        EXPECT_TRUE(utente.messages[0].text.contains(stipula
                                                         ? QStringLiteral("\"Canoni variabili\"")
                                                         : QStringLiteral("\"Imposta canoni variabili\"")));
        EXPECT_TRUE(utente.choicePrompts.empty());
    }
}

TEST(SceltaAnnualita, ProrogationRentsComeFromTheFirstYearlyProrogation)
{
    PraticaProva p;
    p.adempimenti = {
        {{"TIPOADEMPIMENTO", TestoTipoAdempimento(A::ProrogaPrimaAnnualita)},
         {"DATAADEMPIMENTO", QDate(2023, 1, 10)},
         {"CANONEANNUALITA2", Fixed::fromDouble(2200)}},
        {{"TIPOADEMPIMENTO", TestoTipoAdempimento(A::ProrogaAnnualitaSuccessive)},
         {"DATAADEMPIMENTO", QDate(2024, 1, 10)}},
    };
    p.apri();
    ScriptedUserInteraction utente;
    Fixed annuo, totale;
    EXPECT_EQ(ScegliAnnualitaCanoneVariabile(*p.pratica, 2, false, annuo, totale), 2);
    EXPECT_EQ(annuo, Fixed::fromDouble(2200));
}
