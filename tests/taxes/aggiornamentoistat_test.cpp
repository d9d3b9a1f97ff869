#include "taxes/aggiornamentoistat.h"

#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "testileggibili.h"
#include "store/settaggi.h"
#include "store/tipiadempimento.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>


using namespace qv;
using qvtest::Campi;
using qvtest::euro;
using qvtest::PraticaBuilder;

namespace
{

Fixed F(double x, int scala = 2)
{
    return Fixed::fromDouble(x, scala);
}

// Every month from January 2019 to June 2021 at 100.0, but December 2020 at 101.6: the yearly
// variation of December 2020 is +1.6 %, of every other month of 2020 and 2021 nothing (and -1.6 %
// for nobody: the table stops before December 2021).
IndiciFoi tabellaProva()
{
    QByteArray t;
    for (QDate m(2019, 1, 1); m <= QDate(2021, 6, 1); m = m.addMonths(1))
        t += m.toString(QStringLiteral("yyyy-MM")).toLatin1() +
             (m == QDate(2020, 12, 1) ? ";101.6\n" : ";100.0\n");
    IndiciFoi indici;
    QString errore;
    EXPECT_TRUE(indici.leggi(t, QStringLiteral("PROVA.TXT"), &errore)) << errore.toStdString();
    return indici;
}

// A yearly lease of 6,000.00 from 2018 with its later-year payment of 2021.
struct Prova {
    PraticaBuilder b;
    std::unique_ptr<Pratica> p;

    explicit Prova(Campi campi = {}, Campi dati = {},
                   Adempimento tipo = Adempimento::StipulaAnnualitaSuccessive,
                   QDate data = QDate(2021, 1, 15), Adempimento primo = Adempimento::StipulaPrimaAnnualita)
    {
        b.dati({{"DALGIORNO", Value(QDate(2018, 1, 1))},
                {"ALGIORNO", Value(QDate(2021, 12, 31))},
                {"TIPOCANONE", Value("ANNUALE")},
                {"CANONE", euro(6000)}});
        if (!dati.empty())
            b.dati(dati);
        b.adempimento(TestoTipoAdempimento(primo), QDate(2018, 1, 10));
        campi.insert(campi.begin(), {"IMPONIBILE", euro(6000)});
        const qint64 id = b.adempimento(TestoTipoAdempimento(tipo), data, campi);
        p = b.apri();
        p->ClientDataSetCRONOLOGIA.locate(QStringLiteral("IDUNICO"), {Value(int64_t(id))});
    }
    ClientDataSet &c() { return p->ClientDataSetCRONOLOGIA; }
    QString mese() { return c().value(QStringLiteral("AGGIORNAMENTOISTATMESE")).toString(); }
    Fixed variazione() { return c().value(QStringLiteral("AGGIORNAMENTOISTAT")).toFixed(3); }
};

} // namespace

