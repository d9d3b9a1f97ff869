// The late-payment dialog's data side on a pratica: what it reads, what the engine works out for
// it and what it writes into the current fulfilment.
#include "platform/packetfile.h"
#include "praticaprova.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "store/tipiadempimento.h"
#include "taxes/ravvedimento.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using A = Adempimento;

namespace
{

Value F(double x)
{
    return Value(Fixed::fromDouble(x));
}

// A program-data folder of its own: the tables come from the shipped data, the options from
// what the test writes.
struct Cartella {
    QTemporaryDir dir;
    QString salvata = cSystemPath;
    Cartella() { cSystemPath = dir.path(); }
    ~Cartella() { cSystemPath = salvata; }
    void opzioni(bool arrotonda)
    {
        PacketData p = OpzioniPredefinite();
        p.rows.front()[size_t(p.fieldIndex(QStringLiteral("ARROTONDA671T")))] = Value(arrotonda);
        savePacketFile(QDir(dir.path()).filePath(kTabellaOpzioni), p, PacketFormat::Binary);
    }
};

// A pratica with the engine installed, its current fulfilment of kind `tipo`.
struct Prova {
    Cartella cartella;
    ScriptedUserInteraction user;
    PraticaProva p;

    explicit Prova(Adempimento tipo, Campi record = {})
    {
        record.emplace("TIPOADEMPIMENTO", TestoTipoAdempimento(tipo));
        record.emplace("DATAADEMPIMENTO", QDate(2020, 2, 1));
        p.adempimenti = {record};
    }
    Pratica &apri()
    {
        Pratica &pr = p.apri();
        InstallaCalcoloTributi(pr, p.opzioni());
        pr.RicalcolaAdempimento();
        return pr;
    }
    void paga(const QDate &d)
    {
        ClientDataSet &c = p.pratica->ClientDataSetCRONOLOGIA;
        c.edit();
        c.setValue(QStringLiteral("RAVVOPEDDIVER"), d); // as the dialog's date edit writes it
    }
};

} // namespace

// A late registration of a pratica wholly under the flat rate: the sanction on the tax due
// without the option on the dwelling, no interest on a tax that is not paid, and every flag and
// tax of the pratica as it was afterwards.
TEST(RavvedimentoOperoso, LateRegistrationUnderTheWholeFlatRate)
{
    Prova t(A::StipulaPrimaAnnualita);
    t.p.dati["CANONE"] = F(24000);
    t.p.soggetti[0]["OPZIONECEDOLARE"] = true;
    t.p.immobili[0]["OPZIONECEDOLARE"] = true;
    t.p.immobili[0]["CATEGORIA"] = "A/2";
    Pratica &p = t.apri();
    RavvedimentoOperoso r(p, false);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore)) << errore.toStdString();
    EXPECT_EQ(t.p.cron("RAVVOPEDDISCA").toDate(), QDate(2019, 1, 14)); // DATASTIPULA + 30
    t.paga(QDate(2019, 2, 3));
    EXPECT_EQ(t.p.cron("RAVVOPEGG").toInt(), 20);
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), 28.8); // 480 x 1/10 x 60 %
    EXPECT_EQ(t.p.testo("DESCSANZIONI"), QStringLiteral("€ 480,00 x (1/10 x 60%) "));
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPEINTERESSI"), 0);
    EXPECT_TRUE(t.p.testo("DESCINTERESSI").isEmpty());
    EXPECT_DOUBLE_EQ(t.p.importo("IMPORTOTRIBUTO1"), 0);
    EXPECT_TRUE(p.ClientDataSetIMMOBILI.value(QStringLiteral("OPZIONECEDOLARE")).toBool());
    EXPECT_TRUE(t.user.messages.empty()) << t.user.texts().join(' ').toStdString();
}

// The duty on the attachments enters the stamp sanction only when the fulfilment has them.
TEST(RavvedimentoOperoso, AttachmentsStampDutyOnlyWithAttachments)
{
    for (bool allegati : {false, true}) {
        Prova t(
            A::StipulaPrimaAnnualita,
            {{"ALLEGATI", allegati}, {"IMPOSTABOLLOALLEGATI", F(32)}, {"RAVVOPEDDISCA", QDate(2020, 3, 1)}});
        Pratica &p = t.apri();
        RavvedimentoOperoso r(p, false);
        QString errore;
        ASSERT_TRUE(r.Apri(&errore)) << errore.toStdString();
        t.paga(QDate(2020, 3, 21));
        const double bollo = allegati ? 48 : 16;
        EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONIBOLLO"), bollo / 10) << allegati;
        EXPECT_EQ(t.p.testo("DESCSANZIONIBOLLO"), QStringLiteral("€ %1,00 x 10%").arg(allegati ? 48 : 16));
        EXPECT_TRUE(t.p.testo("DESCINTERESSIBOLLO")
                        .startsWith(QStringLiteral("€ %1,00 x (20/365 x 0,05%)").arg(allegati ? 48 : 16)));
    }
}

