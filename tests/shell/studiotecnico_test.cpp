#include "shell/studiotecnico.h"

#include "editorfinto.h"
#include "platform/packetfile.h"
#include "platform/settings.h"
#include "praticabuilder.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/canalemessaggi.h"
#include "shell/comandipratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "studiotecnicofinto.h"
#include "tempsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using qvtest::PraticaBuilder;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// A packet file of the suite: the fields as "NAME:kind" and the rows in their order.
void scriviPacchetto(const QString &file, const char *tracciato, const std::vector<std::vector<Value>> &righe)
{
    PacketData p;
    p.fields = CampiDaTracciato(tracciato);
    for (auto r : righe) {
        r.resize(size_t(p.fields.size()));
        p.rows.push_back(r);
    }
    savePacketFile(file, p, PacketFormat::Xml);
}

// The parties of one kind, each as "field=value" for the fields asked.
QStringList soggetti(Pratica &p, int tipo, const QStringList &campi)
{
    ClientDataSet &s = p.ClientDataSetSOGGETTI;
    auto c = s.clone();
    c->cancelRange();
    c->setIndexFieldNames("IDUNICO");
    QStringList out;
    for (c->first(); !c->eof(); c->next()) {
        if (c->value("TIPO").toInt() != tipo)
            continue;
        QStringList r;
        for (const QString &f : campi) {
            const Value v = c->value(f);
            r << f + "=" + (v.isDate() ? v.toDate().toString("dd/MM/yyyy") : v.toString());
        }
        out << r.join(' ');
    }
    return out;
}

class StudioTecnico : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString();
        AnnullaRichiestaSoggetti();
        b.locatore({{"COGNOME-RAGSOC", Value("ROSSI")}, {"NOME", Value("MARIO")}});
        b.conduttore({{"COGNOME-RAGSOC", Value("BIANCHI")}, {"NOME", Value("ANNA")}});
        pratica = b.apri();
        pratica->cNomeFilePraticaQ7 = cDataPath + "/Contratto Rossi.Q7V";
    }
    void TearDown() override { AnnullaRichiestaSoggetti(); }
    QString nusko() const { return cTempPath + "/NUSKOSTUDIO.XML"; }
    // The suite's answer: the parties file, then its message.
    void rispondi() { RispostaStudioTecnico(*pratica); }
    bool aspettaMessaggi(int n)
    {
        return QTest::qWaitFor([&] { return suite.ricevuti.size() >= n; }, 3000);
    }

    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    StudioTecnicoFinto suite;
    PraticaBuilder b;
    std::unique_ptr<Pratica> pratica;
};

// The suite's own widths are its business: the program checks what arrives against its fields.
const char *kTracciatoSuite =
    "COGNOME:W100 NOME:W100 TIPOLOGIA:W100 LDINAS:W100 PDINAS:W100 DDINAS:D SESSO:W100 LDIRES:W100"
    " PDIRES:W100 IDIRES:W100 NCIVICO:W100 CAPDIRES:W100 NAZIONEDIRES:W100 SCIVILE:W100 PARTITAIVA:W100"
    " CODFIS:W100 TELEFONO:W100 EMAIL:W100";

} // namespace

