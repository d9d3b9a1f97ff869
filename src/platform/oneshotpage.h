#pragma once
// Hands one page to the user's browser without writing it to disk: a listener on the loopback
// address (127.0.0.1) on a free port, a random one-time path, one answer (not to be cached),
// then the listener closes; it also closes when nobody asks within the idle time. Only a
// connection made by a process of the same user gets the page: the loopback port is open to
// every user of the machine.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace qv
{

class OneShotPageServer : public QObject
{
    Q_OBJECT
public:
    OneShotPageServer(QByteArray page, QByteArray contentType, int idleMs = 30'000,
                      QObject *parent = nullptr);
    ~OneShotPageServer() override;

    // Starts listening; false with an Italian message when no port could be opened.
    bool listen(QString *error);
    QUrl url() const { return url_; }
    bool served() const { return served_; }
    bool listening() const;

Q_SIGNALS:
    // The page was served, or the idle time passed: the listener is closed.
    void finished(bool served);

private:
    void accept();
    void answer(QTcpSocket *socket);
    void close(bool served);
    bool sameUser(const QTcpSocket *socket) const;

    QByteArray page_;
    QByteArray contentType_;
    int idleMs_;
    QByteArray path_;
    QUrl url_;
    QTcpServer *server_ = nullptr;
    bool served_ = false;
    bool closed_ = false;
};

} // namespace qv
