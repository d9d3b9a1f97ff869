#include "installazionedelegati.h"
#include "platform/packetfile.h"
#include "praticabuilder.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "telematic/ambientesicurezza.h"
#include "telematic/credenzialiintermediario.h"
#include "telematic/invioterzi.h"
#include "telematic/tabelladelegati.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <deque>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using qvtest::PraticaBuilder;

namespace
{

int modo(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

void scrivi(const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

QByteArray leggi(const QString &f)
{
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class Tabella : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inst.scriviDelegati({{{"COGNOME", "ROSSI"},
                              {"NOME", "MARIO"},
                              {"CODFIS", "RSSMRA80A01H501U"},
                              {"NATURA", "PERSONA FISICA"},
                              {"CREDENZIALIPROTETTE", true}},
                             {{"COGNOME", "BIANCHI"},
                              {"NOME", "ANNA"},
                              {"CODFIS", "BNCNNA70A41F205X"},
                              {"NATURA", "PERSONA FISICA"},
                              {"CREDENZIALIPROTETTE", true}}});
    }
    std::unique_ptr<TabellaDelegati> apri(Pratica *p = nullptr, bool archivio = true,
                                          bool intermediario = false)
    {
        auto t = std::make_unique<TabellaDelegati>(p, archivio, intermediario);
        t->oggi = [] { return QDate(2024, 3, 1); };
        QString errore;
        EXPECT_TRUE(t->Apri(&errore)) << errore.toStdString();
        return t;
    }
    QString certificati(const QString &cf = {}) const
    {
        return inst.comune() + "/Entratel-Multifile/Entratel_MF_cartelle/certificato_utente" +
               (cf.isEmpty() ? QString() : "/" + cf);
    }
    InstallazioneDelegati inst;
    ScriptedUserInteraction user;
};

} // namespace

TEST_F(Tabella, OpensSortedByNameWithItsCaptionAndAMissingTableIsCreatedEmpty)
{
    auto t = apri();
    EXPECT_EQ(t->Titolo(), "Tabella soggetti delegati/intermediari");
    EXPECT_EQ(t->ClientDataSetDELEGATI.value("COGNOME").toString(), "BIANCHI");
    EXPECT_EQ(TabellaDelegati(nullptr, false, false).Titolo(), "Selezione del soggetto delegato");
    t.reset();

    QFile::remove(inst.tabella());
    t = apri();
    EXPECT_TRUE(t->ClientDataSetDELEGATI.isEmpty());
    EXPECT_EQ(t->ClientDataSetDELEGATI.fieldDefs(), CampiDelegati());
    EXPECT_TRUE(QFile::exists(inst.tabella()));
    EXPECT_TRUE(user.messages.empty());
}

TEST_F(Tabella, TheShippedTableHasTodaysFieldsAndNoRow)
{
    ClientDataSet ds;
    loadFromFile(ds, QStringLiteral(QV_SOURCE_DIR) + "/data/DELEGATI.CDS");
    EXPECT_EQ(ds.fieldDefs(), CampiDelegati());
    EXPECT_TRUE(ds.isEmpty());
    const FieldDefs campi = CampiDelegati();
    EXPECT_EQ(campi[1].size, 60);
    EXPECT_EQ(campi[2].size, 40);
    EXPECT_EQ(campi[3].size, 16);
}

TEST_F(Tabella, NaturaLayout)
{
    EXPECT_EQ(LayoutPerNatura(kPersonaFisica).etichettaCognome, "Cognome:");
    EXPECT_TRUE(LayoutPerNatura(kPersonaFisica).nomeVisibile);
    EXPECT_EQ(LayoutPerNatura(kPersonaFisica).larghezzaCognome, 230);
    for (const QString &n : {kPersonaNonFisica, QString()}) {
        EXPECT_EQ(LayoutPerNatura(n).etichettaCognome, "Denominazione:");
        EXPECT_FALSE(LayoutPerNatura(n).nomeVisibile);
        EXPECT_EQ(LayoutPerNatura(n).larghezzaCognome, 460);
    }
}

TEST_F(Tabella, AppendAndDeleteAskingFirst)
{
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    t->AppendiSoggetto();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.value("COGNOME").toString(), "Nuovo soggetto");
    EXPECT_EQ(ds.value("NATURA").toString(), "PERSONA FISICA");
    ASSERT_TRUE(ScriviCredenzialeIntermediario(ds, kCampoPin, "1234"));
    ds.post();
    ASSERT_EQ(inst.memoria->entries.size(), 1u);

    user.answers = {MessageButton::Cancel};
    EXPECT_FALSE(t->EliminaSoggetto());
    EXPECT_EQ(user.messages.back().text, "Eliminare dalla tabella il soggetto\r\nNuovo soggetto ?");
    EXPECT_EQ(user.messages.back().defaultButton, MessageButton::Cancel);
    EXPECT_EQ(ds.recordCount(), 3);
    user.answers = {MessageButton::Ok};
    EXPECT_TRUE(t->EliminaSoggetto());
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(inst.memoria->entries.empty()) << "its secrets leave the vault with it";
}