TEST_F(StudioTecnico, TheSuitesPartiesLandWhereTheirNatureSendsThem)
{
    scriviPacchetto(nusko(),
                    (std::string(kTracciatoSuite) + " TIPODOC:W30 NUMDOC:W20 RILASCIATARIODOC:W35 DATADOC:D"
                                                    " VALIDITADOC:D")
                        .c_str(),
                    {{"VERDI", "LUCA", "PERSONA FISICA", "PISA", "PI", QDate(1970, 5, 2), "MASCHILE", "LUCCA",
                      "LU", "VIA ROMA", "3", "55100", "Italia", "CELIBE", Value(), "VRDLCU70E02G702X", "0583",
                      "l@v.it", "CARTA D'IDENTITA'", "AB123", "COMUNE DI LUCCA", QDate(2015, 1, 2),
                      QDate(2025, 1, 2)},
                     {"EDILIZIA SRL", Value(), "PERSONA GIURIDICA", "ROMA", "RM", QDate(1999, 1, 1), Value(),
                      "MILANO", "MI", "CORSO COMO", "1", "20154", "ITALIA", Value(), "01234567890",
                      "01234567890", "02", "e@s.it"},
                     {"DUPONT", "JEAN", "PERSONA FISICA", "PARIGI", "EE", QDate(1980, 1, 1), "MASCHILE", "PISA",
                      "PI", "VIA SANTA MARIA", "9", "56126", "Francese"},
                     {"NERI", "ADA", "PERSONA FISICA", Value(), Value(), Value(), "FEMMINILE", "PISA", "PI"}});
    ASSERT_TRUE(ImportaDatiDaNuskoStudioTecnico(*pratica, 1)) << user.texts().join('|').toStdString();
    EXPECT_EQ(soggetti(*pratica, 2,
                       {"COGNOME-RAGSOC", "NATURA", "LDINAS", "DDINAS", "LDIRES", "NCIVICODIRES", "NAZIONEDIRES",
                        "SCIVILE", "LSEDELEG", "NCIVICOSEDELEG", "NAZIONESEDELEG", "PIVA", "CODFIS",
                        "TIPODOCCCF", "AUTDOCCCF", "DATASCADENZACCF", "TIPOLOGIACONDUTTORE"}),
              (QStringList{
                  // The tenant of the fixture.
                  "COGNOME-RAGSOC=BIANCHI NATURA=PERSONA FISICA LDINAS= DDINAS= LDIRES= NCIVICODIRES= "
                  "NAZIONEDIRES= SCIVILE= LSEDELEG= NCIVICOSEDELEG= NAZIONESEDELEG= PIVA= CODFIS= TIPODOCCCF= "
                  "AUTDOCCCF= DATASCADENZACCF= TIPOLOGIACONDUTTORE=",
                  "COGNOME-RAGSOC=VERDI NATURA=PERSONA FISICA LDINAS=PISA DDINAS=02/05/1970 LDIRES=LUCCA "
                  "NCIVICODIRES=3 NAZIONEDIRES=italiana SCIVILE=CELIBE LSEDELEG= NCIVICOSEDELEG= NAZIONESEDELEG= "
                  "PIVA= CODFIS=VRDLCU70E02G702X TIPODOCCCF=CARTA D'IDENTITA' AUTDOCCCF=COMUNE DI LUCCA "
                  "DATASCADENZACCF=02/01/2025 TIPOLOGIACONDUTTORE=3",
                  // A company: registered office and VAT number, no residence, no birth.
                  "COGNOME-RAGSOC=EDILIZIA SRL NATURA=PERSONA GIURIDICA LDINAS= DDINAS= LDIRES= NCIVICODIRES= "
                  "NAZIONEDIRES= SCIVILE= LSEDELEG=MILANO NCIVICOSEDELEG=1 NAZIONESEDELEG=ITALIA "
                  "PIVA=01234567890 CODFIS=01234567890 TIPODOCCCF= AUTDOCCCF= DATASCADENZACCF= "
                  "TIPOLOGIACONDUTTORE=3",
                  // Another nationality is kept; an empty one becomes "italiana".
                  "COGNOME-RAGSOC=DUPONT NATURA=PERSONA FISICA LDINAS=PARIGI DDINAS=01/01/1980 LDIRES=PISA "
                  "NCIVICODIRES=9 NAZIONEDIRES=Francese SCIVILE= LSEDELEG= NCIVICOSEDELEG= NAZIONESEDELEG= "
                  "PIVA= CODFIS= TIPODOCCCF= AUTDOCCCF= DATASCADENZACCF= TIPOLOGIACONDUTTORE=3",
                  "COGNOME-RAGSOC=NERI NATURA=PERSONA FISICA LDINAS= DDINAS= LDIRES=PISA NCIVICODIRES= "
                  "NAZIONEDIRES=italiana SCIVILE= LSEDELEG= NCIVICOSEDELEG= NAZIONESEDELEG= PIVA= CODFIS= "
                  "TIPODOCCCF= AUTDOCCCF= DATASCADENZACCF= TIPOLOGIACONDUTTORE=3"}));
    EXPECT_TRUE(pratica->lPraticaModificata());
    EXPECT_EQ(user.busyDepth, 0);
}

