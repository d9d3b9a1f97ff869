#include "shell/rinegoziazione.h"

#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "testileggibili.h"
#include "shell/comandipratica.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

#include <gtest/gtest.h>


using namespace qv;
using qvtest::Campi;
using qvtest::euro;
using qvtest::PraticaBuilder;

namespace
{

Fixed F(double x)
{
    return Fixed::fromDouble(x);
}

// A contract from 1 January 2020 in one payment, then a renegotiation from `precedente`.
struct Rinegoziazione {
    PraticaBuilder b;
    std::unique_ptr<Pratica> p;
    int calcoli = 0;

    Rinegoziazione(const char *tipoCanone, double precedente, Campi campi = {}, Campi dati = {})
    {
        b.dati({{"DALGIORNO", Value(QDate(2020, 1, 1))},
                {"ALGIORNO", Value(QDate(2023, 12, 31))},
                {"TIPOCANONE", Value(tipoCanone)}});
        b.dati(dati);
        b.adempimento(TestoTipoAdempimento(Adempimento::StipulaUnicaSoluzione), QDate(2020, 1, 10));
        campi.insert(campi.begin(),
                     {{"CANONEPRECEDENTE", euro(precedente)}, {"CANONEADEMPIMENTO", euro(precedente)}});
        b.adempimento(TestoTipoAdempimento(Adempimento::Rinegoziazione), QDate(2021, 7, 1), campi);
        p = b.apri();
        p->ClientDataSetCRONOLOGIA.last();
        p->CalcolaAdempimento = [this](Pratica &) { ++calcoli; };
    }
    ClientDataSet &c() { return p->ClientDataSetCRONOLOGIA; }
};

} // namespace

TEST(Rinegoziazione, TaxableAmountOfTheChange)
{
    struct Caso {
        const char *tipoCanone;
        double precedente, nuovo;
        QDate dalGiorno, scadenza, inizio, fine;
        bool inAumento;
        std::optional<double> imponibile;
    };
    const QDate dal(2020, 1, 1), luglio(2021, 7, 1);
    const Caso casi[] = {
        // A yearly rent raised with six months left to the period end (1 January 2022).
        {"ANNUALE", 6000, 7200, dal, {}, luglio, {}, false, 600},
        // Lowered or kept: the new rent for a year.
        {"ANNUALE", 7200, 6000, dal, {}, luglio, {}, false, 6000},
        {"ANNUALE", 6000, 6000, {}, {}, {}, {}, false, 6000},
        {"MENSILE", 500, 450, dal, {}, luglio, {}, false, 5400},
        // A monthly rent raised after a one-off payment counts to the deed's end.
        {"MENSILE", 500, 550, dal, {}, luglio, QDate(2022, 6, 30), true, 600},
        // ... otherwise to the period end.
        {"MENSILE", 500, 550, dal, {}, luglio, QDate(2022, 6, 30), false, 300},
        // With a next deadline the period ends 30 days before it.
        {"ANNUALE", 6000, 7200, dal, QDate(2022, 1, 31), luglio, {}, false, 600},
        // A date the raise needs is missing.
        {"ANNUALE", 6000, 7200, dal, {}, {}, {}, false, std::nullopt},
        {"ANNUALE", 6000, 7200, {}, {}, luglio, {}, false, std::nullopt},
        {"MENSILE", 500, 550, dal, {}, luglio, {}, true, std::nullopt},
    };
    for (const Caso &c : casi) {
        const ImponibileRinegoziazione r = CalcolaImponibileRinegoziazione(
            {QString::fromLatin1(c.tipoCanone), F(c.precedente), c.dalGiorno, c.scadenza}, F(c.nuovo),
            c.inizio, c.fine, c.inAumento);
        ASSERT_EQ(r.imponibile.has_value(), c.imponibile.has_value()) << c.tipoCanone << " " << c.nuovo;
        if (c.imponibile) {
            EXPECT_EQ(*r.imponibile, F(*c.imponibile)) << c.tipoCanone << " " << c.nuovo;
        }
        EXPECT_EQ(r.avviso.isEmpty(), c.imponibile.has_value());
    }
    const ParametriRinegoziazione annuale{QStringLiteral("ANNUALE"), F(6000), dal, {}};
    EXPECT_EQ(
        CalcolaImponibileRinegoziazione(annuale, F(7200), {}, {}, false).avviso,
        QStringLiteral("Impossibile calcolare l'imponibile della rinegoziazione: manca la data di inizio "
                       "della rinegoziazione (\"Data inizio rinegoziazione\")."));
    EXPECT_EQ(
        CalcolaImponibileRinegoziazione({QStringLiteral("ANNUALE"), F(6000), {}, {}}, F(7200), luglio, {},
                                        false)
            .avviso,
        QStringLiteral("Impossibile calcolare l'imponibile della rinegoziazione: manca la data di inizio del "
                       "contratto (\"Dal giorno\")."));
    EXPECT_EQ(
        CalcolaImponibileRinegoziazione({QStringLiteral("MENSILE"), F(500), dal, {}}, F(550), luglio, {},
                                        true)
            .avviso,
        QStringLiteral("Impossibile calcolare l'imponibile della rinegoziazione: manca la data di fine della "
                       "rinegoziazione (\"Data fine rinegoziazione\")."));
}

