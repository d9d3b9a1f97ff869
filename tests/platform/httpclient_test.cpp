#include "platform/httpclient.h"

#include "httpsserver.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

ScriptedReply testo(int status, const QByteArray &body)
{
    ScriptedReply r;
    r.status = status;
    r.body = body;
    return r;
}

} // namespace

TEST(HttpClient, AnswersOnlyOverVerifiedHttps)
{
    HttpsServer server;
    server.handler = [](const CapturedRequest &) { return testo(200, "ciao"); };
    HttpsServer estraneo(QStringLiteral("altroserver"));
    estraneo.handler = server.handler;

    HttpClient client(HttpsServer::authorities());
    HttpResponse r = client.get(server.url("/a?x=1"));
    EXPECT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.body, "ciao");
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target, "/a?x=1");

    // A certificate of another authority is refused, whatever the server sends.
    r = client.get(estraneo.url("/a"));
    EXPECT_FALSE(r.completed());
    EXPECT_TRUE(r.error.startsWith("il certificato del server non è valido")) << r.error.toStdString();
    EXPECT_TRUE(estraneo.requests.isEmpty());

    // Without the test authority even our own server is a stranger.
    HttpClient diffidente;
    r = diffidente.get(server.url("/a"));
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(server.requests.size(), 1);

    // Plain http and addresses with credentials are never asked.
    for (const char *u :
         {"http://127.0.0.1:1/x", "ftp://127.0.0.1/x", "https:///x", "https://u:p@127.0.0.1/x"}) {
        r = client.get(QUrl(QString::fromLatin1(u)));
        EXPECT_FALSE(r.completed()) << u;
        EXPECT_TRUE(r.error.startsWith("indirizzo non ammesso")) << u;
    }
}

TEST(HttpClient, StatusRedirectsAndFailures)
{
    HttpsServer server;
    server.handler = [&](const CapturedRequest &req) {
        ScriptedReply r;
        if (req.path() == "/errore")
            return testo(500, "guasto");
        if (req.path() == "/sicuro") {
            r.status = 302;
            r.headers.append({"Location", server.url("/arrivo").toEncoded()});
        } else if (req.path() == "/insicuro") {
            r.status = 302;
            r.headers.append(
                {"Location", "http://127.0.0.1:" + QByteArray::number(server.port()) + "/arrivo"});
        } else if (req.path() == "/arrivo") {
            r.body = "arrivato";
        } else if (req.path() == "/lungo") {
            r.body = QByteArray(5000, 'x');
        }
        return r;
    };
    HttpClient client(HttpsServer::authorities());

    HttpResponse r = client.get(server.url("/errore"));
    EXPECT_TRUE(r.completed());
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.status, 500);

    r = client.get(server.url("/sicuro"));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.body, "arrivato");
    EXPECT_EQ(r.url.path(), "/arrivo");

    server.requests.clear();
    r = client.get(server.url("/insicuro"));
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.error, "il server ha rinviato a un indirizzo non sicuro");
    EXPECT_EQ(server.requests.size(), 1) << "the http address is never asked";

    r = client.get(server.url("/lungo"), 4096);
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.error, "risposta del server troppo lunga");

    r = client.get(QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(HttpsServer::closedPort())));
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.error, "connessione rifiutata dal server");
}

TEST(HttpClient, StalledTransferTimesOut)
{
    HttpsServer server;
    server.handler = [](const CapturedRequest &) {
        ScriptedReply r;
        r.body = QByteArray(1000, 'x');
        r.pieces = 2;
        r.pauseMs = 3000;
        return r;
    };
    HttpClient client(HttpsServer::authorities());
    client.setTransferTimeout(300);
    const HttpResponse r = client.get(server.url("/lento"));
    EXPECT_FALSE(r.completed());
    EXPECT_FALSE(r.aborted);
    EXPECT_EQ(r.error, "tempo di attesa scaduto");
}

