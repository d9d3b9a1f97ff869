#include "shell/canonivariabili.h"

#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "testileggibili.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

#include <gtest/gtest.h>


using namespace qv;
using qvtest::Campi;
using qvtest::euro;
using qvtest::PraticaBuilder;

namespace
{

// Rents of the first n annuities: 1,000.00, 1,100.00, ...
Campi canoni(int n, Campi altri = {})
{
    static const char *const campi[] = {"CANONEANNUALITA1", "CANONEANNUALITA2", "CANONEANNUALITA3",
                                        "CANONEANNUALITA4", "CANONEANNUALITA5", "CANONEANNUALITA6",
                                        "CANONEANNUALITA7", "CANONEANNUALITA8", "CANONEANNUALITA9"};
    for (int i = 1; i <= n; ++i)
        altri.emplace_back(campi[i - 1], euro(900 + 100 * i));
    return altri;
}

} // namespace

TEST(CanoniVariabili, OkChecksTheAnnuitiesAgainstTheContractOrTheProrogation)
{
    const QString contratto =
        QStringLiteral("Attenzione! Il numero di annualità è diverso rispetto al periodo di "
                       "durata del contratto (4 anni)");
    struct Caso {
        const char *codice;
        const char *tipoCanone;
        int annualita;
        QString messaggio;
        double canone, imponibile;
    };
    const Caso casi[] = {
        {"3", "INTERA DURATA DEL CONTRATTO", 4, {}, 4600, 4600}, // 1,000 + 1,100 + 1,200 + 1,300
        {"1", "MENSILE", 4, {}, 83.33, 1000},                    // the first annuity's twelfth
        {"1", "ANNUALE", 4, {}, 1000, 1000},
        {"3", "INTERA DURATA DEL CONTRATTO", 3, contratto, 0, 0},
        {"1", "ANNUALE", 5, contratto, 0, 0},
    };
    for (const Caso &c : casi) {
        PraticaBuilder b;
        b.dati(canoni(c.annualita, {{"DALGIORNO", Value(QDate(2020, 1, 1))},
                                    {"ALGIORNO", Value(QDate(2023, 12, 31))},
                                    {"TIPOCANONE", Value(c.tipoCanone)},
                                    {"RLICASIPARTICOLARI", Value(c.codice)}}));
        auto p = b.apri();
        EsitoCanoniVariabili esito;
        QString messaggio;
        EXPECT_EQ(ConfermaCanoniVariabili(*p, QString::fromLatin1(c.codice), true, esito, &messaggio),
                  c.messaggio.isEmpty());
        EXPECT_EQ(messaggio, c.messaggio);
        EXPECT_EQ(esito.canone, Fixed::fromDouble(c.canone)) << c.codice << c.tipoCanone;
        EXPECT_EQ(esito.imponibile, Fixed::fromDouble(c.imponibile)) << c.codice << c.tipoCanone;
    }

    // A prorogation counts its own years, on the rents of its record.
    PraticaBuilder b;
    b.dati({{"DALGIORNO", Value(QDate(2016, 1, 1))},
            {"ALGIORNO", Value(QDate(2019, 12, 31))},
            {"TIPOCANONE", Value("ANNUALE")},
            {"RLICASIPARTICOLARI", Value("1")}});
    b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2016, 1, 10));
    const qint64 proroga =
        b.adempimento(TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita), QDate(2020, 1, 10),
                      canoni(3, {{"DATAFINEPROROGA", Value(QDate(2023, 12, 31))}}));
    auto p = b.apri();
    p->ClientDataSetCRONOLOGIA.locate(QStringLiteral("IDUNICO"), {Value(int64_t(proroga))});
    EsitoCanoniVariabili esito;
    QString messaggio;
    EXPECT_FALSE(ConfermaCanoniVariabili(*p, QStringLiteral("1"), false, esito, &messaggio));
    EXPECT_EQ(messaggio, QStringLiteral("Attenzione! Il numero di annualità è diverso rispetto al periodo di "
                                        "durata della proroga (4 anni)"));
    p->ClientDataSetCRONOLOGIA.edit();
    p->ClientDataSetCRONOLOGIA.setValue(QStringLiteral("CANONEANNUALITA4"), euro(1300));
    ASSERT_TRUE(ConfermaCanoniVariabili(*p, QStringLiteral("1"), false, esito, &messaggio));
    EXPECT_EQ(esito.canone, Fixed::fromDouble(1000));
    EXPECT_EQ(esito.imponibile, Fixed::fromDouble(1000));
}