TEST_F(Tabella, CalcolaScadenza)
{
    const struct {
        std::optional<QString> risposta;
        QDate attesa;
        bool messaggio;
    } casi[] = {
        {QString("90"), QDate(2024, 5, 30), false},
        {QString(" 30 "), QDate(2024, 3, 31), false},
        {QString("0"), QDate(2024, 3, 1), false},
        {QString("abc"), QDate(), true},
        {QString("9,5"), QDate(), true},
        {QString(""), QDate(), true},
        {QString("99999999"), QDate(), true},
        {std::nullopt, QDate(), false},
    };
    for (const auto &c : casi) {
        auto t = apri();
        user.messages.clear();
        user.textAnswers = {c.risposta};
        t->CalcolaScadenza();
        ASSERT_FALSE(user.textQuestions.empty());
        EXPECT_EQ(user.textQuestions.back().title, "Calcolo giorno di scadenza");
        EXPECT_EQ(user.textQuestions.back().prompt, "Giorni da oggi:");
        EXPECT_FALSE(user.textQuestions.back().masked);
        EXPECT_EQ(t->ClientDataSetDELEGATI.value("DDDISCA_PWD_ENTRATEL").toDate(), c.attesa)
            << c.risposta.value_or("(annullato)").toStdString();
        EXPECT_EQ(t->ClientDataSetDELEGATI.state(), DataSetState::Browse);
        EXPECT_EQ(user.messages.size(), c.messaggio ? 1u : 0u) << c.risposta.value_or("").toStdString();
    }
}

TEST_F(Tabella, OnBehalfOfOthersShowsOfficeZeroAndClearsItWithTheTaxCode)
{
    struct Visto {
        QString cf, sede;
    };
    std::vector<Visto> visti;
    std::deque<std::optional<Visto>> risposte;
    InstallaFinestraInvioContoTerzi([&](QString &cf, QString &sede) {
        visti.push_back({cf, sede});
        auto r = risposte.front();
        risposte.pop_front();
        if (!r)
            return false;
        cf = r->cf, sede = r->sede;
        return true;
    });
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    risposte = {Visto{"01234567890", "000"}, std::nullopt, Visto{"", "001"}};
    t->InviiContoTerzi();
    EXPECT_EQ(visti.back().sede, "000") << "an empty office is shown as 000";
    EXPECT_EQ(ds.value("CODICEFISCALECONTOTERZI").toString(), "01234567890");
    EXPECT_EQ(ds.value("SEDECONTOTERZI").toString(), "000");
    t->InviiContoTerzi();
    EXPECT_EQ(ds.value("CODICEFISCALECONTOTERZI").toString(), "01234567890") << "Annulla hands nothing back";
    t->InviiContoTerzi();
    EXPECT_EQ(ds.value("CODICEFISCALECONTOTERZI").toString(), "");
    EXPECT_EQ(ds.value("SEDECONTOTERZI").toString(), "") << "no tax code, no office";
    InstallaFinestraInvioContoTerzi({});
}

TEST_F(Tabella, AccessWithAnEmptyPinStoresTheOthersAndOpensNothing)
{
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    ds.edit();
    ds.setValue("ENTRATEL_USERNAME", "UTENTE1");
    ds.post();
    t->AccediEntratel({"Ambiente1", "", "Accesso1"});
    EXPECT_EQ(user.texts(),
              QStringList{"Per accedere all'area Entratel è necessario specificare nome utente, "
                          "password e pin."});
    EXPECT_TRUE(user.opened.empty());
    EXPECT_EQ(LeggiCredenzialeIntermediario(ds, kCampoPasswordAmbiente).value(), "Ambiente1");
    EXPECT_EQ(LeggiCredenzialeIntermediario(ds, kCampoPasswordAccesso).value(), "Accesso1");
    EXPECT_EQ(ds.value(kCampoPin).toString(), "");

    t->AccediEntratel({"Ambiente1", "PIN9", "Accesso1"});
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].host(), "127.0.0.1");
    EXPECT_FALSE(user.opened[0].toString().contains("Accesso1"));
}

