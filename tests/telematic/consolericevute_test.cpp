// The receipts console's logic: the intermediary chosen, the older receipts folder moved, the
// listed names, the column filters, the logs joined, the on-behalf pair cleared for a search,
// and the receipts filed into a pratica's register.
#include "installazionedelegati.h"
#include "kitfinto.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"

#include "platform/settings.h"
#include "shell/servizi.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "telematic/consolericevute.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/invioterzi.h"
#include "telematic/servizitelematici.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

namespace
{

const QString kCodice = QStringLiteral("VRDLGU75B02F205Z");
const QString kProtocollo = QStringLiteral("24010112345678901");
constexpr auto scrivi = &KitFinto::scrivi;
constexpr auto leggi = &KitFinto::leggi;

struct Visore : ServiziTelematiciProgramma {
    QStringList testi, titoli;
    QString VisualizzaTesto(const QStringList &, const QString &testo, const QString &titolo, bool, const QString &,
                            bool) override
    {
        testi << testo;
        titoli << titolo;
        return testo;
    }
};

class Console : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(base.isValid());
        salvataTemp = cTempPath;
        cTempPath = base.path();
        kit = std::make_unique<KitFinto>(cCommonPath);
        kit->ambiente(kCodice);
        Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "5");
        inst.scriviDelegati({{{"COGNOME", "VERDI"},
                              {"CODFIS", kCodice},
                              {"ENTRATEL_USERNAME", "UTENTE7"},
                              {"CODICEFISCALECONTOTERZI", "01234567890"},
                              {"SEDECONTOTERZI", "001"},
                              {"CREDENZIALIPROTETTE", true}}});
        inst.scriviSegreti({{kCampoPasswordAccesso, "accesso"}, {kCampoPin, "PIN4321"}, {kCampoPasswordAmbiente, "amb"}});
        precedenti = servizi();
        servizi().telematici = &visore;
    }
    void TearDown() override
    {
        InstallaFinestraInvioContoTerzi({});
        servizi() = precedenti;
        cTempPath = salvataTemp;
    }
    QString locazioni(const QString &cf) const { return kit->cartella("ricevute_pdf/locazioni/" + cf); }

    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
    QTemporaryDir base;
    QString salvataTemp;
    std::unique_ptr<KitFinto> kit;
    Visore visore;
    Servizi precedenti{};
};

} // namespace

TEST_F(Console, TheOlderFolderMovesOnceWithoutOverwritingAndSuc13Stays)
{
    const QString vecchia = kit->cartella("ricevute_pdf/01234567890");
    scrivi(vecchia + "/01. 111_RC_1.pdf", "nuova");
    scrivi(vecchia + "/01. SUC13_RC_2.pdf", "suc13");
    scrivi(vecchia + "/02. 222_RC_1.pdf", "vecchia");
    scrivi(locazioni("01234567890") + "/02. 222_RC_1.pdf", "tenuta");
    // The target folder exists already: nothing moves then.
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    QString errore;
    ASSERT_TRUE(c.Apri(&errore)) << errore.toStdString();
    EXPECT_EQ(c.intermediario(), 0) << "the only intermediary is chosen";
    EXPECT_EQ(c.righe().size(), 1);
    QFile::remove(locazioni("01234567890") + "/02. 222_RC_1.pdf");
    EXPECT_TRUE(c.SpostaFileInCartellaIntermediario("01234567890"));
    EXPECT_EQ(QDir(locazioni("01234567890")).entryList(QDir::Files, QDir::Name),
              QStringList({"01. 111_RC_1.pdf", "02. 222_RC_1.pdf"}));
    EXPECT_EQ(QDir(vecchia).entryList(QDir::Files, QDir::Name), QStringList({"01. SUC13_RC_2.pdf"}));
    EXPECT_EQ(leggi(locazioni("01234567890") + "/02. 222_RC_1.pdf"), "vecchia");
    // A name taken in the new folder is not overwritten.
    scrivi(vecchia + "/02. 222_RC_1.pdf", "di nuovo");
    EXPECT_TRUE(c.SpostaFileInCartellaIntermediario("01234567890"));
    EXPECT_EQ(leggi(locazioni("01234567890") + "/02. 222_RC_1.pdf"), "vecchia");
    EXPECT_EQ(leggi(vecchia + "/02. 222_RC_1.pdf"), "di nuovo");
    QFile::remove(vecchia + "/02. 222_RC_1.pdf");
    // Everything moved: the older folder goes.
    QFile::remove(vecchia + "/01. SUC13_RC_2.pdf");
    scrivi(vecchia + "/03. 333_RC_1.pdf", "altra");
    scrivi(vecchia + "/nota.txt", "");
    EXPECT_TRUE(c.SpostaFileInCartellaIntermediario("01234567890"));
    EXPECT_FALSE(QFileInfo::exists(vecchia));
    EXPECT_FALSE(c.SpostaFileInCartellaIntermediario("01234567890"));
    EXPECT_FALSE(c.SpostaFileInCartellaIntermediario("../../x"));
}