TEST(Rinegoziazione, ThePeriodEndsOnTheContractsAnniversary)
{
    struct Caso {
        QDate dalGiorno, scadenza, inizio, fine;
    };
    const Caso casi[] = {
        {QDate(2020, 2, 29), {}, QDate(2021, 3, 1), QDate(2022, 2, 28)}, // no 29 February in 2022
        {QDate(2020, 2, 29), {}, QDate(2023, 3, 1), QDate(2024, 2, 29)},
        {QDate(2020, 2, 29), {}, QDate(2021, 2, 1), QDate(2021, 2, 28)},
        {QDate(2020, 5, 10), {}, QDate(2021, 5, 10), QDate(2021, 5, 10)}, // on the day: that year
        {QDate(2020, 5, 10), {}, QDate(2021, 5, 11), QDate(2022, 5, 10)},
        {QDate(2020, 5, 10), QDate(2022, 3, 1), QDate(2021, 5, 11), QDate(2022, 1, 30)},
        {{}, {}, QDate(2021, 5, 11), {}},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(FinePeriodoRinegoziazione(c.dalGiorno, c.scadenza, c.inizio), c.fine)
            << c.dalGiorno.toString().toStdString() << " " << c.inizio.toString().toStdString();
}

TEST(Rinegoziazione, TheRentBeingTypedDecidesWhetherItIsARaise)
{
    // The record still holds the old monthly rent: the raise typed in the dialog is judged.
    Rinegoziazione r("MENSILE", 500);
    RinegoziazioneCanone d(*r.p,
                           {F(500), F(500), 1, 1, QDate(2022, 6, 30), QDate(2021, 7, 1), QDate(2021, 6, 20)});
    EXPECT_EQ(d.Ricalcola().imponibile, F(6000));      // the record's rent: not a raise
    EXPECT_EQ(d.Ricalcola(F(550)).imponibile, F(600)); // 50 x 12 months to the deed's end
    EXPECT_EQ(d.tipoCanone(), QStringLiteral("MENSILE"));
}

TEST(Rinegoziazione, ConfirmingNeedsTheRentTheDatesAndWholeCounts)
{
    Rinegoziazione r("ANNUALE", 6000);
    const DatiRinegoziazione valori{
        F(0), F(6000), 2, 3, QDate(2022, 6, 30), QDate(2021, 7, 1), QDate(2021, 6, 20)};
    const QString date = QStringLiteral("Impossibile confermare la rinegoziazione: manca ");
    struct Caso {
        const char *campo;
        Value valore;
        const char *pagine, *copie;
        QString messaggio;
    };
    const Caso casi[] = {
        {"CANONEAGGIORNATO", Value(F(7200)), "3", "2", {}},
        {"CANONEAGGIORNATO", Value(F(7200)), "1.000", "2", {}}, // thousands as Italians write them
        {"CANONEAGGIORNATO", Value(), "3", "2",
         QStringLiteral("Impossibile confermare la rinegoziazione: indicare il nuovo canone.")},
        {"DATASTIPULA", Value(), "3", "2", date + "la data di stipula (\"Data stipula\")."},
        {"DATAINIZIO", Value(), "3", "2", date + "la data di inizio (\"Data inizio rinegoziazione\")."},
        {"DATAFINE", Value(), "3", "2", date + "la data di fine (\"Data fine rinegoziazione\")."},
        {"CANONEAGGIORNATO", Value(F(7200)), "1,5", "2",
         QStringLiteral("Il numero di pagine deve essere un numero intero maggiore di zero (\"1,5\").")},
        {"CANONEAGGIORNATO", Value(F(7200)), "3", "0",
         QStringLiteral("Il numero di copie deve essere un numero intero maggiore di zero (\"0\").")},
        {"CANONEAGGIORNATO", Value(F(7200)), "3", "due",
         QStringLiteral("Il numero di copie deve essere un numero intero maggiore di zero (\"due\").")},
    };
    for (const Caso &c : casi) {
        RinegoziazioneCanone d(*r.p, valori);
        d.ClientDataSetRINEGOZIAZIONE.edit();
        d.ClientDataSetRINEGOZIAZIONE.setValue(QString::fromLatin1(c.campo), c.valore);
        DatiRinegoziazione esito;
        QString errore;
        EXPECT_EQ(d.Conferma(QString::fromLatin1(c.pagine), QString::fromLatin1(c.copie), esito, &errore),
                  c.messaggio.isEmpty())
            << c.campo;
        EXPECT_EQ(errore, c.messaggio);
        if (c.messaggio.isEmpty()) {
            EXPECT_EQ(esito.imponibile, F(600));
            EXPECT_EQ(esito.canone, F(7200));
            EXPECT_EQ(esito.copie, 2);
            EXPECT_EQ(esito.stipula, QDate(2021, 6, 20));
        }
    }
}

TEST(Rinegoziazione, TheFulfilmentIsWrittenOnlyWithEveryValueGiven)
{
    Rinegoziazione r("ANNUALE", 6000,
                     {{"IMPONIBILE", euro(6000)}, {"ALGIORNOPERIODOPREC", Value(QDate(2021, 12, 31))}});
    // What the dialog receives: the fulfilment's date for the deed's stipulation and start, the
    // end of the previous period for its end, and counts of at least one.
    const DatiRinegoziazione dati = DatiRinegoziazioneAdempimento(*r.p);
    EXPECT_EQ(dati.stipula, QDate(2021, 7, 1));
    EXPECT_EQ(dati.inizio, QDate(2021, 7, 1));
    EXPECT_EQ(dati.fine, QDate(2021, 12, 31));
    EXPECT_EQ(dati.copie, 1);
    EXPECT_EQ(dati.pagine, 1);
    EXPECT_EQ(dati.canone, F(6000));
    EXPECT_EQ(dati.imponibile, F(6000));

    const DatiRinegoziazione completo{
        F(600), F(7200), 2, 3, QDate(2022, 6, 30), QDate(2021, 7, 1), QDate(2021, 6, 20)};
    for (int i = 0; i < 5; ++i) {
        DatiRinegoziazione d = completo;
        if (i == 0)
            d.stipula = QDate();
        else if (i == 1)
            d.inizio = QDate(1899, 12, 30); // the "no date" of older files
        else if (i == 2)
            d.fine = QDate();
        else if (i == 3)
            d.imponibile = Fixed{};
        else
            d.canone = Fixed{};
        EXPECT_FALSE(ScriviRinegoziazione(*r.p, d)) << i;
    }
    EXPECT_FALSE(ScriviRinegoziazione(*r.p, DatiRinegoziazione{})); // "Annulla"
    EXPECT_EQ(r.c().value(QStringLiteral("CANONEADEMPIMENTO")).toFixed(2), F(6000));
    EXPECT_TRUE(r.c().value(QStringLiteral("DATASTIPULARINEGOZIAZIONE")).isNull());
    EXPECT_EQ(r.calcoli, 0);

    ASSERT_TRUE(ScriviRinegoziazione(*r.p, completo));
    EXPECT_EQ(r.c().state(), DataSetState::Browse);
    EXPECT_EQ(r.c().value(QStringLiteral("IMPONIBILE")).toFixed(2), F(600));
    EXPECT_EQ(r.c().value(QStringLiteral("CANONEADEMPIMENTO")).toFixed(2), F(7200));
    EXPECT_EQ(r.c().value(QStringLiteral("DATASTIPULARINEGOZIAZIONE")).toDate(), QDate(2021, 6, 20));
    EXPECT_EQ(r.c().value(QStringLiteral("DATAINIZIORINEGOZIAZIONE")).toDate(), QDate(2021, 7, 1));
    EXPECT_EQ(r.c().value(QStringLiteral("DATAFINERINEGOZIAZIONE")).toDate(), QDate(2022, 6, 30));
    EXPECT_EQ(r.c().value(QStringLiteral("NUMEROCOPIERINEGOZIAZIONE")).toInt(), 2);
    EXPECT_EQ(r.c().value(QStringLiteral("NUMEROPAGINERINEGOZIAZIONE")).toInt(), 3);
    EXPECT_EQ(r.calcoli, 1);
    // Opened again, the deed's own dates are proposed.
    EXPECT_EQ(DatiRinegoziazioneAdempimento(*r.p).stipula, QDate(2021, 6, 20));
    EXPECT_EQ(DatiRinegoziazioneAdempimento(*r.p).copie, 2);
}

TEST(Rinegoziazione, TheRliImportReachesItThroughTheCommandRegistry)
{
    ServiziComandiPratica s;
    RegistraServiziPredefiniti(s);
    ASSERT_NE(s.routine(destinazione::Rinegoziazione), nullptr);

    // Without its dialog the user is told and nothing is written.
    ScriptedUserInteraction utente;
    Rinegoziazione r("ANNUALE", 6000);
    EXPECT_FALSE(ApplicaRinegoziazione(*r.p));
    EXPECT_EQ(utente.texts(), QStringList({"Funzione non ancora disponibile in questa versione."}));

    InstallaFinestraRinegoziazione([](RinegoziazioneCanone &d, DatiRinegoziazione &esito) {
        d.ClientDataSetRINEGOZIAZIONE.edit();
        d.ClientDataSetRINEGOZIAZIONE.setValue(QStringLiteral("CANONEAGGIORNATO"), Value(F(7200)));
        d.ClientDataSetRINEGOZIAZIONE.setValue(QStringLiteral("DATAFINE"), Value(QDate(2022, 6, 30)));
        QString errore;
        return d.Conferma(QStringLiteral("1"), QStringLiteral("1"), esito, &errore);
    });
    EXPECT_TRUE(ApplicaRinegoziazione(*r.p));
    EXPECT_EQ(r.c().value(QStringLiteral("IMPONIBILE")).toFixed(2), F(600));
    EXPECT_EQ(r.calcoli, 1);
    InstallaFinestraRinegoziazione({});
}