TEST_F(StudioTecnico, KindOfThePageAndNoDocumentFieldsWithoutTipodoc)
{
    scriviPacchetto(nusko(), kTracciatoSuite,
                    {{"GIALLI", "PIA", "PERSONA FISICA"}, {"BLU", "EVA", "PERSONA FISICA"}});
    ASSERT_TRUE(ImportaDatiDaNuskoStudioTecnico(*pratica, 2)); // subtenants
    EXPECT_EQ(soggetti(*pratica, 3, {"COGNOME-RAGSOC", "TIPOLOGIACONDUTTORE", "NAZIONEDIRES"}),
              (QStringList{"COGNOME-RAGSOC=GIALLI TIPOLOGIACONDUTTORE= NAZIONEDIRES=italiana",
                           "COGNOME-RAGSOC=BLU TIPOLOGIACONDUTTORE= NAZIONEDIRES=italiana"}));
    ASSERT_TRUE(ImportaDatiDaNuskoStudioTecnico(*pratica, 0)); // landlords
    EXPECT_EQ(soggetti(*pratica, 1, {"COGNOME-RAGSOC"}),
              (QStringList{"COGNOME-RAGSOC=ROSSI", "COGNOME-RAGSOC=GIALLI", "COGNOME-RAGSOC=BLU"}));
}

TEST_F(StudioTecnico, AValueThatDoesNotFitStopsTheImportBeforeAnyPartyIsAdded)
{
    const struct {
        std::vector<Value> secondo;
        const char *messaggio;
    } casi[] = {
        {{"VERDI", "LUCA", "PERSONA FISICA", Value(), "PISA"}, "nel record 2 il campo PDINAS ha 4 caratteri"},
        {{"VERDI", "LUCA", "PERSONA GIURIDICA", Value(), Value(), Value(), Value(), Value(), Value(), Value(),
          Value(), Value(), Value(), Value(), "012345678901"},
         "nel record 2 il campo PARTITAIVA ha 12 caratteri"},
    };
    for (const auto &c : casi) {
        scriviPacchetto(nusko(), kTracciatoSuite, {{"ROSA", "IDA", "PERSONA FISICA"}, c.secondo});
        user.messages.clear();
        EXPECT_FALSE(ImportaDatiDaNuskoStudioTecnico(*pratica, 1));
        ASSERT_EQ(user.messages.size(), 1u);
        const QString testo = user.messages[0].text;
        EXPECT_TRUE(testo.contains("NUSKOSTUDIO.XML")) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QString::fromUtf8(c.messaggio))) << testo.toStdString();
        EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC"}), QStringList{"COGNOME-RAGSOC=BIANCHI"});
    }
    // A text where the suite's file has a date is refused the same way.
    scriviPacchetto(nusko(), "COGNOME:W60 TIPOLOGIA:W30 DDINAS:W20", {{"ROSA", "PERSONA FISICA", "ieri"}});
    user.messages.clear();
    EXPECT_FALSE(ImportaDatiDaNuskoStudioTecnico(*pratica, 1));
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("nel record 1 il campo DDINAS contiene \"ieri\""))
        << user.messages[0].text.toStdString();
    // A damaged file is told; a missing one does nothing.
    QFile f(nusko());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<DATAPACKET");
    f.close();
    user.messages.clear();
    EXPECT_FALSE(ImportaDatiDaNuskoStudioTecnico(*pratica, 1));
    EXPECT_EQ(user.messages.size(), 1u);
    QFile::remove(nusko());
    user.messages.clear();
    EXPECT_FALSE(ImportaDatiDaNuskoStudioTecnico(*pratica, 1));
    EXPECT_TRUE(user.messages.empty());
    EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC"}), QStringList{"COGNOME-RAGSOC=BIANCHI"});
}

