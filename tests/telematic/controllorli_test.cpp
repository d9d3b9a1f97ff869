// The control step of a telematic filing, run against the fake control module of tests/fakes:
// the question, the two Java runs, the results filed into the desktop archive, the report, and
// the hand-over of a file that passed. Every folder lies under a path with blanks in it.
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/controllorli.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/tabelladelegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kCodiceIntermediario = QStringLiteral("VRDLGU75B02F205Z");

void scrivi(const QString &file, const QByteArray &byte)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(byte);
}

// The viewer as the step calls it.
struct Visore : ServiziTelematici {
    struct Visto {
        QStringList righe;
        QString titolo;
        bool passoFisso;
    };
    std::vector<Visto> visti;
    QString VisualizzaTesto(const QStringList &righe, const QString &testo, const QString &titolo,
                            bool passoFisso, const QString &, bool) override
    {
        visti.push_back({righe, titolo, passoFisso});
        return testo;
    }
};

// The steps, with the authentication recorded instead of run.
struct Stadi : FilingPipelineRLI {
    using FilingPipelineRLI::FilingPipelineRLI;
    struct Autenticazione {
        QString file, base, riepilogo;
        ContestoInvio contesto;
    };
    std::vector<Autenticazione> autenticazioni;
    EsitoFiling esito = EsitoFiling::Concluso;
    EsitoFiling Autentica(Pratica &, const QString &file, const QString &base, const QString &riepilogo,
                          const ContestoInvio &contesto) override
    {
        autenticazioni.push_back({file, base, riepilogo, contesto});
        return esito;
    }
};

class ControlloRLI : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        radice = base.path() + "/Studio Rossi/dati condivisi";
        cCommonPath = radice + "/comune agenzia";
        salvataTemp = cTempPath;
        cTempPath = radice + "/temp privata";
        QDir().mkpath(cTempPath);
        ::chmod(QFile::encodeName(cTempPath).constData(), 0700);
        kit = std::make_unique<KitFinto>(cCommonPath);
        stadi = std::make_unique<Stadi>(ToolkitLayout(cCommonPath));

        archivio = radice + "/Desktop Telematico/ENTRATEL/DOCUMENTI";
        for (const QString &c : {kCartellaEsiti, kCartellaControllati, kCartellaDaInviare, kCartellaInviati})
            QDir().mkpath(archivio + "/" + c);
        database = radice + "/DT db/c470.dat";
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "DatabaseDesktopTelematico", database);

        rli = radice + "/file telematici/Pratica Rossi.RLI";
        scrivi(rli, "<?xml version=\"1.0\"?>\r\n<loc:Fornitura/>\r\n");

        precedenti = servizi();
        servizi().telematici = &visore;

        PraticaBuilder b;
        b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                      {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", kCodiceIntermediario}});
        pratica = b.apri();
    }
    void TearDown() override
    {
        servizi() = precedenti;
        cTempPath = salvataTemp;
    }

    // The intermediaries table with one record (ARCHIVIODT as given) and its secrets stored.
    void intermediario(const QString &codice, const QString &archivioDT, bool autentica,
                       bool trasmissione = true)
    {
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"NOME", "LUIGI"},
                              {"CODFIS", codice},
                              {"ARCHIVIODT", archivioDT},
                              {"ENTRATEL_USERNAME", "UTENTE7"},
                              {"CODICEFISCALECONTOTERZI", "01234567890"},
                              {"SEDECONTOTERZI", "000"},
                              {"Q7V4AUTENTICA", autentica},
                              {"Q7V4TRASMISSIONE", trasmissione},
                              {"AMBIENTESICSAVED", true},
                              {"CREDENZIALIPROTETTE", true}}});
        ClientDataSet d;
        QString errore;
        ASSERT_TRUE(CaricaTabellaDelegati(d, &errore)) << errore.toStdString();
        d.first();
        ASSERT_TRUE(ScriviCredenzialeIntermediario(d, kCampoPasswordAccesso, "accesso segreto"));
        ASSERT_TRUE(ScriviCredenzialeIntermediario(d, kCampoPin, "1234567890"));
        d.post();
        ASSERT_TRUE(SalvaTabellaDelegati(d, &errore));
    }
    // The desktop database naming the archive's folder (the one above ENTRATEL).
    void databaseDesktop()
    {
        const QByteArray cartella = (radice + "/Desktop Telematico/").toUtf8();
        scrivi(database, QByteArray("\x80\x02", 2) + char(cartella.size()) + cartella + '\0');
    }

    EsitoFiling controlla()
    {
        return ControllaFileRLI(*pratica, rli, "PraticaRossi", "Riepilogo\r\n\r\n", *stadi);
    }
    QString temp(const QString &estensione) const { return cTempPath + "/PraticaRossi." + estensione; }
    QStringList righeViste() const
    {
        return visore.visti.empty() ? QStringList() : visore.visti.back().righe;
    }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString radice, archivio, database, rli, salvataTemp;
    std::unique_ptr<KitFinto> kit;
    std::unique_ptr<Stadi> stadi;
    Visore visore;
    Servizi precedenti{};
    std::unique_ptr<Pratica> pratica;
};

} // namespace