TEST(AggiornamentoIstat, RevaluationKeepsThreeDecimalsOfTheVariationAndCentsOfTheRent)
{
    struct Caso {
        double riferimento;
        int percentuale;
        Fixed variazione;
        double applicata, importo, canone;
    };
    const Caso casi[] = {
        {6000, 75, F(1.6, 1), 1.2, 72, 6072},
        {6000, 75, F(1.55), 1.163, 69.78, 6069.78}, // 1.1625 kept as 1.163
        {6000, 100, F(0.8, 1), 0.8, 48, 6048},
        {6000, 100, F(-0.3, 1), -0.3, -18, 5982}, // a fall lowers the rent
        {6000, 0, F(1.6, 1), 0, 0, 6000},
        {1234.56, 75, F(5.1, 1), 3.825, 47.22, 1281.78},
    };
    for (const Caso &c : casi) {
        const RivalutazioneIstat r = RivalutaCanoneIstat(F(c.riferimento), c.percentuale, c.variazione);
        EXPECT_EQ(r.variazioneApplicata, F(c.applicata, 3)) << c.riferimento << " " << c.percentuale;
        EXPECT_EQ(r.variazioneApplicata.scale, 3);
        EXPECT_EQ(r.importo, F(c.importo)) << c.riferimento << " " << c.percentuale;
        EXPECT_EQ(r.canone, F(c.canone)) << c.riferimento << " " << c.percentuale;
    }

    struct Riferimento {
        double imponibile, applicata, minimo, atteso;
    };
    const Riferimento riferimenti[] = {
        {6072, 1.2, 0, 6000},      // reopened: the update is not applied twice
        {6069.78, 1.163, 0, 6000}, //
        {5982, -0.3, 0, 6000},     //
        {5000, 1.2, 6000, 6000},   // never below the contract rent
        {6000, 0, 0, 6000},        //
        {5000, -100, 0, 5000},     // nothing to undo by: the taxable amount
        {5000, -150, 4000, 5000},  //
    };
    for (const Riferimento &r : riferimenti)
        EXPECT_EQ(CanoneRiferimentoIstat(F(r.imponibile), F(r.applicata, 3), F(r.minimo)), F(r.atteso))
            << r.imponibile << " " << r.applicata;
}

