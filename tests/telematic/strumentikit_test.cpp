#include "kitfinto.h"
#include "platform/settings.h"
#include "platform/toolrunner.h"
#include "scripteduserinteraction.h"
#include "telematic/argconfigwriter.h"
#include "telematic/esecuzionekit.h"
#include "telematic/toolkitlayout.h"
#include "tempsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QByteArray leggi(const QString &f)
{
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(ArgConfigWriter, LinesOfTheFiveRuns)
{
    const ToolkitLayout kit("/c");
    const QString mf = "/c/Entratel-Multifile/Entratel_MF_cartelle/";
    const struct {
        const char *nome;
        QStringList valori;
        QByteArray atteso;
    } casi[] = {
        {"autentica", ArgConfigWriter::Autentica(kit, "/c/cert"),
         ("ARG1 " + mf + "file_da_autenticare\r\nARG2 " + mf + "file_da_inviare\r\nARG3 /c/cert\r\nARG4 " +
          mf + "file_esiti\r\n")
             .toUtf8()},
        {"invio senza proxy", ArgConfigWriter::Invio(kit, "UTENTE1", "", 8080, "", ""),
         ("ARG1 " + mf + "file_da_inviare\r\nARG2 UTENTE1\r\nARG3 \r\nARG4 \r\nARG5 \r\nARG6 \r\nARG7 " + mf +
          "file_inviati\r\nARG8 " + mf + "file_esiti\r\n")
             .toUtf8()},
        {"invio con proxy e per conto di terzi",
         ArgConfigWriter::Invio(kit, "U", "proxy.studio.it", 3128, "01234567890", "000"),
         ("ARG1 " + mf +
          "file_da_inviare\r\nARG2 U\r\nARG3 proxy.studio.it\r\nARG4 3128\r\nARG5 01234567890\r\n"
          "ARG6 000\r\nARG7 " +
          mf + "file_inviati\r\nARG8 " + mf + "file_esiti\r\n")
             .toUtf8()},
        {"proxy con porta non positiva", ArgConfigWriter::Invio(kit, "U", "p", 0, "", "").mid(2, 2),
         "ARG1 p\r\nARG2 \r\n"},
        {"download", ArgConfigWriter::Download(kit, "U", "", 0, "", ""),
         ("ARG1 " + mf + "richieste_download\r\nARG2 U\r\nARG3 \r\nARG4 \r\nARG5 \r\nARG6 \r\nARG7 " + mf +
          "ricevute_elaborate\r\nARG8 " + mf +
          "stato_invii\r\nARG9 \r\nARG10 \r\nARG11 \r\nARG12 \r\nARG13 \r\nARG14 " + mf +
          "ricevute_da_elaborare\r\nARG15 \r\nARG16 " + mf + "file_esiti\r\n")
             .toUtf8()},
        {"decifratura", ArgConfigWriter::Apri(kit, "/c/cert"),
         ("ARG1 " + mf + "ricevute_da_elaborare\r\nARG2 " + mf +
          "ricevute_elaborate\r\nARG3 /c/cert\r\nARG4 " + mf + "file_esiti\r\nARG5 400\r\n")
             .toUtf8()},
        {"ricevute pdf", ArgConfigWriter::Visualizza(kit, "/r"),
         ("ARG1 " + mf + "ricevute_elaborate\r\nARG2 /r\r\nARG3 " + mf +
          "file_esiti\r\nARG4 RC\r\nARG5 \r\nARG6 \r\nARG7 \r\nARG8 \r\nARG9 400\r\n")
             .toUtf8()},
        {"UTF-8", {"Università è"}, "ARG1 Universit\xc3\xa0 \xc3\xa8\r\n"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ArgConfigWriter::Testo(c.valori), c.atteso) << c.nome;
}

TEST(ArgConfigWriter, WritesWholeAndRefusesALineBreakInAValue)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/config/invioMF.cfg";
    QString errore;
    ASSERT_TRUE(ArgConfigWriter::Scrivi(file, {"a", "b"}, &errore)) << errore.toStdString();
    EXPECT_EQ(leggi(file), "ARG1 a\r\nARG2 b\r\n");
    for (const char *v : {"utente\r\nARG3 iniettato", "a\nb", "a\rb"}) {
        EXPECT_FALSE(ArgConfigWriter::Scrivi(file, {"x", QString::fromLatin1(v)}, &errore)) << v;
        EXPECT_TRUE(errore.contains("ritorno a capo")) << errore.toStdString();
        EXPECT_EQ(leggi(file), "ARG1 a\r\nARG2 b\r\n") << "the old file stays";
    }
    EXPECT_EQ(QDir(dir.path() + "/config").entryList(QDir::Files | QDir::Hidden), QStringList{"invioMF.cfg"});
}

TEST(LogJudge, PhrasesFirstMatchWinsThenMarkers)
{
    QTemporaryDir dir;
    const QString ccf = dir.path() + "/PRATICA.ccf";
    const struct {
        const char *log;
        bool conCcf;
        EsitoKit autentica, invio, download;
    } casi[] = {
        {"", false, EsitoKit::NonRiuscito, EsitoKit::NonRiuscito, EsitoKit::Riuscito},
        {"tutto bene", true, EsitoKit::Riuscito, EsitoKit::NonRiuscito, EsitoKit::Riuscito},
        {"Credenziali non valide", true, EsitoKit::CredenzialiNonValide, EsitoKit::CredenzialiNonValide,
         EsitoKit::CredenzialiNonValide},
        {"errore: credenziali di autenticazione (sezione 2 della busta)", false,
         EsitoKit::CredenzialiNonValide, EsitoKit::CredenzialiNonValide, EsitoKit::CredenzialiNonValide},
        {"Errore nel caricamento o nella verifica dei certificati\nCredenziali non valide", true,
         EsitoKit::CredenzialiNonValide, EsitoKit::CredenzialiNonValide, EsitoKit::CredenzialiNonValide},
        {"Verificare che l'ambiente di sicurezza e la password inserita siano corretti", true,
         EsitoKit::ErroreCertificati, EsitoKit::NonRiuscito, EsitoKit::ErroreCertificati},
        {"credenziali non valide", true, EsitoKit::Riuscito, EsitoKit::NonRiuscito, EsitoKit::Riuscito},
        {"Il file X.ccf e' stato protocollato con il numero 123 in data 01/02/2024", false,
         EsitoKit::NonRiuscito, EsitoKit::Protocollato, EsitoKit::Riuscito},
        {"Annullamento richiesto dal server", false, EsitoKit::NonRiuscito, EsitoKit::AnnullatoDalServer,
         EsitoKit::Riuscito},
    };
    for (const auto &c : casi) {
        QFile::remove(ccf);
        if (c.conCcf)
            QFile(ccf).open(QIODevice::WriteOnly);
        const QString log = QString::fromUtf8(c.log);
        EXPECT_EQ(Giudica(GiudizioAutenticazione(ccf), log), c.autentica) << c.log;
        EXPECT_EQ(Giudica(GiudizioInvio(), log), c.invio) << c.log;
        EXPECT_EQ(Giudica(GiudizioDownload(), log), c.download) << c.log;
    }
}

TEST(ToolkitLayout, PreferencesOfTheDesktopApplication)
{
    const struct {
        const char *archivio, *preferenze;
    } percorsi[] = {
        {"C:\\DT\\ENTRATEL\\DOCUMENTI", "C:\\DT\\.metadata\\.plugins\\org.eclipse.core.runtime\\."
                                        "settings\\it.sogei.rcp.ui.preferences.prefs"},
        {"/home/u/DT/ENTRATEL/DOCUMENTI", "/home/u/DT/.metadata/.plugins/org.eclipse.core.runtime/.settings/"
                                          "it.sogei.rcp.ui.preferences.prefs"},
        {"/home/u/DT/ENTRATEL/DOCUMENTI/",
         "/home/u/DT/ENTRATEL/.metadata/.plugins/org.eclipse.core.runtime/.settings/"
         "it.sogei.rcp.ui.preferences.prefs"},
        {"DOCUMENTI", ""},
        {"/DOCUMENTI", ""},
    };
    for (const auto &p : percorsi)
        EXPECT_EQ(ToolkitLayout::PercorsoPreferenzeDesktop(QString::fromLatin1(p.archivio)),
                  QString::fromLatin1(p.preferenze))
            << p.archivio;

    const struct {
        const char *testo, *cartella;
    } valori[] = {
        {"#Mon Jan 01\r\npatSupportoPreference=C\\:\\\\Users\\\\x\\\\Sicurezza\r\naltro=1\r\n",
         "C:\\Users\\x\\Sicurezza"},
        {"patSupportoPreference=/home/x//Sicurezza\n", "/home/x/Sicurezza"},
        {"a=1\npatSupportoPreference = /home/x/S\n", "/home/x/S"},
        {"patSupportoPreference=/primo\npatSupportoPreference=/secondo\n", "/primo"},
        {"nessuna chiave=1\n", ""},
    };
    for (const auto &v : valori)
        EXPECT_EQ(ToolkitLayout::CartellaAmbienteDaPreferenze(QString::fromLatin1(v.testo)),
                  QString::fromLatin1(v.cartella))
            << v.testo;
}

TEST(ToolkitLayout, ATaxCodeNamesAFolderOnlyWhenItIsOne)
{
    const ToolkitLayout kit("/c");
    const QString base = "/c/Entratel-Multifile/Entratel_MF_cartelle/certificato_utente";
    const struct {
        const char *cf, *cartella;
    } casi[] = {
        {"RSSMRA80A01H501U", "/RSSMRA80A01H501U"},
        {"rssmra80a01h501u", "/RSSMRA80A01H501U"},
        {"01234567890", "/01234567890"},
        {"", ""},
        {"../x", nullptr},
        {"..", nullptr},
        {"RSSMRA80A01H501U/..", nullptr},
        {"RSSMRA80A01H501", nullptr},
        {"0123456789", nullptr},
        {"0123456789A", nullptr},
        {"RSSMRA80A01H50 U", nullptr},
        {"RSSMRA80A01H501UX", nullptr},
    };
    for (const auto &c : casi) {
        QString errore;
        const QString cartella = kit.cartellaAmbienteIntermediario(QString::fromLatin1(c.cf), &errore);
        if (c.cartella) {
            EXPECT_EQ(cartella, base + QString::fromLatin1(c.cartella)) << c.cf;
        } else {
            EXPECT_TRUE(cartella.isEmpty()) << c.cf;
            EXPECT_TRUE(errore.contains("non è valido")) << c.cf;
        }
    }
    QString errore;
    EXPECT_TRUE(kit.cartellaRicevutePdf("../../x", &errore).isEmpty());
    EXPECT_EQ(kit.cartellaRicevutePdf("01234567890", &errore),
              "/c/Entratel-Multifile/Entratel_MF_cartelle/ricevute_pdf/locazioni/01234567890");
}

TEST(ToolkitLayout, SettingsNameScriptsJavaTimeLimitAndLogin)
{
    TempSettings s;
    const ToolkitLayout kit("/c");
    EXPECT_EQ(kit.script(EsecuzioneKit::Invio), "/c/Entratel-Multifile/prog/runInvio.sh");
    EXPECT_EQ(kit.log(EsecuzioneKit::Invio), "/c/Entratel-Multifile/prog/vyx5.log");
    EXPECT_EQ(kit.log(EsecuzioneKit::Autentica), "/c/Entratel-Multifile/prog/vyx4.log");
    EXPECT_EQ(kit.fileConfigurazione(EsecuzioneKit::VisualizzaRicevute),
              "/c/Entratel-Multifile/config/visualizzaMF.cfg");
    EXPECT_EQ(kit.java(), "/c/jre7/bin/java");
    EXPECT_EQ(kit.limiteAttesaMs(), 300'000);
    QString errore;
    EXPECT_EQ(ToolkitLayout::IndirizzoAccessoEntratel(&errore),
              "https://telematici.agenziaentrate.gov.it/TelentWebLogin/j_security_check");

    Settings::setValue(SettingsScope::Machine, kChiaveTelematica, "ScriptInvio", "invia.bat");
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "ScriptAutentica", "../../../bin/sh");
    Settings::setValue(SettingsScope::Machine, kChiaveTelematica, "TempoMassimoAttesa", "45");
    EXPECT_EQ(kit.script(EsecuzioneKit::Invio), "/c/Entratel-Multifile/prog/invia.bat");
    EXPECT_EQ(kit.script(EsecuzioneKit::Autentica), "/c/Entratel-Multifile/prog/sh") << "only a name in prog";
    EXPECT_EQ(kit.limiteAttesaMs(), 45'000);
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "dieci");
    EXPECT_EQ(kit.limiteAttesaMs(), 300'000) << "the user's unreadable value gives the default";

    const struct {
        const char *valore, *atteso;
    } indirizzi[] = {
        {"https://prova.example:8443", "https://prova.example:8443/TelentWebLogin/j_security_check"},
        {"https://prova.example/qualcosa", "https://prova.example/TelentWebLogin/j_security_check"},
        {"http://prova.example", ""},
        {"javascript:alert(1)", ""},
        {"https://utente:pw@prova.example", ""},
        {"https://prova.example/?x=1", ""},
    };
    for (const auto &i : indirizzi) {
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "IndirizzoAccessoEntratel", i.valore);
        errore.clear();
        EXPECT_EQ(ToolkitLayout::IndirizzoAccessoEntratel(&errore), QString::fromLatin1(i.atteso))
            << i.valore;
        EXPECT_EQ(errore.isEmpty(), *i.atteso != 0) << i.valore;
    }
}

class EsecuzioneKitFinto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit = std::make_unique<KitFinto>(dir.path() + "/comune");
        layout = ToolkitLayout(kit->comune());
        ambiente = kit->cartella("certificato_utente/RSSMRA80A01H501U");
        QDir().mkpath(ambiente);
        for (const char *f : {"UTEC.P12", "UTEF.P12"})
            QFile(ambiente + "/" + f).open(QIODevice::WriteOnly);
    }
    void daAutenticare() const
    {
        QFile dcm(kit->cartella("file_da_autenticare/PRATICA.dcm"));
        dcm.open(QIODevice::WriteOnly);
        dcm.write("<rli/>");
    }
    RisultatoKit autentica(const QStringList &segreti)
    {
        return EseguiKit(layout, EsecuzioneKit::Autentica, ArgConfigWriter::Autentica(layout, ambiente),
                         segreti, "Autenticazione in corso");
    }
    QTemporaryDir dir;
    TempSettings settings;
    std::unique_ptr<KitFinto> kit;
    ToolkitLayout layout{QString()};
    QString ambiente;
    ScriptedUserInteraction user;
};

