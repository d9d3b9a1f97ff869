#include "platform/oneshotpage.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace qv
{

namespace
{

constexpr int kMaxRequest = 8 * 1024;
constexpr int kRequestTimeoutMs = 5'000;

QByteArray randomPath()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    unsigned char bytes[24];
    randombytes_buf(bytes, sizeof bytes);
    return "/" + QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes)
                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

void reply(QTcpSocket *s, const QByteArray &status, const QByteArray &type, const QByteArray &body)
{
    QByteArray head = "HTTP/1.1 " + status + "\r\n";
    head += "Content-Type: " + type + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Cache-Control: no-store, no-cache, must-revalidate\r\nPragma: no-cache\r\nExpires: 0\r\n";
    head += "Referrer-Policy: no-referrer\r\nX-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    s->write(head);
    s->write(body);
    s->disconnectFromHost();
}

} // namespace

OneShotPageServer::OneShotPageServer(QByteArray page, QByteArray contentType, int idleMs, QObject *parent)
    : QObject(parent), page_(std::move(page)), contentType_(std::move(contentType)), idleMs_(idleMs)
{
}

OneShotPageServer::~OneShotPageServer()
{
    if (!page_.isEmpty())
        sodium_memzero(page_.data(), size_t(page_.size()));
}

bool OneShotPageServer::listening() const
{
    return server_ && server_->isListening();
}

bool OneShotPageServer::listen(QString *error)
{
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress::LocalHost, 0)) {
        if (error)
            *error =
                QStringLiteral("Impossibile preparare la pagina di accesso: %1").arg(server_->errorString());
        return false;
    }
    path_ = randomPath();
    url_ = QUrl(
        QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(QString::fromLatin1(path_)));
    connect(server_, &QTcpServer::newConnection, this, &OneShotPageServer::accept);
    QTimer::singleShot(idleMs_, this, [this] { close(false); });
    return true;
}

void OneShotPageServer::accept()
{
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket *s = server_->nextPendingConnection();
        // A socket outlives the listener: the answer is still being sent when the listener goes.
        s->setParent(nullptr);
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QTimer::singleShot(kRequestTimeoutMs, s, [s] { s->abort(); });
        connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
    }
}

void OneShotPageServer::answer(QTcpSocket *s)
{
    if (s->property("answered").toBool())
        return;
    QByteArray request = s->property("request").toByteArray() + s->readAll();
    if (request.size() > kMaxRequest) {
        s->abort();
        return;
    }
    if (!request.contains("\r\n\r\n")) {
        s->setProperty("request", request);
        return;
    }
    s->setProperty("answered", true);
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const bool ours = !closed_ && line.size() == 3 && line[0] == "GET" && line[1] == path_ && sameUser(s);
    if (!ours) {
        reply(s, "404 Not Found", "text/plain; charset=utf-8", "Pagina non disponibile.\n");
        return;
    }
    reply(s, "200 OK", contentType_, page_);
    close(true);
}

void OneShotPageServer::close(bool served)
{
    if (closed_)
        return;
    closed_ = true;
    served_ = served;
    if (server_)
        server_->close();
    if (!page_.isEmpty())
        sodium_memzero(page_.data(), size_t(page_.size()));
    page_.clear();
    Q_EMIT finished(served);
}

// The kernel's table of TCP sockets names the owner of the peer's end: on loopback it is the
// socket whose local port is the peer's and whose remote port is ours.
bool OneShotPageServer::sameUser(const QTcpSocket *s) const
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const quint16 peer = s->peerPort();
    const quint16 ours = s->localPort();
    table.readLine(); // header
    while (!table.atEnd()) {
        const QList<QByteArray> f = table.readLine().simplified().split(' ');
        if (f.size() < 8)
            continue;
        const QList<QByteArray> local = f[1].split(':'), remote = f[2].split(':');
        if (local.size() != 2 || remote.size() != 2)
            continue;
        bool ok1 = false, ok2 = false;
        if (local[1].toUShort(&ok1, 16) == peer && remote[1].toUShort(&ok2, 16) == ours && ok1 && ok2) {
            bool ok = false;
            const uint uid = f[7].toUInt(&ok);
            return ok && uid == ::getuid();
        }
    }
    return false;
}

} // namespace qv