TEST_F(ControlloRLI, WithoutJavaOnlyTheSavedPathIsTold)
{
    QFile::remove(cCommonPath + "/jre7/bin/java");
    scrivi(temp("dgn"), "vecchio");
    EXPECT_EQ(controlla(), EsitoFiling::Concluso);
    EXPECT_EQ(user.texts(), QStringList{"Il file è stato salvato nel seguente percorso:\r\n" + rli + "."});
    EXPECT_TRUE(kit->righeReport().isEmpty());
    EXPECT_TRUE(visore.visti.empty());
    EXPECT_TRUE(QFileInfo::exists(temp("dgn"))) << "the temporary files are untouched";
}

TEST_F(ControlloRLI, AnsweringNoLeavesOnlyTheFile)
{
    user.answers = {MessageButton::No};
    EXPECT_EQ(controlla(), EsitoFiling::Concluso);
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text,
              "Il file è stato salvato nel seguente percorso:\r\n" + rli +
                  "\r\nSi desidera procedere con il controllo e la validazione dello stesso?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Yes);
    EXPECT_TRUE(kit->righeReport().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(rli));
    EXPECT_TRUE(QDir(cTempPath).isEmpty());
}

TEST_F(ControlloRLI, APassedFileIsFiledReportedAndHandedToTheAuthentication)
{
    intermediario(kCodiceIntermediario, archivio, true);
    kit->scenario({{"controllo.mode", "pass"}});
    scrivi(temp("dcm"), "di un controllo precedente");
    EXPECT_EQ(controlla(), EsitoFiling::Concluso);

    // Two Java runs, each an argument list, in the module's folder.
    const QStringList report = kit->righeReport();
    ASSERT_EQ(report.size(), 2);
    const QString controlli = "cartella=" + cCommonPath + "/controlli\targomenti=";
    EXPECT_TRUE(report[0].startsWith("ruolo=controllo\t" + controlli +
                                     "-ms30M|-mx800M|-cp|SuppTelem.jar:ModuliControlloRLI12.jar|"
                                     "it.finanze.entrate.sco.main.MRLI12|" +
                                     rli + "|" + temp("dgn") + "|" + temp("dcm") + "\t"))
        << report[0].toStdString();
    EXPECT_TRUE(report[1].startsWith("ruolo=visualxml\t" + controlli +
                                     "-ms30M|-mx800M|-cp|SuppTelem.jar:ModuliControlloRLI12.jar|"
                                     "it.finanze.entrate.sco.common2012.VisualXml|" +
                                     temp("dgn") + "\t"))
        << report[1].toStdString();

    // Filed into the archive; the temporary results are gone.
    EXPECT_TRUE(QFileInfo::exists(archivio + "/ESITI/PraticaRossi.dgn"));
    EXPECT_EQ(QFileInfo(archivio + "/CONTROLLATI/PraticaRossi.dcm").size(), QFileInfo(rli).size());
    EXPECT_FALSE(QFileInfo::exists(temp("dgn")));
    EXPECT_FALSE(QFileInfo::exists(temp("wri")));
    EXPECT_FALSE(QFileInfo::exists(temp("dcm")));

    // The report: the module's lines, then where the results went.
    ASSERT_EQ(visore.visti.size(), 1u);
    EXPECT_EQ(visore.visti[0].titolo, kTitoloEsitoControllo);
    EXPECT_TRUE(visore.visti[0].passoFisso);
    EXPECT_EQ(righeViste(),
              QStringList({"Modulo di controllo RLI12", "ESITO: nessun errore rilevato",
                           "E' stato creato il seguente file riportante l'esito del controllo (.dgn):",
                           archivio + "/ESITI/PraticaRossi.dgn",
                           "E' stato creato il seguente file controllato (dcm):",
                           archivio + "/CONTROLLATI/PraticaRossi.dcm", "",
                           "Per autenticare e trasmettere il file utilizzare le relative funzioni di "
                           "Desktop Telematico"}));

    // The authentication gets the controlled file and the intermediary's context.
    ASSERT_EQ(stadi->autenticazioni.size(), 1u);
    const auto &a = stadi->autenticazioni[0];
    EXPECT_EQ(a.file, archivio + "/CONTROLLATI/PraticaRossi.dcm");
    EXPECT_EQ(a.base, "PraticaRossi");
    EXPECT_EQ(a.riepilogo, "Riepilogo\r\n\r\n");
    EXPECT_TRUE(a.contesto.inTabella);
    EXPECT_EQ(a.contesto.codiceFiscale, kCodiceIntermediario);
    EXPECT_EQ(a.contesto.archivio, archivio);
    EXPECT_EQ(a.contesto.cartellaDaInviare, archivio + "/DA INVIARE");
    EXPECT_EQ(a.contesto.cartellaInviati, archivio + "/INVIATI");
    EXPECT_EQ(a.contesto.utente, "UTENTE7");
    EXPECT_EQ(a.contesto.passwordAccesso, "accesso segreto");
    EXPECT_EQ(a.contesto.pin, "1234567890");
    EXPECT_EQ(a.contesto.codiceFiscaleContoTerzi, "01234567890");
    EXPECT_EQ(a.contesto.sedeContoTerzi, "000");
    EXPECT_TRUE(a.contesto.autentica && a.contesto.trasmissione && a.contesto.ambienteSicurezzaSalvato);
    // The only question was the control's; no secret went into a command line.
    EXPECT_EQ(user.messages.size(), 1u);
    for (const QString &r : report)
        EXPECT_FALSE(r.contains("accesso segreto") || r.contains("1234567890"));
}