TEST_F(Tabella, PickModeFillsTheDelegateOrTheIntermediaryAndLeavesTheFulfilmentEditing)
{
    PraticaBuilder b(1);
    b.adempimento("STIPULA DEL CONTRATTO (UNICA SOLUZIONE)", QDate(2024, 1, 10));
    auto p = b.apri();
    for (bool intermediario : {false, true}) {
        auto t = apri(p.get(), false, intermediario);
        t->ClientDataSetDELEGATI.last(); // ROSSI
        t->Conferma();
        ClientDataSet &c = p->ClientDataSetCRONOLOGIA;
        EXPECT_EQ(c.state(), DataSetState::Edit);
        const QString pre = intermediario ? "INTERMEDIARIO" : "DELEGA";
        EXPECT_EQ(c.value(pre + "COGNOME").toString(), "ROSSI");
        EXPECT_EQ(c.value(pre + "NOME").toString(), "MARIO");
        EXPECT_EQ(c.value(pre + "CODFIS").toString(), "RSSMRA80A01H501U");
        c.post();
    }
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.recordCount(), 1);

    // Maintenance mode copies nothing.
    auto t = apri(p.get(), true, false);
    t->ClientDataSetDELEGATI.first();
    t->Conferma();
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.value("DELEGACOGNOME").toString(), "ROSSI");
}

TEST_F(Tabella, PickModeWithoutAFulfilmentCopiesNothing)
{
    PraticaBuilder b(1);
    auto p = b.apri();
    auto t = apri(p.get(), false, false);
    t->Conferma();
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.recordCount(), 0) << "no fulfilment of nothing";
    EXPECT_EQ(p->ClientDataSetCRONOLOGIA.state(), DataSetState::Browse);
    EXPECT_EQ(user.texts(),
              QStringList{"La pratica non ha alcun adempimento in cui riportare il soggetto scelto."});
}

TEST_F(Tabella, ClosingSavesEveryEditInBinaryWithTheSecretsProtected)
{
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    ds.edit();
    ds.setValue("ENTRATEL_USERNAME", "UTENTE2"); // left in edit: closing posts it
    ASSERT_TRUE(t->Chiudi({"Ambiente2", "PIN2", "Accesso2"}));
    EXPECT_TRUE(leggi(inst.tabella()).startsWith("\x96\x19\xe0\xbd"));
    auto salvata = inst.leggiDelegati();
    ASSERT_TRUE(salvata->locate("COGNOME", {Value("BIANCHI")}));
    EXPECT_EQ(salvata->value("ENTRATEL_USERNAME").toString(), "UTENTE2");
    EXPECT_EQ(LeggiCredenzialeIntermediario(*salvata, kCampoPin).value(), "PIN2");
    EXPECT_TRUE(CredentialVault::isReference(salvata->value(kCampoPasswordAccesso).toString()));
}

TEST_F(Tabella, OpeningProtectsOldValuesAndSavesTheTableAtOnce)
{
    const QString chiave = ChiaveCredenziali();
    inst.scriviDelegati(
        {{{"COGNOME", "VERDI"}, {"ENTRATEL_PINCODE", OffuscaCredenzialeTabella("PIN0€", chiave)}}});
    auto t = apri();
    auto salvata = inst.leggiDelegati();
    EXPECT_TRUE(CredenzialiProtette(*salvata));
    EXPECT_TRUE(CredentialVault::isReference(salvata->value(kCampoPin).toString()));
    EXPECT_EQ(t->LeggiSegreti().pin, "PIN0€");
}

TEST_F(Tabella, ArchiveFolderTooLongForItsFieldIsRefused)
{
    auto t = apri();
    const QString lunga = "/" + QString(250, 'a');
    user.fileNames = {lunga, "/srv/DT/ENTRATEL/DOCUMENTI"};
    t->ScegliArchivio();
    EXPECT_EQ(t->ClientDataSetDELEGATI.value("ARCHIVIODT").toString(), "");
    EXPECT_EQ(user.messages.size(), 1u);
    t->ScegliArchivio();
    EXPECT_EQ(t->ClientDataSetDELEGATI.value("ARCHIVIODT").toString(), "/srv/DT/ENTRATEL/DOCUMENTI");
}