TEST(HttpClient, FormAndMultipartBodies)
{
    HttpsServer server;
    server.handler = [](const CapturedRequest &) { return testo(200, "123"); };
    HttpClient client(HttpsServer::authorities());

    HttpResponse r = client.postForm(server.url("/login?mode=login"),
                                     {{"email", "mario.rossi@example.it"}, {"password", "a&b+c =%"}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(server.requests.size(), 1);
    const CapturedRequest &form = server.requests[0];
    EXPECT_EQ(form.method, "POST");
    EXPECT_EQ(form.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(form.body, "email=mario.rossi%40example.it&password=a%26b%2Bc%20%3D%25");
    // Read back as a form reader would, the password is what was typed.
    QUrlQuery q(QString::fromLatin1(form.body));
    EXPECT_EQ(q.queryItemValue("password", QUrl::FullyDecoded), "a&b+c =%");

    QTemporaryDir dir;
    QFile f(dir.filePath("allegati.zip"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK\x05\x06 contenuto");
    f.close();
    QList<std::pair<qint64, qint64>> inviati;
    client.uploadProgress = [&](qint64 a, qint64 b) { inviati.append({a, b}); };
    r = client.postMultipart(server.url("/t"),
                             {{"uno", "1", {}, {}, {}, {}},
                              {"due", "città", {}, {}, "text/plain; charset=utf-8", "8bit"},
                              {"file", {}, f.fileName(), "allegati.zip", "application/octet-stream", {}}});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const CapturedRequest &multi = server.requests[1];
    const QByteArray type = multi.headers.value("content-type");
    ASSERT_TRUE(type.startsWith("multipart/form-data; boundary=")) << type.toStdString();
    const QByteArray boundary = type.mid(type.indexOf('=') + 1).replace("\"", "");
    const QList<QByteArray> parts = multi.body.split('\n');
    const QByteArray body = multi.body;
    const qsizetype uno =
        body.indexOf("Content-Disposition: form-data; name=\"uno\"\r\n\r\n1\r\n--" + boundary);
    const qsizetype due = body.indexOf("Content-Disposition: form-data; name=\"due\"\r\n"
                                       "Content-Type: text/plain; charset=utf-8\r\n"
                                       "Content-Transfer-Encoding: 8bit\r\n\r\ncittà\r\n");
    const qsizetype file =
        body.indexOf("Content-Disposition: form-data; name=\"file\"; filename=\"allegati.zip\"\r\n"
                     "Content-Type: application/octet-stream\r\n\r\nPK\x05\x06 contenuto\r\n--" +
                     boundary + "--");
    EXPECT_GE(uno, 0);
    EXPECT_GT(due, uno);
    EXPECT_GT(file, due) << body.toStdString();
    ASSERT_FALSE(inviati.isEmpty());
    EXPECT_EQ(inviati.last().first, inviati.last().second);
}

TEST(HttpClient, DownloadToFileWithProgressHeadAndAbort)
{
    const QByteArray pacchetto(200000, 'p');
    HttpsServer server;
    server.handler = [&](const CapturedRequest &req) {
        ScriptedReply r;
        r.body = pacchetto;
        r.pieces = 10;
        r.pauseMs = 20;
        r.withoutLength = req.path() == "/senzalunghezza";
        return r;
    };
    HttpClient client(HttpsServer::authorities());

    HttpResponse h = client.head(server.url("/pacchetto"));
    EXPECT_TRUE(h.ok());
    EXPECT_EQ(h.contentLength, pacchetto.size());
    EXPECT_TRUE(h.body.isEmpty());

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QList<std::pair<qint64, qint64>> visti;
    client.downloadProgress = [&](qint64 a, qint64 b) { visti.append({a, b}); };
    HttpResponse r = client.getToFile(server.url("/pacchetto"), out);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(out.data(), pacchetto);
    ASSERT_GE(visti.size(), 2);
    EXPECT_EQ(visti.last(), std::make_pair(qint64(pacchetto.size()), qint64(pacchetto.size())));

    visti.clear();
    QBuffer senza;
    senza.open(QIODevice::WriteOnly);
    r = client.getToFile(server.url("/senzalunghezza"), senza);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(senza.data(), pacchetto);
    ASSERT_FALSE(visti.isEmpty());
    EXPECT_EQ(visti.first().second, -1) << "an unknown length is told as -1";

    // Stopped from its own progress: the call returns at once, aborted, without an error text.
    QBuffer parziale;
    parziale.open(QIODevice::WriteOnly);
    client.downloadProgress = [&](qint64 a, qint64) {
        if (a > 0)
            client.abort();
    };
    r = client.getToFile(server.url("/pacchetto"), parziale);
    EXPECT_TRUE(r.aborted);
    EXPECT_FALSE(r.completed());
    EXPECT_LT(parziale.data().size(), pacchetto.size());
    EXPECT_FALSE(client.running());

    // A device that refuses to write (a full disk) ends the transfer with its error.
    QBuffer chiuso;
    chiuso.open(QIODevice::ReadOnly);
    client.downloadProgress = nullptr;
    r = client.getToFile(server.url("/pacchetto"), chiuso);
    EXPECT_FALSE(r.completed());
    EXPECT_TRUE(r.error.startsWith("impossibile scrivere il file")) << r.error.toStdString();
}
