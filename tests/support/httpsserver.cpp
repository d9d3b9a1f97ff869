#include "httpsserver.h"

#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

namespace
{

QString fixture(const QString &name)
{
    return QStringLiteral(QV_SOURCE_DIR "/tests/fixtures/tls/") + name;
}

QByteArray readFixture(const QString &name)
{
    QFile f(fixture(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing TLS fixture %s", qPrintable(f.fileName()));
    return f.readAll();
}

QByteArray reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

struct HttpsServer::Connection {
    QPointer<QSslSocket> socket;
    QByteArray buffer;
    bool closing = false;
};

HttpsServer::HttpsServer(const QString &certificate) : server_(std::make_unique<QSslServer>())
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(QSslCertificate(readFixture(certificate + QStringLiteral(".pem")), QSsl::Pem));
    c.setPrivateKey(QSslKey(readFixture(certificate + QStringLiteral(".key")), QSsl::Rsa, QSsl::Pem));
    c.setPeerVerifyMode(QSslSocket::VerifyNone); // the server asks no client certificate
    server_->setSslConfiguration(c);
    connect(server_.get(), &QSslServer::pendingConnectionAvailable, this, &HttpsServer::accept);
    if (!server_->listen(QHostAddress::LocalHost, 0))
        qFatal("the test server cannot listen on 127.0.0.1");
}

HttpsServer::~HttpsServer()
{
    for (auto &c : connections_)
        if (c->socket)
            c->socket->abort();
}

quint16 HttpsServer::port() const
{
    return server_->serverPort();
}

QString HttpsServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

QUrl HttpsServer::url(const QString &pathAndQuery) const
{
    return QUrl(QStringLiteral("https://") + hostAndPort() + pathAndQuery);
}

QList<QSslCertificate> HttpsServer::authorities()
{
    return QSslCertificate::fromData(readFixture(QStringLiteral("ca.pem")), QSsl::Pem);
}

quint16 HttpsServer::closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 p = s.serverPort();
    s.close();
    return p;
}

void HttpsServer::accept()
{
    while (server_->hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(server_->nextPendingConnection());
        if (!socket)
            continue;
        connections_.push_back(std::make_unique<Connection>());
        Connection *c = connections_.back().get();
        c->socket = socket;
        connect(socket, &QSslSocket::readyRead, this, [this, c] { serve(*c); });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        serve(*c);
    }
}

void HttpsServer::serve(Connection &c)
{
    if (!c.socket || c.closing)
        return;
    c.buffer += c.socket->readAll();
    for (;;) {
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = c.buffer.left(end).split('\n');
        CapturedRequest req;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                req.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = req.headers.value("content-length", "0").toLongLong();
        if (c.buffer.size() < end + 4 + length)
            return;
        req.body = c.buffer.mid(end + 4, length);
        c.buffer.remove(0, end + 4 + length);
        requests.append(req);
        reply(c, req);
        if (c.closing)
            return;
    }
}

void HttpsServer::reply(Connection &c, const CapturedRequest &req)
{
    ScriptedReply r;
    if (handler)
        r = handler(req);
    else
        r.status = 404;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reason(r.status) + "\r\n";
    for (const auto &[name, value] : r.headers)
        head += name + ": " + value + "\r\n";
    if (r.withoutLength) {
        head += "Connection: close\r\n";
        c.closing = true;
    } else {
        head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    }
    head += "\r\n";
    QPointer<QSslSocket> socket = c.socket;
    socket->write(head);
    if (req.method == "HEAD") {
        if (r.withoutLength)
            socket->disconnectFromHost();
        return;
    }
    const int pieces = std::max(1, r.pieces);
    const QByteArray body = r.cutAfter >= 0 ? r.body.left(r.cutAfter) : r.body;
    const qsizetype size = (body.size() + pieces - 1) / pieces;
    const bool close = r.withoutLength || r.cutAfter >= 0;
    if (close)
        c.closing = true;
    if (r.pauseMs <= 0 || pieces == 1) {
        socket->write(body);
        if (close)
            socket->disconnectFromHost();
        return;
    }
    // Pieces sent from timers, so that the client sees the transfer progress.
    for (int i = 0; i < pieces; ++i) {
        const QByteArray piece = body.mid(i * size, size);
        QTimer::singleShot(r.pauseMs * i, this, [socket, piece, close, last = i == pieces - 1] {
            if (!socket)
                return;
            socket->write(piece);
            if (last && close)
                socket->disconnectFromHost();
        });
    }
}