TEST_F(ControlloRLI, AFailedFileGoesNoFurther)
{
    intermediario(kCodiceIntermediario, archivio, true);
    kit->scenario({{"controllo.mode", "fail"}});
    EXPECT_EQ(controlla(), EsitoFiling::Fallito);
    EXPECT_TRUE(stadi->autenticazioni.empty());
    EXPECT_FALSE(QFileInfo::exists(archivio + "/CONTROLLATI/PraticaRossi.dcm"));
    EXPECT_TRUE(QFileInfo::exists(archivio + "/ESITI/PraticaRossi.dgn"));
    // The module's errors, and no word of a controlled file that is not there.
    EXPECT_EQ(
        righeViste(),
        QStringList({"Modulo di controllo RLI12", "ESITO: file scartato", "ERRORE 001 formato non valido",
                     "E' stato creato il seguente file riportante l'esito del controllo (.dgn):",
                     archivio + "/ESITI/PraticaRossi.dgn"}));
    EXPECT_EQ(user.messages.size(), 1u) << "nothing after the report";
}

TEST_F(ControlloRLI, AnEmptyArchiveIsFoundAndStoredOnce)
{
    intermediario(kCodiceIntermediario, "", false);
    databaseDesktop();
    EXPECT_EQ(controlla(), EsitoFiling::Concluso) << "passed; the intermediary does not authenticate here";
    EXPECT_TRUE(stadi->autenticazioni.empty());
    EXPECT_TRUE(QFileInfo::exists(archivio + "/CONTROLLATI/PraticaRossi.dcm"));
    EXPECT_EQ(inst.leggiDelegati()->value("ARCHIVIODT").toString(), archivio);

    // The next filing takes it from the table.
    QFile::remove(database);
    QFile::remove(archivio + "/CONTROLLATI/PraticaRossi.dcm");
    EXPECT_EQ(controlla(), EsitoFiling::Concluso);
    EXPECT_TRUE(QFileInfo::exists(archivio + "/CONTROLLATI/PraticaRossi.dcm"));
    EXPECT_TRUE(user.choicePrompts.empty());
}