TEST(AggiornamentoIstat, OpeningProposesTheMonthBeforeTheFulfilmentAndThreeQuarters)
{
    Prova a; // 15 January 2021, no month, share 0
    {
        AggiornamentoIstat u(*a.p, tabellaProva());
        QString errore;
        ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(a.mese(), QStringLiteral("12"));
        EXPECT_EQ(a.c().value(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt(), 75);
        EXPECT_EQ(u.anno(), 2020);
        EXPECT_EQ(u.didascalieMesi().first(), QStringLiteral("Gennaio 2020"));
        EXPECT_EQ(u.didascalieMesi().last(), QStringLiteral("Dicembre 2020"));
        EXPECT_EQ(u.canoneRiferimento(), F(6000));
        EXPECT_EQ(u.variazione(), F(1.6, 1));
        EXPECT_EQ(a.variazione(), F(1.2, 3));
        EXPECT_EQ(u.importoRivalutazione(), F(72));
        EXPECT_EQ(u.canoneRivalutato(), F(6072));
        EXPECT_TRUE(u.avviso().isEmpty());
        ASSERT_TRUE(u.Conferma(&errore));
    }
    // The editor stored 6,072.00: opened again, the base is 6,000.00 and the result the same.
    a.c().edit();
    a.c().setValue(QStringLiteral("IMPONIBILE"), euro(6072));
    a.c().post();
    {
        AggiornamentoIstat u(*a.p, tabellaProva());
        QString errore;
        ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(u.canoneRiferimento(), F(6000));
        EXPECT_EQ(u.canoneRivalutato(), F(6072));
        // A change of month or share in the record computes again.
        a.c().setValue(QStringLiteral("AGGIORNAMENTOISTATPERC"), Value(int64_t(100)));
        EXPECT_EQ(a.variazione(), F(1.6, 3));
        EXPECT_EQ(u.canoneRivalutato(), F(6096));
        a.c().setValue(QStringLiteral("AGGIORNAMENTOISTATMESE"), Value(QStringLiteral("6")));
        EXPECT_EQ(u.variazione(), F(0, 1));
        EXPECT_EQ(u.canoneRivalutato(), F(6000));
        u.Annulla();
        EXPECT_EQ(u.canoneRivalutato(), Fixed{});
    }
    // Closed, the dialog no longer listens to the record.
    EXPECT_FALSE(a.c().fieldOnChange(QStringLiteral("AGGIORNAMENTOISTATMESE")).attached());
    EXPECT_FALSE(a.c().fieldOnChange(QStringLiteral("AGGIORNAMENTOISTATPERC")).attached());

    // No date: January of the table's latest year.
    Prova senzaData({}, {}, Adempimento::ProrogaAnnualitaSuccessive, QDate());
    AggiornamentoIstat u(*senzaData.p, tabellaProva());
    QString errore;
    ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
    EXPECT_EQ(senzaData.mese(), QStringLiteral("1"));
    EXPECT_EQ(u.anno(), 2021);
    EXPECT_EQ(u.didascalieMesi().first(), QStringLiteral("Gennaio 2021"));
    EXPECT_EQ(u.canoneRivalutato(), F(6000));
}

TEST(AggiornamentoIstat, AMonthWithoutAVariationComputesNothingAndSaysWhy)
{
    const QString tabella = QDir::toNativeSeparators(FileIndiciFoi());
    struct Caso {
        QDate data;
        const char *mese;
        QString avviso;
    };
    const Caso casi[] = {
        {QDate(2021, 9, 15), "", // August 2021: after the table's last month
         QStringLiteral("L'indice ISTAT di Agosto 2021 non è ancora nella tabella \"%1\": aggiungerlo quando "
                        "l'ISTAT lo pubblica, oppure scegliere un altro mese.")
             .arg(tabella)},
        {QDate(2019, 2, 15), "", // January 2019 needs January 2018
         QStringLiteral(
             "La tabella degli indici ISTAT \"%1\" comincia da Gennaio 2019: la variazione annua di "
             "Gennaio 2019 non si può calcolare.")
             .arg(tabella)},
        {QDate(2021, 1, 15), "13",
         QStringLiteral(
             "Il mese di decorrenza registrato (\"13\") non è valido: sceglierne uno dall'elenco.")},
        {QDate(2021, 1, 15), "x",
         QStringLiteral(
             "Il mese di decorrenza registrato (\"x\") non è valido: sceglierne uno dall'elenco.")},
        {QDate(2021, 1, 15), "0",
         QStringLiteral(
             "Il mese di decorrenza registrato (\"0\") non è valido: sceglierne uno dall'elenco.")},
    };
    for (const Caso &c : casi) {
        Prova a({{"AGGIORNAMENTOISTATMESE", Value(QString::fromLatin1(c.mese))},
                 {"AGGIORNAMENTOISTATPERC", Value(int64_t(75))},
                 {"AGGIORNAMENTOISTAT", Value(F(0.5, 3))}},
                {}, Adempimento::StipulaAnnualitaSuccessive, c.data);
        AggiornamentoIstat u(*a.p, tabellaProva());
        QString errore;
        ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(u.avviso(), c.avviso);
        EXPECT_EQ(a.variazione(), F(0.5, 3)); // untouched
        EXPECT_FALSE(u.variazione());
        EXPECT_EQ(u.canoneRivalutato(), Fixed{});
        EXPECT_FALSE(u.Conferma(&errore));
        EXPECT_EQ(errore, c.avviso);
        // Typed by hand the rent is taken whatever the index says.
        u.InvertiManuale();
        u.ImpostaCanoneManuale(F(6100));
        ASSERT_TRUE(u.Conferma(&errore));
        EXPECT_EQ(u.canoneRivalutato(), F(6100));
        u.ImpostaCanoneManuale(Fixed{});
        EXPECT_FALSE(u.Conferma(&errore));
        EXPECT_EQ(errore, QStringLiteral("Indicare un canone rivalutato maggiore di zero."));
    }
}

TEST(AggiornamentoIstat, EachMissingDateTheContractRentNeedsIsNamedAndNothingIsWritten)
{
    const QString inizio = QStringLiteral("Impossibile calcolare l'adeguamento ISTAT: manca ");
    const QString fineProroga = QStringLiteral("la data di fine della proroga (\"Data fine proroga\").");
    struct Caso {
        Adempimento tipo;
        Campi dati;
        Campi adempimento;
        QString messaggio;
        Adempimento primo = Adempimento::StipulaPrimaAnnualita; // the kind of the fulfilment before
    };
    const Caso casi[] = {
        // A whole-term rent is divided by the contract's years.
        {Adempimento::StipulaAnnualitaSuccessive,
         {{"TIPOCANONE", Value("INTERA DURATA DEL CONTRATTO")}, {"DALGIORNO", Value()}},
         {},
         inizio + "la data di inizio del contratto (\"Dal giorno\")."},
        {Adempimento::StipulaAnnualitaSuccessive,
         {{"TIPOCANONE", Value("INTERA DURATA DEL CONTRATTO")}, {"ALGIORNO", Value()}},
         {},
         inizio + "la data di fine del contratto (\"Al giorno\")."},
        // A one-off prorogation counts the years it adds to the contract.
        {Adempimento::ProrogaUnicaSoluzione,
         {{"ALGIORNO", Value()}},
         {{"DATAFINEPROROGA", Value(QDate(2025, 12, 31))}},
         inizio + "la data di fine del contratto (\"Al giorno\").",
         Adempimento::StipulaUnicaSoluzione},
        {Adempimento::ProrogaUnicaSoluzione,
         {},
         {},
         inizio + fineProroga,
         Adempimento::StipulaUnicaSoluzione},
        {Adempimento::ProrogaUnicaSoluzione, {{"TIPOCANONE", Value("MENSILE")}}, {}, inizio + fineProroga},
        // After a first-year stipula a one-off prorogation's years are the contract's.
        {Adempimento::ProrogaUnicaSoluzione, {}, {}, {}},
        // A year of a monthly or yearly rent needs no date.
        {Adempimento::StipulaAnnualitaSuccessive,
         {{"TIPOCANONE", Value("MENSILE")}, {"DALGIORNO", Value()}, {"ALGIORNO", Value()}},
         {},
         {}},
        {Adempimento::ProrogaAnnualitaSuccessive, {{"DALGIORNO", Value()}, {"ALGIORNO", Value()}}, {}, {}},
    };
    for (const Caso &c : casi) {
        Prova a(c.adempimento, c.dati, c.tipo, QDate(2021, 1, 15), c.primo);
        AggiornamentoIstat u(*a.p, tabellaProva());
        QString errore;
        EXPECT_EQ(u.Apri(&errore), c.messaggio.isEmpty()) << c.messaggio.toStdString();
        EXPECT_EQ(errore, c.messaggio);
        if (!c.messaggio.isEmpty()) {
            EXPECT_TRUE(a.mese().isEmpty());
            EXPECT_EQ(a.c().value(QStringLiteral("AGGIORNAMENTOISTATPERC")).toInt(), 0);
        }
    }

    // After a one-off prorogation the previous end is that prorogation's.
    PraticaBuilder b;
    b.dati({{"DALGIORNO", Value(QDate(2014, 1, 1))},
            {"ALGIORNO", Value(QDate(2017, 12, 31))},
            {"TIPOCANONE", Value("MENSILE")},
            {"CANONE", euro(500)}});
    b.adempimento(TestoTipoAdempimento(Adempimento::StipulaUnicaSoluzione), QDate(2014, 1, 10));
    b.adempimento(TestoTipoAdempimento(Adempimento::ProrogaUnicaSoluzione), QDate(2018, 1, 10));
    b.adempimento(TestoTipoAdempimento(Adempimento::ProrogaUnicaSoluzione), QDate(2022, 1, 10),
                  {{"DATAFINEPROROGA", Value(QDate(2025, 12, 31))}, {"IMPONIBILE", euro(24000)}});
    auto p = b.apri();
    p->ClientDataSetCRONOLOGIA.last();
    AggiornamentoIstat u(*p, tabellaProva());
    QString errore;
    EXPECT_FALSE(u.Apri(&errore));
    EXPECT_EQ(errore, inizio + "la data di fine della proroga precedente (\"Data fine proroga\").");
}

TEST(AggiornamentoIstat, TheRentInForceAfterARenegotiationIsTheFloor)
{
    // The contract's 6,000.00 a year, renegotiated down to 5,000.00: the revaluation of the next
    // year starts from 5,000.00, not from a rent no longer due.
    PraticaBuilder b;
    b.dati({{"DALGIORNO", Value(QDate(2018, 1, 1))},
            {"ALGIORNO", Value(QDate(2021, 12, 31))},
            {"TIPOCANONE", Value("ANNUALE")},
            {"CANONE", euro(6000)}});
    b.adempimento(TestoTipoAdempimento(Adempimento::StipulaPrimaAnnualita), QDate(2018, 1, 10));
    b.adempimento(TestoTipoAdempimento(Adempimento::Rinegoziazione), QDate(2019, 6, 1),
                  {{"CANONEADEMPIMENTO", euro(5000)}, {"CANONEPRECEDENTE", euro(6000)}});
    b.adempimento(TestoTipoAdempimento(Adempimento::StipulaAnnualitaSuccessive), QDate(2021, 1, 15),
                  {{"IMPONIBILE", euro(5000)}});
    auto p = b.apri();
    p->ClientDataSetCRONOLOGIA.last();
    {
        AggiornamentoIstat u(*p, tabellaProva());
        QString errore;
        ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
        EXPECT_EQ(u.canoneRiferimento(), F(5000));
        EXPECT_EQ(u.canoneRivalutato(), F(5060));
    }
    // Without the renegotiation the contract rent is the floor.
    Prova a({{"IMPONIBILE", euro(5000)}});
    AggiornamentoIstat u(*a.p, tabellaProva());
    QString errore;
    ASSERT_TRUE(u.Apri(&errore)) << errore.toStdString();
    EXPECT_EQ(u.canoneRiferimento(), F(6000));
}

TEST(AggiornamentoIstat, ATableOrADateMissingKeepsTheDialogClosed)
{
    ScriptedUserInteraction utente;
    int aperture = 0;
    InstallaFinestraAggiornamentoIstat([&aperture](AggiornamentoIstat &u) {
        ++aperture;
        u.InvertiManuale();
        u.ImpostaCanoneManuale(F(6100));
        QString errore;
        return u.Conferma(&errore);
    });
    Prova a;
    QTemporaryDir dir;
    const QString salvato = cSystemPath;
    cSystemPath = dir.path();

    EXPECT_EQ(CalcolaAggiornamentoIstat(*a.p), F(6100)); // the shipped table
    EXPECT_EQ(aperture, 1);

    QFile f(FileIndiciFoi());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2020-01;100.0\n2020-01;100.0\n");
    f.close();
    EXPECT_EQ(CalcolaAggiornamentoIstat(*a.p), Fixed{});
    EXPECT_EQ(aperture, 1);
    ASSERT_EQ(utente.messages.size(), 1u);
    EXPECT_EQ(
        utente.messages[0].text,
        QStringLiteral("La tabella degli indici ISTAT \"%1\" è danneggiata alla riga 2: il mese 2020-01 "
                       "compare due volte.")
            .arg(QDir::toNativeSeparators(FileIndiciFoi())));
    QFile::remove(FileIndiciFoi());

    a.p->ClientDataSetDATI.setValue(QStringLiteral("TIPOCANONE"), Value("INTERA DURATA DEL CONTRATTO"));
    a.p->ClientDataSetDATI.setValue(QStringLiteral("ALGIORNO"), Value());
    EXPECT_EQ(CalcolaAggiornamentoIstat(*a.p), Fixed{});
    EXPECT_EQ(aperture, 1);
    ASSERT_EQ(utente.messages.size(), 2u);
    EXPECT_TRUE(utente.messages[1].text.contains(QStringLiteral("\"Al giorno\"")))
        << utente.messages[1].text.toStdString();

    InstallaFinestraAggiornamentoIstat({});
    EXPECT_FALSE(CalcolaAggiornamentoIstat(*a.p));
    cSystemPath = salvato;
}
