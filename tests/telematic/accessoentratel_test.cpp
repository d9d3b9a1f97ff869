#include "platform/oneshotpage.h"
#include "platform/settings.h"
#include "scripteduserinteraction.h"
#include "telematic/accessoentratel.h"
#include "telematic/toolkitlayout.h"
#include "tempsettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace qv;

namespace
{

// A plain HTTP GET over a real socket; empty when nothing answers.
QByteArray get(const QUrl &url, const QByteArray &path = {})
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", quint16(url.port()));
    if (!s.waitForConnected(2000))
        return {};
    s.write("GET " + (path.isEmpty() ? url.path().toLatin1() : path) +
            " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray risposta;
    QElapsedTimer t;
    t.start();
    while (s.state() == QAbstractSocket::ConnectedState && t.elapsed() < 3000) {
        s.waitForReadyRead(100);
        risposta += s.readAll();
        QCoreApplication::processEvents();
    }
    return risposta + s.readAll();
}

} // namespace

TEST(AccessoEntratel, PageEscapesEveryValueAndPostsToTheLoginForm)
{
    const QByteArray p = PaginaAccessoEntratel("https://agenzia.example/TelentWebLogin/j_security_check",
                                               "UTENTE\"1", "pw&<>'\"", "p\"i<n");
    const QString pagina = QString::fromUtf8(p);
    EXPECT_TRUE(pagina.contains("action=\"https://agenzia.example/TelentWebLogin/j_security_check\""));
    EXPECT_TRUE(pagina.contains("name=\"logonForm\""));
    EXPECT_TRUE(pagina.contains("name=\"j_username\" maxlength=\"16\" value=\"UTENTE&quot;1\""));
    EXPECT_TRUE(pagina.contains("name=\"j_password\" value=\"pw&amp;&lt;&gt;&#39;&quot;\""));
    EXPECT_TRUE(pagina.contains("name=\"codicepin\" value=\"p&quot;i&lt;n\""));
    EXPECT_TRUE(pagina.contains("<body onload=\"document.forms['logonForm'].submit()\">"));
    for (const char *t : {"Nome utente:", "Password:", "Codice pin:",
                          "Inserisci le credenziali Fisconline - Entratel", "value=\"OK\""})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t;
}

TEST(AccessoEntratel, ARealGetGetsThePageOnceAndASecondNothing)
{
    TempSettings s;
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "IndirizzoAccessoEntratel",
                       "https://agenzia.example");
    ScriptedUserInteraction user;
    ASSERT_TRUE(ApriAccessoEntratel("UTENTE1", "pw<&>", "PIN\"9"));
    ASSERT_EQ(user.opened.size(), 1u);
    const QUrl url = user.opened[0];
    EXPECT_EQ(url.scheme(), "http");
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_GE(url.path().size(), 20) << "a random one-time path";

    const QByteArray sbagliata = get(url, "/altro");
    EXPECT_TRUE(sbagliata.startsWith("HTTP/1.1 404")) << "another path gets nothing and uses nothing up";

    const QByteArray prima = get(url);
    ASSERT_TRUE(prima.startsWith("HTTP/1.1 200 OK")) << "[" << prima.toStdString() << "]";
    EXPECT_TRUE(prima.contains("Cache-Control: no-store"));
    EXPECT_TRUE(prima.contains("value=\"pw&lt;&amp;&gt;\""));
    EXPECT_TRUE(prima.contains("value=\"PIN&quot;9\""));
    EXPECT_TRUE(prima.contains("action=\"https://agenzia.example/TelentWebLogin/j_security_check\""));
    QCoreApplication::processEvents();
    EXPECT_TRUE(get(url).isEmpty()) << "the listener is closed";
}

TEST(AccessoEntratel, TheListenerClosesWhenNobodyAsks)
{
    OneShotPageServer server("pagina", "text/plain", 200);
    QString errore;
    ASSERT_TRUE(server.listen(&errore));
    QSignalSpy fine(&server, &OneShotPageServer::finished);
    ASSERT_TRUE(fine.wait(3000));
    EXPECT_FALSE(fine.at(0).at(0).toBool());
    EXPECT_FALSE(server.listening());
    EXPECT_TRUE(get(server.url()).isEmpty());
}

TEST(AccessoEntratel, AnAddressSettingThatIsNotHttpsOpensNothing)
{
    TempSettings s;
    Settings::setValue(SettingsScope::User, kChiaveTelematica, "IndirizzoAccessoEntratel",
                       "http://agenzia.example");
    ScriptedUserInteraction user;
    EXPECT_FALSE(ApriAccessoEntratel("U", "P", "PIN"));
    EXPECT_TRUE(user.opened.empty());
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("IndirizzoAccessoEntratel"));
}

// The loopback port is open to every user of the machine: another user's request gets nothing
// and leaves the page for ours. Needs to start a process as another user, so only as root.
TEST(AccessoEntratel, AnotherUsersRequestGetsNothing)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    const QString curl = QStandardPaths::findExecutable("curl");
    if (::getuid() != 0 || setpriv.isEmpty() || curl.isEmpty())
        GTEST_SKIP() << "serve root con setpriv e curl per fare una richiesta come altro utente";
    OneShotPageServer server("pagina riservata", "text/plain", 10'000);
    QString errore;
    ASSERT_TRUE(server.listen(&errore));
    QProcess altro;
    altro.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", curl, "-s", "-i",
                          server.url().toString()});
    QSignalSpy fine(&altro, &QProcess::finished);
    ASSERT_TRUE(fine.wait(10'000));
    const QByteArray risposta = altro.readAllStandardOutput();
    EXPECT_TRUE(risposta.startsWith("HTTP/1.1 404")) << risposta.toStdString();
    EXPECT_FALSE(risposta.contains("pagina riservata"));
    EXPECT_TRUE(get(server.url()).contains("pagina riservata"));
}