TEST_F(ControlloRLI, AnIntermediaryMissingFromATableWhereAllAuthenticateIsTold)
{
    intermediario("RSSMRA80A01H501U", archivio, true);
    databaseDesktop();
    EXPECT_EQ(controlla(), EsitoFiling::Fallito);
    EXPECT_TRUE(stadi->autenticazioni.empty());
    EXPECT_TRUE(QFileInfo::exists(archivio + "/CONTROLLATI/PraticaRossi.dcm"))
        << "filed where the search found";
    EXPECT_EQ(user.texts().last(),
              "Impossibile avviare la procedura di autenticazione. L'intermediario indicato " +
                  kCodiceIntermediario + " non è presente all'interno della tabella intermediari.");
    EXPECT_EQ(inst.leggiDelegati()->value("ARCHIVIODT").toString(), archivio) << "nothing stored";
}

TEST_F(ControlloRLI, AStaleIntermediaryCodeNamesNobody)
{
    // "Registrazione tramite intermediario" unticked, the code of an earlier choice left behind.
    intermediario(kCodiceIntermediario, archivio, true);
    ClientDataSet &c = pratica->ClientDataSetCRONOLOGIA;
    c.edit();
    c.setValue("INTERMEDIARIO", false);
    c.post();
    databaseDesktop();
    EXPECT_EQ(controlla(), EsitoFiling::Concluso);
    EXPECT_TRUE(stadi->autenticazioni.empty()) << "not with another intermediary's credentials";
    EXPECT_EQ(user.messages.size(), 1u);
}

TEST_F(ControlloRLI, WithoutAnArchiveTheResultsStayInTheTemporaryFolder)
{
    kit->scenario({{"controllo.mode", "pass"}});
    EXPECT_EQ(controlla(), EsitoFiling::Fallito);
    const QStringList righe = righeViste();
    ASSERT_GE(righe.size(), 5);
    EXPECT_EQ(righe.mid(2, 4),
              QStringList({"E' stato creato il seguente file riportante l'esito del controllo (.dgn):",
                           temp("dgn"), "E' stato creato il seguente file controllato (dcm):", temp("dcm")}));
    EXPECT_TRUE(righe.last().startsWith("*** NOTA: Per salvare i file nelle cartelle di archiviazione"));
    EXPECT_EQ(user.texts().last(), "/PraticaRossi.dcm non trovato .");
    for (const char *e : {"dgn", "wri", "dcm"})
        EXPECT_TRUE(QFileInfo::exists(temp(e))) << e << ": the report points to it";
}