TEST_F(Console, TheFirstListingOfAFolderMovesTheOlderOne)
{
    scrivi(kit->cartella("ricevute_pdf/01234567890") + "/01. 24010112345678901_RC_1.pdf", "pdf");
    scrivi(kit->cartella("ricevute_pdf/01234567890") + "/ricevuta senza tipo.pdf", "pdf");
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    QString errore;
    ASSERT_TRUE(c.Apri(&errore));
    EXPECT_EQ(c.codiceFiscaleContoTerzi(), "01234567890");
    ASSERT_EQ(c.righe().size(), 2);
    QStringList file;
    for (const RicevutaElencata &r : c.righe()) {
        file << r.file;
        if (r.file == "ricevuta senza tipo.pdf") {
            EXPECT_EQ(TestoColonnaRicevute(r, ColonnaRicevute::Tipologia), "");
            EXPECT_EQ(TestoColonnaRicevute(r, ColonnaRicevute::Protocollo), "");
        } else {
            EXPECT_EQ(TestoColonnaRicevute(r, ColonnaRicevute::Tipologia), "Ricevuta di avvenuta registrazione");
            EXPECT_EQ(TestoColonnaRicevute(r, ColonnaRicevute::Protocollo), kProtocollo);
        }
    }
    file.sort();
    EXPECT_EQ(file, QStringList({"24010112345678901_RC_1.pdf", "ricevuta senza tipo.pdf"}));
}

TEST_F(Console, TheLogsAreJoinedAsFarAsTheyExist)
{
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    c.VisualizzaLog();
    EXPECT_TRUE(visore.testi.isEmpty()) << "without vyx.log nothing is shown";
    scrivi(kit->prog() + "/vyx.log", "download");
    scrivi(kit->prog() + "/vyx3.log", "pdf");
    c.VisualizzaLog();
    scrivi(kit->prog() + "/vyx2.log", "decrypt");
    c.VisualizzaLog();
    EXPECT_EQ(visore.testi, QStringList({"download",
                                         "download\r\n\r\n=================== apriMF ===================\r\n\r\n"
                                         "decrypt\r\n\r\n=================== visualizzaMF ===================\r\n\r\npdf"}));
    EXPECT_EQ(visore.titoli[0], "Log Console Ricevute Telematiche");
}

TEST_F(Console, APraticaFiltersOnItsProtocolAndImportsTheChosenReceipts)
{
    PraticaBuilder b;
    b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 20),
                  {{"INTERMEDIARIO", true}, {"INTERMEDIARIOCODFIS", kCodice}, {"PROTOCOLLOTELEMATICO", kProtocollo}});
    auto pratica = b.apri();
    kit->scenario({{"receipts", "2"}, {"kinds", "1,3"}});
    ConsoleRicevute c(pratica.get(), ToolkitLayout(cCommonPath));
    QString errore;
    ASSERT_TRUE(c.Apri(&errore));
    EXPECT_EQ(c.protocollo, kProtocollo);
    EXPECT_EQ(c.Titolo(), "Console ricevute telematiche (ricevute relative alla pratica protocollo n. " +
                              kProtocollo + ")");
    scrivi(locazioni("01234567890") + "/01. 99999999999999999_RC_1.pdf", "altra pratica");
    c.ElencaRicevute();
    EXPECT_EQ(c.RigheVisibili().size(), 0);
    EXPECT_EQ(c.Cerca(), 2);
    EXPECT_EQ(c.AccessiGiornalieri(), 1);
    EXPECT_TRUE(c.righe()[0].nuova && c.righe()[1].nuova && !c.righe()[2].nuova) << "the new ones first";
    EXPECT_EQ(c.RigheVisibili(), QList<int>({0, 1}));
    EXPECT_EQ(c.ValoriFiltro(ColonnaRicevute::Protocollo), QStringList({"Tutti", kProtocollo, "99999999999999999"}));
    EXPECT_EQ(c.ValoriFiltro(ColonnaRicevute::Tipologia),
              QStringList({"Tutti", "Ricevuta di avvenuta registrazione", "Ricevuta di avvenuto versamento"}));
    c.ImpostaFiltro(ColonnaRicevute::Protocollo, "Tutti");
    EXPECT_EQ(c.RigheVisibili().size(), 3);
    c.ImpostaFiltro(ColonnaRicevute::Tipologia, "Ricevuta di avvenuto versamento");
    EXPECT_EQ(c.RigheVisibili(), QList<int>({1}));

    c.Importa({});
    EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 0) << "nothing chosen, nothing handed over";
    user.answers = {MessageButton::Yes, MessageButton::Yes}; // receipts without the pratica's tax codes
    c.Importa({0, 1});
    EXPECT_EQ(pratica->ClientDataSetRICEVUTE.recordCount(), 2) << user.texts().join("|").toStdString();
    ClientDataSet &r = pratica->ClientDataSetRICEVUTE;
    QList<int> tipi;
    for (r.first(); !r.eof(); r.next())
        tipi << int(r.value("TIPORICEVUTA").toInt());
    std::sort(tipi.begin(), tipi.end());
    EXPECT_EQ(tipi, QList<int>({1, 3}));

    QString salvataggio;
    ASSERT_TRUE(c.Chiudi(&salvataggio));
    ConsoleRicevute riaperta(nullptr, ToolkitLayout(cCommonPath));
    ASSERT_TRUE(riaperta.Apri(&errore));
    EXPECT_EQ(riaperta.AccessiGiornalieri(), 1);
}