TEST(RavvedimentoOperoso, RoundingOptionOfTheProgram)
{
    // A later yearly payment of 1,250.00, 10 days late in 2020: 12.50.
    for (int opzione : {-1, 0, 1}) { // no table, false, true
        Prova t(A::StipulaAnnualitaSuccessive,
                {{"IMPONIBILE", F(62500)}, {"RAVVOPEDDISCA", QDate(2020, 1, 31)}});
        if (opzione >= 0)
            t.cartella.opzioni(opzione == 1);
        Pratica &p = t.apri();
        RavvedimentoOperoso r(p, false);
        QString errore;
        ASSERT_TRUE(r.Apri(&errore)) << errore.toStdString();
        t.paga(QDate(2020, 2, 10));
        EXPECT_DOUBLE_EQ(t.p.importo("IMPORTOTRIBUTO1"), 1250);
        EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), opzione == 1 ? 13 : 12.5) << opzione;
    }
}

// Typed amounts are marked as typed in all four texts and left alone by new dates; back to
// automatic, everything is computed again.
TEST(RavvedimentoOperoso, ManualInput)
{
    Prova t(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2020, 1, 31)}});
    Pratica &p = t.apri();
    RavvedimentoOperoso r(p, false);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore));
    t.paga(QDate(2020, 3, 1));
    const double automatica = t.p.importo("RAVVOPESANZIONI");
    EXPECT_GT(automatica, 0);
    r.ImpostaManuale(true);
    for (const char *campo : {"DESCSANZIONI", "DESCINTERESSI", "DESCSANZIONIBOLLO", "DESCINTERESSIBOLLO"})
        EXPECT_EQ(t.p.testo(QString::fromLatin1(campo)), RavvedimentoOperoso::kValoreUtente) << campo;
    ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
    c.edit();
    c.setValue(QStringLiteral("RAVVOPESANZIONI"), F(99));
    t.paga(QDate(2020, 4, 1));
    EXPECT_EQ(t.p.cron("RAVVOPEGG").toInt(), 61); // the days still follow the dates
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), 99);
    EXPECT_TRUE(r.Conferma());
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), 99);
    r.ImpostaManuale(false);
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), 4); // 240 x 1/9 x 15 %
    EXPECT_EQ(t.p.testo("DESCSANZIONI"), QStringLiteral("€ 240,00 x (1/9 x 15%) "));
}