TEST_F(ControlloRLI, AResultThatCannotBeFiledIsNamedAndKept)
{
    intermediario(kCodiceIntermediario, archivio, true);
    kit->scenario({{"controllo.mode", "pass"}});
    struct Caso {
        const char *nome;
        std::function<void()> guasta;
    };
    const Caso casi[] = {
        {"read-only ESITI", [&] { ::chmod(QFile::encodeName(archivio + "/ESITI").constData(), 0555); }},
        {"ESITI a file",
         [&] {
             QDir(archivio + "/ESITI").removeRecursively();
             scrivi(archivio + "/ESITI", "non una cartella");
         }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.nome == std::string("read-only ESITI") && ::geteuid() == 0)
            continue; // root writes into read-only folders: the other case shows it
        c.guasta();
        visore.visti.clear();
        stadi->autenticazioni.clear();
        EXPECT_EQ(controlla(), EsitoFiling::Concluso);
        const QStringList righe = righeViste();
        ASSERT_GE(righe.size(), 5);
        EXPECT_EQ(righe[3], temp("dgn"));
        EXPECT_TRUE(
            righe[4].startsWith("*** ATTENZIONE: il file non è stato archiviato nella cartella ESITI. "
                                "Impossibile scrivere il file"))
            << righe[4].toStdString();
        EXPECT_TRUE(QFileInfo::exists(temp("dgn")));
        EXPECT_TRUE(QFileInfo::exists(temp("wri")));
        EXPECT_FALSE(QFileInfo::exists(temp("dcm"))) << "the controlled file was filed";
        EXPECT_EQ(stadi->autenticazioni.size(), 1u);
        ::chmod(QFile::encodeName(archivio + "/ESITI").constData(), 0755);
    }
}

TEST_F(ControlloRLI, AControlledFileThatCannotBeFiledDoesNotPass)
{
    intermediario(kCodiceIntermediario, archivio, true);
    kit->scenario({{"controllo.mode", "pass"}});
    QDir(archivio + "/CONTROLLATI").removeRecursively();
    scrivi(archivio + "/CONTROLLATI", "non una cartella");
    EXPECT_EQ(controlla(), EsitoFiling::Fallito);
    EXPECT_TRUE(stadi->autenticazioni.empty());
    EXPECT_TRUE(righeViste().join("\n").contains(
        "*** ATTENZIONE: il file non è stato archiviato nella cartella CONTROLLATI."));
    EXPECT_EQ(user.texts().last(), archivio + "/CONTROLLATI/PraticaRossi.dcm non trovato .");
    EXPECT_TRUE(QFileInfo::exists(temp("dcm")));
}

TEST_F(ControlloRLI, AHangingModuleFailsTheStepAndNothingFollows)
{
    intermediario(kCodiceIntermediario, archivio, true);
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    kit->scenario({{"controllo.mode", "hang"}});
    EXPECT_EQ(controlla(), EsitoFiling::Fallito);
    EXPECT_EQ(kit->righeReport().size(), 1) << "no second run";
    EXPECT_TRUE(visore.visti.empty());
    EXPECT_TRUE(stadi->autenticazioni.empty());
    ASSERT_EQ(user.messages.size(), 2u);
    EXPECT_TRUE(user.messages[1].text.startsWith("Controllo del file RLI non riuscito. "))
        << user.messages[1].text.toStdString();
}

TEST_F(ControlloRLI, TheReportIsReadAsUtf8ElseWindows1252)
{
    intermediario(kCodiceIntermediario, archivio, false);
    for (const char *codifica : {"utf8", "1252"}) {
        SCOPED_TRACE(codifica);
        kit->scenario({{"controllo.mode", "fail"}, {"nota", "Città di Forlì"}, {"nota_codifica", codifica}});
        visore.visti.clear();
        ASSERT_EQ(controlla(), EsitoFiling::Fallito);
        EXPECT_TRUE(righeViste().contains("Città di Forlì")) << righeViste().join("|").toStdString();
    }
}