TEST_F(Console, AClearedOnBehalfPairLeavesTheNextSearchWithoutIt)
{
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    QString errore;
    ASSERT_TRUE(c.Apri(&errore));
    c.protocollo = kProtocollo;
    InstallaFinestraInvioContoTerzi([](QString &cf, QString &sede) {
        EXPECT_EQ(cf, "01234567890");
        EXPECT_EQ(sede, "001");
        cf.clear();
        return true;
    });
    c.InviiContoTerzi();
    EXPECT_TRUE(c.contoTerziAzzerato());
    EXPECT_EQ(c.sedeContoTerzi(), "");
    c.Cerca();
    const QString richiesta = kit->cartella("richieste_download/R03_" +
                                            QDate::currentDate().toString("yyyy.MM.dd") + ".json");
    EXPECT_TRUE(leggi(richiesta).contains("\"codiceFiscaleIncaricante\":\"\",\"sedeIncaricante\":\"\""));
    EXPECT_TRUE(QFileInfo::exists(locazioni(kCodice) + "/01. 24010112345678901_RC_1.pdf"))
        << "the intermediary's own folder";
    // Choosing the intermediary again brings the stored pair back.
    c.ScegliIntermediario(0);
    c.Cerca();
    EXPECT_TRUE(leggi(richiesta).contains("\"codiceFiscaleIncaricante\":\"01234567890\",\"sedeIncaricante\":\"001\""));
}

TEST_F(Console, WithoutAnyEnvironmentTheTableIsOffered)
{
    QDir(kit->cartella("certificato_utente")).removeRecursively();
    QDir().mkpath(kit->cartella("certificato_utente"));
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    user.answers = {MessageButton::Yes};
    EXPECT_TRUE(c.ControllaImpostazioni());
    EXPECT_TRUE(c.lCallTabellaIntemediari);
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    // Something in the shared folder: no question.
    scrivi(kit->cartella("certificato_utente/leggimi.txt"), "");
    ConsoleRicevute d(nullptr, ToolkitLayout(cCommonPath));
    EXPECT_FALSE(d.ControllaImpostazioni());
    EXPECT_EQ(user.messages.size(), 1u);
}

TEST_F(Console, DeletingAsksFirst)
{
    scrivi(locazioni("01234567890") + "/01. 1_RC_1.pdf", "a");
    scrivi(locazioni("01234567890") + "/01. 2_RC_1.pdf", "b");
    ConsoleRicevute c(nullptr, ToolkitLayout(cCommonPath));
    QString errore;
    ASSERT_TRUE(c.Apri(&errore));
    user.answers = {MessageButton::Cancel};
    c.EliminaRicevute({0});
    EXPECT_EQ(c.righe().size(), 2);
    user.answers = {MessageButton::Ok};
    c.EliminaRicevute({0});
    EXPECT_EQ(c.righe().size(), 1);
    EXPECT_EQ(QDir(locazioni("01234567890")).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(user.messages[0].text, "Eliminare le ricevute selezionate?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::Cancel);
    c.ApriPdf(-1);
    EXPECT_EQ(user.texts().back(), "Selezionare una delle ricevute precedentemente scaricate.");
}