TEST_F(Tabella, SecurityEnvironmentFromTheDesktopPreferences)
{
    const QString dt = inst.root() + "/DT";
    const QString sicurezza = inst.root() + "/Sicurezza";
    QDir().mkpath(dt + "/ENTRATEL/DOCUMENTI");
    scrivi(dt + "/.metadata/.plugins/org.eclipse.core.runtime/.settings/it.sogei.rcp.ui.preferences.prefs",
           "#prefs\r\npatSupportoPreference=" + sicurezza.toUtf8().replace("/", "//") + "\r\n");
    scrivi(sicurezza + "/UTEC.P12", "cifra");
    scrivi(sicurezza + "/UTEF.P12", "firma");
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    ds.last(); // ROSSI
    ds.edit();
    ds.setValue("ARCHIVIODT", dt + "/ENTRATEL/DOCUMENTI");
    ds.post();

    user.answers = {MessageButton::No};
    t->CopiaAmbienteSicurezza();
    EXPECT_EQ(user.messages[0].text,
              "Si desidera memorizzare l'ambiente di sicurezza all'interno di Qualtavo?");
    EXPECT_EQ(user.messages[0].defaultButton, MessageButton::No);
    EXPECT_FALSE(QFileInfo::exists(certificati()));

    user.messages.clear();
    user.answers = {MessageButton::Yes};
    t->CopiaAmbienteSicurezza();
    EXPECT_EQ(user.texts(),
              (QStringList{"Si desidera memorizzare l'ambiente di sicurezza all'interno di Qualtavo?",
                           "Operazione terminata."}));
    EXPECT_TRUE(ds.value("AMBIENTESICSAVED").toBool());
    const QString mia = certificati("RSSMRA80A01H501U");
    EXPECT_EQ(leggi(mia + "/UTEC.P12"), "cifra");
    EXPECT_EQ(leggi(mia + "/UTEF.P12"), "firma");
    for (const QString &c : {certificati(), mia, inst.comune() + "/Entratel-Multifile"})
        EXPECT_EQ(modo(c), 0700) << c.toStdString();
    for (const char *f : {"/UTEC.P12", "/UTEF.P12"})
        EXPECT_EQ(modo(mia + f), 0600) << f;
    EXPECT_EQ(QDir(mia).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";

    // A missing signature file is named, not passed over as done.
    QFile::remove(sicurezza + "/UTEF.P12");
    QFile::remove(mia + "/UTEF.P12");
    user.messages.clear();
    t->CopiaAmbienteSicurezza();
    ASSERT_EQ(user.messages.size(), 1u) << "asked once: AMBIENTESICSAVED is set";
    EXPECT_TRUE(user.messages[0].text.contains("non è presente il file UTEF.P12"))
        << user.messages[0].text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mia + "/UTEF.P12"));

    // Preferences naming a folder without the files: the user picks them.
    QFile::remove(sicurezza + "/UTEC.P12");
    const QString altrove = inst.root() + "/chiavetta";
    scrivi(altrove + "/UTEC.P12", "cifra2");
    scrivi(altrove + "/UTEF.P12", "firma2");
    user.messages.clear();
    user.fileNames = {altrove + "/UTEC.P12"};
    t->CopiaAmbienteSicurezza();
    EXPECT_EQ(user.texts(), QStringList{"File non trovati in " + sicurezza + "."});
    EXPECT_EQ(user.fileDialogs.back().title, "Selezionare file ambiente di sicurezza");
    EXPECT_EQ(leggi(mia + "/UTEF.P12"), "firma2");
}

TEST_F(Tabella, SecurityEnvironmentWithoutArchiveOrTaxCode)
{
    const QString altrove = inst.root() + "/chiavetta";
    scrivi(altrove + "/UTEC.P12", "cifra");
    scrivi(altrove + "/UTEF.P12", "firma");
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    // Without a tax code the files go into the shared folder itself.
    ds.edit();
    ds.setValue("CODFIS", "");
    ds.setValue("AMBIENTESICSAVED", true);
    ds.post();
    user.fileNames = {altrove + "/UTEC.P12"};
    t->CopiaAmbienteSicurezza();
    EXPECT_EQ(leggi(certificati() + "/UTEF.P12"), "firma");
    EXPECT_TRUE(user.messages.empty());

    // A tax code that is not one never names a folder.
    for (const char *cf : {"../x", "..", "RSSMRA80A01H501"}) {
        QDir(certificati()).removeRecursively();
        ds.edit();
        ds.setValue("CODFIS", cf);
        ds.post();
        user.messages.clear();
        user.fileNames = {altrove + "/UTEC.P12"};
        t->CopiaAmbienteSicurezza();
        ASSERT_EQ(user.messages.size(), 1u) << cf;
        EXPECT_TRUE(user.messages[0].text.contains("non è valido")) << cf;
        EXPECT_FALSE(QFileInfo::exists(certificati())) << cf;
        EXPECT_FALSE(QFileInfo::exists(inst.comune() + "/Entratel-Multifile/Entratel_MF_cartelle/x")) << cf;
        EXPECT_EQ(user.fileNames.size(), 1u) << "nothing asked";
    }
}

TEST_F(Tabella, MissingPreferencesFileSaysSoAndLetsTheUserPick)
{
    const QString dt = inst.root() + "/DT";
    QDir().mkpath(dt + "/ENTRATEL/DOCUMENTI");
    auto t = apri();
    ClientDataSet &ds = t->ClientDataSetDELEGATI;
    ds.edit();
    ds.setValue("ARCHIVIODT", dt + "/ENTRATEL/DOCUMENTI");
    ds.setValue("AMBIENTESICSAVED", true);
    ds.post();
    t->CopiaAmbienteSicurezza(); // the pick is cancelled
    EXPECT_EQ(user.texts(), QStringList{"File di configurazione non trovato."});
    EXPECT_EQ(user.fileDialogs.size(), 1u);
}