TEST(CanoniVariabili, AMissingDateOrANegativeRentIsToldAndNothingIsCounted)
{
    const QString inizio = QStringLiteral("Impossibile verificare i canoni variabili: manca ");
    struct Caso {
        Campi dati;
        Campi proroga; // empty: the contract's rents
        QString messaggio;
    };
    const Caso casi[] = {
        {{{"DALGIORNO", Value()}}, {}, inizio + "la data di inizio del contratto (\"Dal giorno\")."},
        {{{"ALGIORNO", Value()}}, {}, inizio + "la data di fine del contratto (\"Al giorno\")."},
        // 30/12/1899 is how older files write "no date": it is none.
        {{{"ALGIORNO", Value(QDate(1899, 12, 30))}},
         {},
         inizio + "la data di fine del contratto (\"Al giorno\")."},
        {{},
         {{"DATAFINEPROROGA", Value()}},
         inizio + "la data di fine della proroga (\"Data fine proroga\")."},
        {{{"ALGIORNO", Value()}},
         {{"DATAFINEPROROGA", Value(QDate(2027, 12, 31))}},
         inizio + "la data di inizio della proroga: la fine del contratto (\"Al giorno\") o della proroga "
                  "precedente."},
        {{{"CANONEANNUALITA3", euro(-5)}},
         {},
         QStringLiteral("Il canone della 3° annualità non può essere negativo.")},
    };
    for (const Caso &c : casi) {
        PraticaBuilder b;
        b.dati(
            canoni(4, {{"DALGIORNO", Value(QDate(2020, 1, 1))}, {"ALGIORNO", Value(QDate(2023, 12, 31))}}));
        b.dati(c.dati);
        b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2020, 1, 10));
        if (!c.proroga.empty())
            b.adempimento(TestoTipoAdempimento(Adempimento::ProrogaPrimaAnnualita), QDate(2024, 1, 10),
                          canoni(4, c.proroga));
        auto p = b.apri();
        p->ClientDataSetCRONOLOGIA.last();
        EsitoCanoniVariabili esito;
        QString messaggio;
        EXPECT_FALSE(ConfermaCanoniVariabili(*p, QStringLiteral("3"), c.proroga.empty(), esito, &messaggio));
        EXPECT_EQ(messaggio, c.messaggio);
        EXPECT_EQ(esito.canone, Fixed{});
    }
}

TEST(CanoniVariabili, CancellingGivesNoRentAndKeepsWhatWasTyped)
{
    ScriptedUserInteraction utente;
    PraticaBuilder b;
    b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))}, {"ALGIORNO", Value(QDate(2023, 12, 31))}});
    auto p = b.apri();
    Fixed imponibile = Fixed::fromDouble(123);

    // No dialog installed: the user is told.
    EXPECT_EQ(InserisciCanoniVariabili(*p, QStringLiteral("3"), true, imponibile), Fixed{});
    EXPECT_EQ(utente.texts(), QStringList({"Funzione non ancora disponibile in questa versione."}));

    bool ok = false;
    InstallaFinestraCanoniVariabili(
        [&ok](Pratica &pr, const QString &codice, bool registrazione, EsitoCanoniVariabili &esito) {
            ClientDataSet &ds = DatiCanoniVariabili(pr, registrazione);
            ds.edit();
            for (const char *campo :
                 {"CANONEANNUALITA1", "CANONEANNUALITA2", "CANONEANNUALITA3", "CANONEANNUALITA4"})
                ds.setValue(QString::fromLatin1(campo), euro(1000));
            QString messaggio;
            return ok && ConfermaCanoniVariabili(pr, codice, registrazione, esito, &messaggio);
        });
    EXPECT_EQ(InserisciCanoniVariabili(*p, QStringLiteral("3"), true, imponibile), Fixed{});
    EXPECT_EQ(imponibile, Fixed::fromDouble(123)); // handed back as it came
    EXPECT_EQ(p->ClientDataSetDATI.state(), DataSetState::Browse);
    EXPECT_EQ(p->ClientDataSetDATI.value(QStringLiteral("CANONEANNUALITA4")).toFixed(2),
              Fixed::fromDouble(1000));

    ok = true;
    EXPECT_EQ(InserisciCanoniVariabili(*p, QStringLiteral("3"), true, imponibile), Fixed::fromDouble(4000));
    EXPECT_EQ(imponibile, Fixed::fromDouble(4000));
    InstallaFinestraCanoniVariabili({});
}
