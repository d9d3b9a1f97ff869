/*
 * Runs ProvaAutenticazioneEntratel against a fake toolkit and checks the result code, the detail
 * text, what other processes could see of the run and what is left on disk. The fixture points the
 * global cCommonPath at a temporary folder, builds the fake there, fills its shared folders with
 * files that must survive, and puts the path back afterwards. A test sets a scenario on the fake,
 * calls prova() and then soloIlSuo() for the leftovers. The observer hooks into the wait window,
 * so /proc is read while the toolkit is still running.
 */
#include "telematic/provaautenticazione.h"

#include "kitfinto.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"
#include "telematic/toolkitlayout.h"
#include "tempsettings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

// A file that can't be opened reads as empty. The scan of /proc relies on this: a process may end
// between the listing and the read, and its empty command line then simply doesn't match.
QByteArray leggi(const QString &f)
{
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void scrivi(const QString &f, const QByteArray &b = "x")
{
    QFile file(f);
    file.open(QIODevice::WriteOnly);
    file.write(b);
}

// Everything other processes can read of the toolkit's runs while they last (their argument
// lists and environments, from /proc), gathered each time the wait window is asked whether the
// user pressed "Annulla"; "Annulla" comes once a run was seen.
class OsservaProcessi : public ScriptedUserInteraction
{
public:
    QString prog;
    QByteArray visto;
    bool annullaDopoAverVisto = false;

    std::unique_ptr<WaitWindow> showWait(const QString &title, const QString &text) override
    {
        waits.push_back(title);
        struct Finestra : WaitWindow {
            OsservaProcessi *o;
            // osserva() stands left of the && so that each poll gathers what is visible, even when
            // the test doesn't want a cancel. Swapping the operands would leave visto empty in the
            // tests that let the run finish.
            bool cancelled() const override { return o->osserva() && o->annullaDopoAverVisto; }
        };
        auto f = std::make_unique<Finestra>();
        // The window borrows the observer by plain pointer, so it must not be used after the
        // fixture's user member is gone.
        f->o = this;
        (void)text;
        return f;
    }
    bool osserva()
    {
        bool trovato = false;
        // Process folders are the ones whose name is a number; the other entries of /proc are
        // skipped. A process counts as the toolkit's when its command line contains prog, which is
        // this fixture's own path, so other programs on the machine don't match.
        for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool numero = false;
            pid.toInt(&numero);
            if (!numero)
                continue;
            const QByteArray cmd = leggi("/proc/" + pid + "/cmdline");
            if (!cmd.contains(QFile::encodeName(prog)))
                continue;
            trovato = true;
            // visto grows with each poll and each run and isn't cleared here. Repeats do no harm
            // because the tests search it for a substring, and a secret seen once stays found.
            visto += cmd + leggi("/proc/" + pid + "/environ");
        }
        return trovato;
    }
};

class Autenticazione : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dati.ok()) << dati.errore().toStdString();
        cCommonPath = dir.path() + "/comune";
        // cCommonPath must be set before this line, since the fake is built on the path it holds.
        kit = std::make_unique<KitFinto>(cCommonPath);
        ambiente = kit->cartella("certificato_utente/RSSMRA80A01H501U");
        QDir().mkpath(ambiente);
        for (const char *f : {"UTEC.P12", "UTEF.P12"})
            scrivi(ambiente + "/" + f);
        // What the toolkit's shared folders already hold stays there.
        scrivi(kit->cartella("file_da_autenticare/ALTRA.dcm"));
        scrivi(kit->cartella("file_da_inviare/ALTRA.ccf"));
        scrivi(kit->cartella("file_esiti/ALTRA.esito"));
        scrivi(kit->radice() + "/config/invioMF.cfg");
        user.prog = kit->prog();
    }
    void TearDown() override { cCommonPath = comuneSalvato; }

    QString prova(const QString &password = "password1", QString *dettaglio = nullptr)
    {
        // The result starts with a text that is no expected outcome, so a call that left it
        // untouched would fail the comparison.
        QString risultato = "da cancellare";
        ProvaAutenticazioneEntratel(ambiente, password, risultato, dettaglio);
        return risultato;
    }
    static QByteArray digest(const QByteArray &stdin)
    {
        return QCryptographicHash::hash(stdin, QCryptographicHash::Sha256).toHex();
    }
    // Only the test's own files went: the shared folders keep theirs, nothing is left under the
    // temporary root.
    void soloIlSuo()
    {
        EXPECT_EQ(QDir(kit->cartella("file_da_autenticare")).entryList(QDir::Files),
                  QStringList{"ALTRA.dcm"});
        EXPECT_EQ(QDir(kit->cartella("file_da_inviare")).entryList(QDir::Files), QStringList{"ALTRA.ccf"});
        EXPECT_EQ(QDir(kit->cartella("file_esiti")).entryList(QDir::Files), QStringList{"ALTRA.esito"});
        EXPECT_EQ(QDir(kit->radice() + "/config").entryList(QDir::Files), QStringList{"invioMF.cfg"});
        EXPECT_EQ(QDir(cTempPath).entryList({"autenticazione-*"}, QDir::AllEntries | QDir::Hidden),
                  QStringList{});
    }

    // Members are built in this order: dati takes its path from dir, and comuneSalvato copies the
    // global path before SetUp changes it.
    QTemporaryDir dir;
    TempSettings settings;
    ProgramData dati{dir.path()};
    QString comuneSalvato = cCommonPath;
    std::unique_ptr<KitFinto> kit;
    QString ambiente;
    OsservaProcessi user;
};

} // namespace