TEST_F(StudioTecnico, OnlyARequestWaitingTakesTheAnswerAndOnlyOnce)
{
    scriviPacchetto(nusko(), kTracciatoSuite, {{"VERDI", "LUCA", "PERSONA FISICA"}});
    rispondi(); // nobody asked
    EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC"}), QStringList{"COGNOME-RAGSOC=BIANCHI"});

    // Asking removes what an earlier exchange left, then tells the suite.
    ASSERT_TRUE(RichiediSoggettiStudioTecnico(*pratica, 1));
    EXPECT_FALSE(QFileInfo::exists(nusko()));
    ASSERT_TRUE(aspettaMessaggi(1));
    EXPECT_EQ(suite.ricevuti, QStringList{"CALL_Q7V_TO_NUSKOSYSTRAY"});
    rispondi(); // the file is not there yet: the request keeps waiting
    EXPECT_TRUE(RichiestaSoggettiInAttesa(pratica.get()));
    scriviPacchetto(nusko(), kTracciatoSuite, {{"VERDI", "LUCA", "PERSONA FISICA"}});
    rispondi();
    EXPECT_FALSE(RichiestaSoggettiInAttesa());
    EXPECT_FALSE(QFileInfo::exists(nusko()));
    rispondi(); // the same message again
    EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC"}),
              (QStringList{"COGNOME-RAGSOC=BIANCHI", "COGNOME-RAGSOC=VERDI"}));

    // The answer goes to the pratica that asked, as the kind it asked for.
    PraticaBuilder altra;
    auto seconda = altra.apri();
    ASSERT_TRUE(RichiediSoggettiStudioTecnico(*pratica, 0));
    scriviPacchetto(nusko(), kTracciatoSuite, {{"BRUNI", "ELIA", "PERSONA FISICA"}});
    RispostaStudioTecnico(*seconda);
    EXPECT_EQ(soggetti(*pratica, 1, {"COGNOME-RAGSOC"}),
              (QStringList{"COGNOME-RAGSOC=ROSSI", "COGNOME-RAGSOC=BRUNI"}));
    EXPECT_TRUE(soggetti(*seconda, 1, {"COGNOME-RAGSOC"}).isEmpty());
    // A pratica closed while it waited takes nothing and leaves nothing waiting.
    ASSERT_TRUE(RichiediSoggettiStudioTecnico(*seconda, 1));
    seconda.reset();
    scriviPacchetto(nusko(), kTracciatoSuite, {{"BRUNI", "ELIA", "PERSONA FISICA"}});
    rispondi();
    EXPECT_FALSE(RichiestaSoggettiInAttesa());
    EXPECT_TRUE(QFileInfo::exists(nusko()));
}

TEST_F(StudioTecnico, WithoutTheSuiteNothingWaitsAndTheUserIsTold)
{
    suite.ferma();
    EXPECT_FALSE(RichiediSoggettiStudioTecnico(*pratica, 1));
    EXPECT_FALSE(RichiestaSoggettiInAttesa());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.startsWith("NUSKO Studio Tecnico non risulta in esecuzione"));
}

TEST_F(StudioTecnico, TheDeadlineFileIsWrittenIntoTheSuitesFolderAndTheSuiteTold)
{
    ASSERT_TRUE(InserisciScadenzaStudioTecnico(*pratica)) << user.texts().join('|').toStdString();
    ClientDataSet letto;
    loadFromFile(letto, suite.cartella() + "/SCADENZA.XML");
    ASSERT_EQ(letto.recordCount(), 1);
    EXPECT_EQ(letto.fieldDefs()[0].type, FieldType::Integer);
    EXPECT_EQ(letto.fieldDefs()[1].type, FieldType::Memo);
    EXPECT_EQ(letto.value("TIPOLINK").toInt(), 100);
    EXPECT_EQ(letto.value("PRATICALINK").toString(), cDataPath + "/Contratto Rossi.Q7V");
    ASSERT_TRUE(aspettaMessaggi(1));
    EXPECT_EQ(suite.ricevuti, QStringList{"SOFTWAREVYX_TO_NUSKOSYSTRAY"});

    // Without the suite's folder: told, nothing written, nothing sent.
    QFile::remove(suite.cartella() + "/SCADENZA.XML");
    for (const QString &cartella : {QString(), suite.cartella() + "/manca"}) {
        Settings::setValue(SettingsScope::Machine, kChiaveStudioTecnico, "TempPath", cartella);
        user.messages.clear();
        EXPECT_FALSE(InserisciScadenzaStudioTecnico(*pratica));
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.messages[0].text.contains("La scadenza non è stata inserita in agenda"))
            << user.messages[0].text.toStdString();
    }
    QTest::qWait(50);
    EXPECT_EQ(suite.ricevuti.size(), 1);
    EXPECT_EQ(QDir(suite.cartella()).entryList(QDir::Files), QStringList{});
    EXPECT_EQ(QDir("/").entryList({"SCADENZA.XML"}), QStringList{});
}