TEST(RavvedimentoOperoso, DefaultDueDate)
{
    struct Caso {
        const char *nome;
        Adempimento tipo;
        Campi dati, record;
        QDate scadenza;
    };
    const Caso casi[] = {
        {"lease: 30 days from the signing", A::StipulaUnicaSoluzione, {}, {}, QDate(2019, 1, 14)},
        {"started before the signing: 30 days from the start",
         A::StipulaPrimaAnnualita,
         {{"DATASTIPULA", QDate(2024, 6, 10)},
          {"DALGIORNO", QDate(2024, 6, 1)},
          {"ALGIORNO", QDate(2028, 5, 31)}},
         {},
         QDate(2024, 7, 1)},
        {"loan for use: 20 days",
         A::StipulaUnicaSoluzione,
         {{"TIPOCONTRATTO", "COMODATO D'USO GRATUITO"}, {"DALGIORNO", QDate(2018, 12, 1)}},
         {},
         QDate(2019, 1, 4)},
        {"no signing date", A::StipulaPrimaAnnualita, {{"DATASTIPULA", Value()}}, {}, QDate()},
        {"termination", A::Risoluzione, {}, {{"DATAFINEPROROGA", QDate(2020, 5, 31)}}, QDate(2020, 6, 30)},
        {"termination without its date", A::RisoluzioneConCorrispettivo, {}, {}, QDate()},
        {"later yearly payment", A::StipulaAnnualitaSuccessive, {}, {}, QDate()},
        {"a due date already there",
         A::StipulaUnicaSoluzione,
         {},
         {{"RAVVOPEDDISCA", QDate(2019, 2, 1)}},
         QDate(2019, 2, 1)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Prova t(c.tipo, c.record);
        for (const auto &[k, v] : c.dati)
            t.p.dati[k] = v;
        Pratica &p = t.apri();
        RavvedimentoOperoso r(p, false);
        QString errore;
        ASSERT_TRUE(r.Apri(&errore));
        EXPECT_EQ(t.p.cron("RAVVOPEDDISCA").toDate(), c.scadenza);
    }
}

TEST(RavvedimentoOperoso, DueDateModeRequiresTheDate)
{
    Prova t(A::StipulaAnnualitaSuccessive);
    Pratica &p = t.apri();
    {
        RavvedimentoOperoso r(p, true);
        QString errore;
        ASSERT_TRUE(r.Apri(&errore));
        EXPECT_FALSE(r.Conferma());
        ASSERT_EQ(t.user.messages.size(), 1u);
        EXPECT_EQ(t.user.messages[0].text,
                  QStringLiteral("E necessario inserire la data di scadenza dell'adempimento."));
        ClientDataSet &c = p.ClientDataSetCRONOLOGIA;
        c.edit();
        c.setValue(QStringLiteral("RAVVOPEDDISCA"), QDate(2021, 1, 31));
        EXPECT_TRUE(r.Conferma());
    }
    // Once the dialog is gone the dates no longer recompute anything.
    t.paga(QDate(2021, 3, 31));
    EXPECT_EQ(t.p.cron("RAVVOPEGG").toInt(), 0);
    EXPECT_EQ(t.p.cron("RAVVOPEDDISCA").toDate(), QDate(2021, 1, 31));
}

TEST(RavvedimentoOperoso, TellsWhatCannotBeWorkedOut)
{
    Prova t(A::StipulaUnicaSoluzione, {{"RAVVOPEDDISCA", QDate(2012, 3, 1)}});
    Pratica &p = t.apri();
    RavvedimentoOperoso r(p, false);
    int volte = 0;
    r.ricalcolato = [&] { ++volte; };
    QString errore;
    ASSERT_TRUE(r.Apri(&errore));
    EXPECT_TRUE(r.avviso().isEmpty());
    t.paga(QDate(2014, 6, 1));
    EXPECT_TRUE(r.avviso().contains(QStringLiteral("non è ammesso"))) << r.avviso().toStdString();
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPESANZIONI"), 0);
    EXPECT_GT(t.p.importo("RAVVOPEINTERESSI"), 0);
    EXPECT_GE(volte, 2);
    t.paga(QDate(2012, 3, 11));
    EXPECT_TRUE(r.avviso().isEmpty());
}

TEST(RavvedimentoOperoso, DamagedTablesKeepTheDialogClosed)
{
    Prova t(A::StipulaUnicaSoluzione);
    Pratica &p = t.apri();
    QFile f(QDir(cSystemPath).filePath(QString::fromLatin1(SanzioniRavvedimento::kFile)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("rotta\n");
    f.close();
    RavvedimentoOperoso r(p, false);
    QString errore;
    EXPECT_FALSE(r.Apri(&errore));
    EXPECT_TRUE(errore.contains(QStringLiteral("riga 1"))) << errore.toStdString();
    EXPECT_FALSE(t.p.cron("RAVVOPEDDISCA").toDate().isValid()); // nothing written
}

// A user whose legal rates were seeded by an old version still gets this version's decrees: the
// interest of 2023 at 5 %, not at the last rate his copy knew.
TEST(RavvedimentoOperoso, InterestFromTheNewerLegalRates)
{
    Prova t(A::StipulaAnnualitaSuccessive, {{"RAVVOPEDDISCA", QDate(2023, 1, 31)}});
    QFile f(QDir(cSystemPath).filePath(QStringLiteral("TASSILEGALI.TXT")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2008-01-01;3.0\n2010-01-01;1.0\n");
    f.close();
    Pratica &p = t.apri();
    RavvedimentoOperoso r(p, false);
    QString errore;
    ASSERT_TRUE(r.Apri(&errore)) << errore.toStdString();
    t.paga(QDate(2023, 3, 2));
    EXPECT_EQ(t.p.testo("DESCINTERESSI"), QStringLiteral("€ 240,00 x (30/365 x 5,00%)"));
    EXPECT_DOUBLE_EQ(t.p.importo("RAVVOPEINTERESSI"), 0.99); // 240 x 5 % x 30 / 365 = 0.986
}
