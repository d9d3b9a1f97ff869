#include "platform/credentialvault.h"

#include "platform/keyringbackend.h"
#include "platform/passphrasevault.h"
#include "scripteduserinteraction.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;

namespace
{

// Cheapest derivation the file accepts: the tests are about the file, not the cost.
const PassphraseCost kEconomico{1, 8192};

int modo(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray contenuto(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

std::unique_ptr<CredentialVault> vaultDi(std::unique_ptr<CredentialBackend> a,
                                         std::unique_ptr<CredentialBackend> b = {})
{
    std::vector<std::unique_ptr<CredentialBackend>> v;
    v.push_back(std::move(a));
    if (b)
        v.push_back(std::move(b));
    return std::make_unique<CredentialVault>(std::move(v));
}

} // namespace

TEST(CredentialVault, ReferencesAreASchemeAndTwentyTwoRandomCharacters)
{
    const struct {
        const char *valore;
        bool riferimento;
    } casi[] = {
        {"kr:abcdefghijklmnopqrstuv", true},
        {"pv:ABCDEFGHIJ0123456789-_", true},
        {"kr:abcdefghijklmnopqrstu", false},
        {"kr:abcdefghijklmnopqrstuvw", false},
        {"xx:abcdefghijklmnopqrstuv", false},
        {"kr:abcdefghijklmnopqrst+/", false},
        {"", false},
        {"PASSWORD1", false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CredentialVault::isReference(QString::fromLatin1(c.valore)), c.riferimento) << c.valore;
    const QString a = CredentialVault::newId(), b = CredentialVault::newId();
    EXPECT_EQ(a.size(), 22);
    EXPECT_NE(a, b);
    EXPECT_TRUE(CredentialVault::isReference("kr:" + a));
    EXPECT_LE(("kr:" + a).size(), 30) << "fits the 30-character fields of the table";
}

TEST(CredentialVault, ProtectRevealReplaceForgetInMemory)
{
    auto *memoria = new MemoryCredentialBackend;
    auto vault = vaultDi(std::unique_ptr<CredentialBackend>(memoria));
    QString errore;
    const QString rif = vault->protect("pàss€\"<&", &errore);
    ASSERT_TRUE(CredentialVault::isReference(rif)) << errore.toStdString();
    EXPECT_TRUE(rif.startsWith("kr:"));
    QString letto;
    ASSERT_TRUE(vault->reveal(rif, &letto, &errore));
    EXPECT_EQ(letto, "pàss€\"<&");

    EXPECT_EQ(vault->protect("nuova", &errore, rif), rif) << "a new value keeps its reference";
    ASSERT_TRUE(vault->reveal(rif, &letto, &errore));
    EXPECT_EQ(letto, "nuova");
    EXPECT_EQ(memoria->entries.size(), 1u);

    ASSERT_TRUE(vault->forget(rif, &errore));
    EXPECT_TRUE(memoria->entries.empty());
    EXPECT_FALSE(vault->reveal(rif, &letto, &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(vault->reveal("PASSWORD1", &letto, &errore)) << "a plain value is no reference";
}

TEST(CredentialVault, AKeyringThatDoesNotAnswerPassesToTheNextAndNoneStoresNothing)
{
    auto *keyring = new MemoryCredentialBackend("kr");
    auto *file = new MemoryCredentialBackend("pv");
    keyring->available = false;
    auto vault =
        vaultDi(std::unique_ptr<CredentialBackend>(keyring), std::unique_ptr<CredentialBackend>(file));
    QString errore;
    const QString rif = vault->protect("segreto", &errore);
    EXPECT_TRUE(rif.startsWith("pv:")) << rif.toStdString();
    EXPECT_TRUE(keyring->entries.empty());

    file->available = false;
    errore.clear();
    EXPECT_TRUE(vault->protect("altro", &errore).isEmpty());
    EXPECT_TRUE(errore.startsWith("Nessun archivio protetto")) << errore.toStdString();
    EXPECT_EQ(file->entries.size(), 1u) << "nothing stored anywhere";
}

class PassphraseVault : public ::testing::Test
{
protected:
    QString percorso() const { return dir.path() + "/credenziali/archivio.qvc"; }
    QTemporaryDir dir;
    ScriptedUserInteraction user;
};

TEST_F(PassphraseVault, NewFileIsPrivateSealedAndOpensAgainWithThePassphrase)
{
    const QString segreto = "Entratel-Pàss-2024€";
    {
        PassphraseFileBackend b(percorso(), kEconomico);
        // too short, then two that differ, then the same twice
        user.textAnswers = {QString("corta"), QString("passphrase lunga"), QString("passphrase lungA"),
                            QString("passphrase lunga"), QString("passphrase lunga")};
        QString errore;
        ASSERT_TRUE(b.write("id1", segreto, &errore)) << errore.toStdString();
        ASSERT_EQ(user.textQuestions.size(), 5u);
        for (const auto &q : user.textQuestions)
            EXPECT_TRUE(q.masked);
        EXPECT_EQ(user.texts(), (QStringList{"La passphrase deve avere almeno 8 caratteri.",
                                             "Le due passphrase non coincidono."}));
        ASSERT_TRUE(b.write("id2", "PIN12345", &errore));
        EXPECT_EQ(user.textQuestions.size(), 5u) << "asked once per session";
    }
    EXPECT_EQ(modo(percorso()), 0600);
    EXPECT_EQ(modo(QFileInfo(percorso()).absolutePath()), 0700);
    const QByteArray bytes = contenuto(percorso());
    for (const QByteArray &forma :
         {segreto.toUtf8(), QByteArray(reinterpret_cast<const char *>(segreto.utf16()), segreto.size() * 2),
          QByteArray("PIN12345"), QByteArray("id1")})
        EXPECT_FALSE(bytes.contains(forma)) << forma.toStdString();

    PassphraseFileBackend riaperto(percorso(), kEconomico);
    user.textAnswers = {QString("passphrase lunga")};
    QString letto, errore;
    ASSERT_TRUE(riaperto.read("id1", &letto, &errore)) << errore.toStdString();
    EXPECT_EQ(letto, segreto);
    ASSERT_TRUE(riaperto.remove("id1", &errore));
    EXPECT_FALSE(riaperto.read("id1", &letto, &errore));
    ASSERT_TRUE(riaperto.read("id2", &letto, &errore));
    EXPECT_EQ(letto, "PIN12345");
}

TEST_F(PassphraseVault, WrongPassphraseOrAnyChangedByteOpensNothingAndOverwritesNothing)
{
    {
        PassphraseFileBackend b(percorso(), kEconomico);
        user.textAnswers = {QString("passphrase giusta"), QString("passphrase giusta")};
        QString errore;
        ASSERT_TRUE(b.write("id", "segreto", &errore));
    }
    const QByteArray originale = contenuto(percorso());
    {
        PassphraseFileBackend b(percorso(), kEconomico);
        user.messages.clear();
        user.textAnswers = {QString("sbagliata 1"), QString("sbagliata 2"), QString("sbagliata 3")};
        QString letto, errore;
        EXPECT_FALSE(b.read("id", &letto, &errore));
        EXPECT_EQ(user.messages.size(), 3u);
        EXPECT_TRUE(errore.startsWith("Passphrase errata")) << errore.toStdString();
        user.textAnswers = {std::nullopt};
        EXPECT_FALSE(b.write("id", "altro", &errore)) << "cancelled";
        EXPECT_TRUE(letto.isEmpty());
    }
    EXPECT_EQ(contenuto(percorso()), originale);

    // One byte changed in the header, the salt, the nonce, the sealed text and its tag.
    for (qsizetype pos : {qsizetype(2), qsizetype(30), qsizetype(50), qsizetype(originale.size() - 20),
                          qsizetype(originale.size() - 1)}) {
        QByteArray alterato = originale;
        alterato[pos] = char(alterato[pos] ^ 0x01);
        QFile f(percorso());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(alterato);
        f.close();
        PassphraseFileBackend b(percorso(), kEconomico);
        user.textAnswers = {QString("passphrase giusta"), std::nullopt};
        QString letto, errore;
        EXPECT_FALSE(b.read("id", &letto, &errore)) << "byte " << pos;
        EXPECT_FALSE(b.write("id", "altro", &errore)) << "byte " << pos;
        EXPECT_EQ(contenuto(percorso()), alterato) << "a file that does not open is never overwritten";
    }
}

// The keyring through QtKeychain against a real Secret Service: gnome-keyring-daemon on a
// session bus of its own (dbus-run-session), in a throw-away home, so that the user's keyring
// is never touched. The test runs itself again inside that session.
TEST(KeyringBackend, RoundTripOnAPrivateGnomeKeyring)
{
    if (qEnvironmentVariableIsSet("QV_DENTRO_PORTACHIAVI")) {
        KeyringCredentialBackend b(QStringLiteral("Qualtavo prova"), 20'000);
        QString errore;
        if (!b.usable(&errore))
            GTEST_SKIP() << "nessun Secret Service raggiungibile: " << errore.toStdString();
        const QString id = CredentialVault::newId();
        ASSERT_TRUE(b.write(id, "Pàss \"1\"", &errore)) << errore.toStdString();
        QString letto;
        ASSERT_TRUE(b.read(id, &letto, &errore)) << errore.toStdString();
        EXPECT_EQ(letto, "Pàss \"1\"");
        ASSERT_TRUE(b.write(id, "seconda", &errore));
        ASSERT_TRUE(b.read(id, &letto, &errore));
        EXPECT_EQ(letto, "seconda");
        ASSERT_TRUE(b.remove(id, &errore)) << errore.toStdString();
        EXPECT_FALSE(b.read(id, &letto, &errore));
        EXPECT_TRUE(b.remove(id, &errore)) << "removing what is gone is no error";
        return;
    }
    const QString sessione = QStandardPaths::findExecutable("dbus-run-session");
    const QString demone = QStandardPaths::findExecutable("gnome-keyring-daemon");
    if (sessione.isEmpty() || demone.isEmpty())
        GTEST_SKIP() << "dbus-run-session o gnome-keyring-daemon non installati: portachiavi non provato";
    QTemporaryDir casa;
    QDir().mkpath(casa.path() + "/run");
    QFile::setPermissions(casa.path() + "/run",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", casa.path());
    env.insert("XDG_DATA_HOME", casa.path() + "/share");
    env.insert("XDG_CONFIG_HOME", casa.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", casa.path() + "/run");
    env.insert("QV_DENTRO_PORTACHIAVI", "1");
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(sessione, {"--", "sh", "-c",
                       "printf 'prova' | \"$1\" --unlock --components=secrets >/dev/null 2>&1; "
                       "exec \"$2\" --gtest_filter=KeyringBackend.RoundTripOnAPrivateGnomeKeyring",
                       "sh", demone, QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(p.waitForFinished(60'000));
    const QString uscita = QString::fromLocal8Bit(p.readAll());
    if (uscita.contains("[  SKIPPED ]"))
        GTEST_SKIP() << "nessun Secret Service nella sessione privata:\n" << uscita.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << uscita.toStdString();
    EXPECT_TRUE(uscita.contains("[  PASSED  ] 1 test")) << uscita.toStdString();
}