TEST_F(EsecuzioneKitFinto, EachScenarioGivesItsOutcome)
{
    const QByteArray digest = QCryptographicHash::hash("SEGRETO1\n", QCryptographicHash::Sha256).toHex();
    const struct {
        const char *mode;
        QStringList segreti;
        EsitoKit esito;
        bool ccf;
    } casi[] = {
        {"ok", {"SEGRETO1"}, EsitoKit::Riuscito, true},
        {"ok", {"SBAGLIATO"}, EsitoKit::CredenzialiNonValide, false},
        {"badcredentials", {"SEGRETO1"}, EsitoKit::CredenzialiNonValide, false},
        {"certificate", {"SEGRETO1"}, EsitoKit::ErroreCertificati, false},
    };
    for (const auto &c : casi) {
        QDir(kit->cartella("file_da_inviare")).removeRecursively();
        QDir().mkpath(kit->cartella("file_da_inviare"));
        daAutenticare();
        kit->scenario({{"mode", c.mode}, {"stdin_sha256", QString::fromLatin1(digest)}});
        const RisultatoKit r = autentica(c.segreti);
        ASSERT_TRUE(r.ok()) << r.errore.toStdString();
        const QString ccf = kit->cartella("file_da_inviare/PRATICA.ccf");
        EXPECT_EQ(Giudica(GiudizioAutenticazione(ccf), r.log), c.esito) << c.mode;
        EXPECT_EQ(QFileInfo::exists(ccf), c.ccf) << c.mode;
    }
    EXPECT_TRUE(kit->righeReport().constFirst().endsWith("stdin_sha256=" + QString::fromLatin1(digest)));
}