TEST_F(StudioTecnico, AProgramThatInterferesIsOfferedToBeStoppedAndDecliningStopsTheCommand)
{
    // A process of the user's under the interfering program's name.
    const QString eseguibile = settings.path("SETPOINT.EXE");
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), eseguibile));
    QProcess setpoint;
    setpoint.start(eseguibile, {"30"});
    ASSERT_TRUE(setpoint.waitForStarted());
    struct Fine {
        QProcess &p;
        ~Fine()
        {
            p.kill();
            p.waitForFinished();
        }
    } fine{setpoint};

    EditorFinto editor(*pratica);
    ComandiPratica comandi(editor);
    user.answers = {MessageButton::Cancel, MessageButton::Cancel};
    comandi.Trafficator(int(CodiceComandoPratica::InserisciScadenzeNusko));
    comandi.Trafficator(int(CodiceComandoPratica::ImportaConduttoriNUSKO));
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_TRUE(user.messages[0].text.contains("SetPoint"));
    EXPECT_EQ(pratica->tipoSoggettiMostrati(), 1) << "the tenants were shown before the question";
    QTest::qWait(50);
    EXPECT_TRUE(suite.ricevuti.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(suite.cartella() + "/SCADENZA.XML"));
    EXPECT_FALSE(RichiestaSoggettiInAttesa());
}

TEST_F(StudioTecnico, DroppedPartiesComeFromTheSuitesTableOnly)
{
    const QString cartella = settings.path("trascinati");
    QDir().mkpath(cartella);
    const QString tabella = cartella + "/NUSKO_COPY_SOGGETTI.XML";
    scriviPacchetto(tabella, "IDUNICO:A TIPO:SI COGNOME-RAGSOC:W60 NOME:W60 NATURA:W17 NAZIONEDIRES:W50 ALTRO:W5",
                    {{Value(7), Value(1), "VERDI", "LUCA", "PERSONA FISICA", "Italia", "x"},
                     {Value(8), Value(1), "DUPONT", "JEAN", "PERSONA FISICA", "Francese", "y"},
                     {Value(9), Value(1), "EDILIZIA SRL", Value(), "PERSONA GIURIDICA", Value(), "z"}});
    const QByteArray prima = [&] {
        QFile f(tabella);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const QString altroProcesso = QString::number(QCoreApplication::applicationPid() + 100000);
    const QString proprio = QString::number(QCoreApplication::applicationPid());
    pratica->MostraSoggetti(1);
    for (const QString &ignorato : {altroProcesso + "\r\n", // one line
                                    altroProcesso + "\r\n" + cartella + "\r\naltro\r\n", // three
                                    proprio + "\r\n" + cartella + "\r\n",                 // from ourselves
                                    altroProcesso + "\r\n" + settings.path("vuota") + "\r\n", // no table
                                    altroProcesso + "\r\nrelativa/cartella\r\n"})
        EXPECT_FALSE(DMTextTargetSOGGETTIDrop(*pratica, ignorato)) << ignorato.toStdString();
    EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC"}), QStringList{"COGNOME-RAGSOC=BIANCHI"});

    ASSERT_TRUE(DMTextTargetSOGGETTIDrop(*pratica, "\r\n" + altroProcesso + "\r\n\r\n" + cartella + "\r\n"));
    EXPECT_EQ(soggetti(*pratica, 2, {"COGNOME-RAGSOC", "NOME", "NATURA", "NAZIONEDIRES"}),
              (QStringList{"COGNOME-RAGSOC=BIANCHI NOME=ANNA NATURA=PERSONA FISICA NAZIONEDIRES=",
                           "COGNOME-RAGSOC=VERDI NOME=LUCA NATURA=PERSONA FISICA NAZIONEDIRES=italiana",
                           "COGNOME-RAGSOC=DUPONT NOME=JEAN NATURA=PERSONA FISICA NAZIONEDIRES=Francese",
                           "COGNOME-RAGSOC=EDILIZIA SRL NOME= NATURA=PERSONA GIURIDICA NAZIONEDIRES=italiana"}));
    // New record ids of the pratica's own, and the suite's table left as it was.
    QStringList ids = soggetti(*pratica, 2, {"IDUNICO"});
    EXPECT_FALSE(ids.contains("IDUNICO=7"));
    QFile f(tabella);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), prima);
}