TEST_F(Autenticazione, EachOutcomeOfTheToolkitGivesItsResult)
{
    const QString credenziali = kAutenticazioneCredenziali, ambienteErrato = kAutenticazioneAmbiente;
    // Each row gives the scenario, the expected result and a piece of the expected detail, where
    // "" means the detail must come back empty. When the log holds both the certificate phrase and
    // the credentials phrase, the credentials result wins.
    const struct {
        QMap<QString, QString> scenario;
        QString atteso;
        const char *dettaglio;
    } casi[] = {
        {{}, kAutenticazioneRiuscita, ""},
        {{{"log", "Autenticazione in corso\\nCredenziali non valide"}}, credenziali, ""},
        {{{"log", "credenziali di autenticazione (sezione 2 della busta)"}}, credenziali, ""},
        {{{"log", "Errore nel caricamento o nella verifica dei certificati"}}, ambienteErrato, ""},
        {{{"log", "Verificare che l'ambiente di sicurezza e la password inserita siano corretti"}},
         ambienteErrato,
         ""},
        {{{"log", "Errore nel caricamento o nella verifica dei certificati\\nCredenziali non valide"}},
         credenziali,
         ""},
        {{{"log", "credenziali non valide"}}, kAutenticazioneRiuscita, ""}, // phrases are exact
        {{{"mode", "badcredentials"}}, credenziali, ""},
        {{{"stdin_sha256", QString::fromLatin1(digest("ALTRA\n"))}}, credenziali, ""},
        {{{"mode", "nofile"}}, kAutenticazioneFallita, ""},
        {{{"mode", "nolog"}}, kAutenticazioneFallita, "terminato senza scrivere il file"},
    };
    for (const auto &c : casi) {
        kit->scenario(c.scenario);
        QString dettaglio = "x";
        EXPECT_EQ(prova("password1", &dettaglio), c.atteso) << c.scenario.value("log").toStdString();
        // The empty case needs its own test because contains("") is true for every string. The
        // detail starts as "x", so one that isn't cleared shows up here.
        EXPECT_TRUE(QString(c.dettaglio).isEmpty() ? dettaglio.isEmpty() : dettaglio.contains(c.dettaglio))
            << dettaglio.toStdString();
        soloIlSuo();
    }
    // An environment without its certificates.
    QFile::remove(ambiente + "/UTEF.P12");
    // The scenario is back to the one that succeeds in the first row, so the missing UTEF.P12
    // alone accounts for the result.
    kit->scenario({});
    EXPECT_EQ(prova(), ambienteErrato);
    soloIlSuo();
}

TEST_F(Autenticazione, ThePasswordGoesUpperCasedOnStdinOnly)
{
    // The slow run gives the wait window time to poll while the process exists. The digest covers
    // the newline too: "password1" must reach the toolkit as "PASSWORD1\n".
    kit->scenario({{"mode", "slow"},
                   {"chunks", "3"},
                   {"chunk_ms", "200"},
                   {"stdin_sha256", QString::fromLatin1(digest("PASSWORD1\n"))}});
    EXPECT_EQ(prova("password1"), kAutenticazioneRiuscita);
    // Without this check the two searches below would pass on an empty capture and prove nothing.
    ASSERT_FALSE(user.visto.isEmpty()) << "the run was seen while it lasted";
    for (const char *s : {"password1", "PASSWORD1"})
        EXPECT_FALSE(user.visto.contains(s)) << s;
    const QStringList report = kit->righeReport();
    ASSERT_EQ(report.size(), 1);
    // The tab right after the equals sign means the argument list was empty.
    EXPECT_TRUE(report[0].contains("argomenti=\t")) << report[0].toStdString();
    EXPECT_TRUE(report[0].endsWith("stdin_sha256=" + QString::fromLatin1(digest("PASSWORD1\n"))));
    EXPECT_EQ(user.waits.size(), 1u);
    soloIlSuo();
}

TEST_F(Autenticazione, AHangEndsAtTheLimitAndACancelAtOnceBothCleanedUp)
{
    kit->scenario({{"mode", "hang"}});
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "1");
    QString dettaglio;
    EXPECT_EQ(prova("password1", &dettaglio), kAutenticazioneFallita);
    EXPECT_TRUE(dettaglio.contains("entro 1 secondi")) << dettaglio.toStdString();
    soloIlSuo();

    // The limit goes up to 60 seconds so that the second hang is ended by the cancel and not by
    // the timeout tested above.
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "TempoMassimoAttesa", "60");
    user.annullaDopoAverVisto = true;
    EXPECT_EQ(prova("password1", &dettaglio), kAutenticazioneFallita);
    EXPECT_TRUE(dettaglio.startsWith("Operazione annullata")) << dettaglio.toStdString();
    EXPECT_FALSE(user.visto.contains("PASSWORD1"));
    soloIlSuo();
    EXPECT_FALSE(user.osserva()) << "the toolkit's processes are gone";
}

TEST_F(Autenticazione, NothingRunsWithoutTheSharedFolderOrTheSample)
{
    QString dettaglio;
    cCommonPath.clear();
    EXPECT_EQ(prova("password1", &dettaglio), kAutenticazioneFallita);
    EXPECT_TRUE(dettaglio.startsWith("La cartella comune")) << dettaglio.toStdString();
    // The shared folder is put back so that the next failure can come from the sample alone. The
    // empty report at the end covers both attempts.
    cCommonPath = kit->comune();

    QFile::remove(cSystemPath + "/dcm.zip");
    EXPECT_EQ(prova("password1", &dettaglio), kAutenticazioneFallita);
    EXPECT_TRUE(dettaglio.startsWith("Manca il file di prova test.dcm")) << dettaglio.toStdString();
    EXPECT_TRUE(kit->righeReport().isEmpty()) << "the toolkit never ran";
    soloIlSuo();
}