TEST_F(EsecuzioneKitFinto, TransmissionLogCarriesTheProtocolAndTheSentFileIsRenamed)
{
    QFile ccf(kit->cartella("file_da_inviare/PRATICA.ccf"));
    ccf.open(QIODevice::WriteOnly);
    ccf.close();
    kit->scenario({{"protocol", "24010112345678901"}});
    const RisultatoKit r =
        EseguiKit(layout, EsecuzioneKit::Invio, ArgConfigWriter::Invio(layout, "UTENTE1", "", 0, "", ""),
                  {"Password", "PIN1"}, "Invio in corso");
    ASSERT_TRUE(r.ok()) << r.errore.toStdString();
    EXPECT_EQ(Giudica(GiudizioInvio(), r.log), EsitoKit::Protocollato);
    EXPECT_TRUE(r.log.contains("stato protocollato con il numero 24010112345678901 in data"));
    EXPECT_TRUE(r.log.contains("FINE OPERAZIONE DI INVIO - "));
    EXPECT_TRUE(QFileInfo::exists(kit->cartella("file_inviati/PRATICA.ccf_[24010112345678901]")));
    for (const QString &s : {QString("Password"), QString("PIN1")})
        EXPECT_FALSE(leggi(layout.fileConfigurazione(EsecuzioneKit::Invio)).contains(s.toUtf8()));
}

