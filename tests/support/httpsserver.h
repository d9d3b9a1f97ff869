#pragma once
// A small HTTPS server on 127.0.0.1 for tests: a QSslServer with the test-only certificate of
// tests/fixtures/tls (made by genera.sh there), answering HTTP/1.1 requests from a handler and
// capturing every request. It runs on the test's thread: the client's local event loop serves
// it while a request waits.
//
//     HttpsServer server;
//     server.handler = [](const CapturedRequest &r) { return ScriptedReply{200, "ciao"}; };
//     HttpClient client(HttpsServer::authorities());
//     client.get(server.url("/x"));
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSslCertificate>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QSslServer;
class QSslSocket;

struct CapturedRequest {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray path() const
    {
        return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    }
    QByteArray query() const
    {
        return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1);
    }
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
    bool withoutLength = false; // no Content-Length: the body ends when the connection closes
    int pieces = 1;             // the body sent in this many pieces ...
    int pauseMs = 0;            // ... with this pause between them
    qsizetype cutAfter = -1;    // the connection drops after this many bytes of the body
};

class HttpsServer : public QObject
{
    Q_OBJECT
public:
    // certificate: "server" (signed by the test CA) or "altroserver" (signed by another CA).
    explicit HttpsServer(const QString &certificate = QStringLiteral("server"));
    ~HttpsServer() override;

    quint16 port() const;
    QString hostAndPort() const; // "127.0.0.1:port", as the installation setting holds a host
    QUrl url(const QString &pathAndQuery) const;

    std::function<ScriptedReply(const CapturedRequest &)> handler;
    QList<CapturedRequest> requests;

    // The test CA, to be trusted by the client under test.
    static QList<QSslCertificate> authorities();
    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

private:
    struct Connection;
    void accept();
    void serve(Connection &c);
    void reply(Connection &c, const CapturedRequest &req);

    std::unique_ptr<QSslServer> server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};