TEST_F(EsecuzioneKitFinto, ReceiptsComeThroughDownloadDecryptionAndPdfCreation)
{
    const QString ricevute = kit->cartella("ricevute_pdf/locazioni/RSSMRA80A01H501U");
    QDir().mkpath(ricevute);
    kit->scenario({{"receipts", "2"}, {"protocol", "777"}});
    for (const auto &[run, cfg] :
         {std::pair{EsecuzioneKit::Download, ArgConfigWriter::Download(layout, "U", "", 0, "", "")},
          std::pair{EsecuzioneKit::Ricevute, ArgConfigWriter::Apri(layout, ambiente)},
          std::pair{EsecuzioneKit::VisualizzaRicevute, ArgConfigWriter::Visualizza(layout, ricevute)}}) {
        const RisultatoKit r = EseguiKit(
            layout, run, cfg,
            run == EsecuzioneKit::VisualizzaRicevute ? QStringList{} : QStringList{"Password", "PIN1"},
            "Attendere");
        ASSERT_TRUE(r.ok()) << r.errore.toStdString();
        EXPECT_EQ(Giudica(GiudizioDownload(), r.log), EsitoKit::Riuscito);
    }
    EXPECT_EQ(QDir(ricevute).entryList({"*.pdf"}, QDir::Files),
              (QStringList{"777_RC_1.pdf", "777_RC_2.pdf"}));
    EXPECT_TRUE(leggi(ricevute + "/777_RC_1.pdf").startsWith("%PDF-1.4"));
    EXPECT_TRUE(LeggiLogKit(layout.log(EsecuzioneKit::Ricevute)).contains("fine validita : 31/12/2027"));
}

TEST_F(EsecuzioneKitFinto, AHungToolEndsTheRunWithAMessageAtTheTimeLimit)
{
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    daAutenticare();
    kit->scenario({{"mode", "hang"}});
    const RisultatoKit r = autentica({"SEGRETO1"});
    EXPECT_TRUE(r.avviato);
    EXPECT_EQ(r.attesa, AwaitResult::TimedOut);
    EXPECT_TRUE(r.errore.contains("entro 1 secondi")) << r.errore.toStdString();
    EXPECT_TRUE(r.log.isEmpty());
}

TEST_F(EsecuzioneKitFinto, TheControlModuleAnswersAsJava)
{
    QTemporaryDir temp;
    QFile rli(temp.path() + "/PRATICA.RLI");
    rli.open(QIODevice::WriteOnly);
    rli.write("<?xml version=\"1.0\"?><RLI12/>");
    rli.close();
    ToolRunner r;
    ToolCommand c;
    c.program = layout.java();
    c.workingDirectory = layout.cartellaModuloControllo();
    c.arguments = {"-ms30M",
                   "-mx800M",
                   "-cp",
                   "SuppTelem.jar;ModuliControlloRLI12.jar",
                   "it.finanze.entrate.sco.main.MRLI12",
                   rli.fileName(),
                   temp.path() + "/PRATICA.dgn",
                   temp.path() + "/PRATICA.dcm"};
    QString errore;
    ASSERT_TRUE(r.start(c, &errore)) << errore.toStdString();
    AwaitRequest a;
    a.file = temp.path() + "/PRATICA.dgn";
    ASSERT_EQ(awaitOutput(r, a), AwaitResult::Ready);
    EXPECT_TRUE(QFileInfo::exists(temp.path() + "/PRATICA.dcm"));

    ToolRunner v;
    c.arguments = {"-ms30M",
                   "-mx800M",
                   "-cp",
                   "SuppTelem.jar;ModuliControlloRLI12.jar",
                   "it.finanze.entrate.sco.common2012.VisualXml",
                   temp.path() + "/PRATICA.dgn"};
    ASSERT_TRUE(v.start(c, &errore));
    a.file = temp.path() + "/PRATICA.wri";
    ASSERT_EQ(awaitOutput(v, a), AwaitResult::Ready);
    EXPECT_TRUE(leggi(a.file).contains("nessun errore"));
}
