#pragma once
// HTTPS requests to the maker's web services, run synchronously on the user-interface thread:
// each call spins a local event loop until its reply is over, so windows stay alive and a
// cancel button can stop the transfer (abort). Only https addresses are accepted; the
// server's certificate is checked against the system's authorities plus the ones given to
// the constructor (tests), redirects are followed only towards addresses as safe as the
// first, and nothing here turns verification off.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace qv
{

struct HttpResponse {
    int status = 0;            // the HTTP status, 0 when no reply came
    QByteArray body;           // the body, for requests answered in memory
    qint64 contentLength = -1; // from the reply's headers; -1 when the server does not say
    QString error;             // Italian text of a failed transfer; empty when the exchange completed
    bool aborted = false;      // stopped by abort()
    QUrl url;                  // the address that answered, after redirects

    bool completed() const { return error.isEmpty() && !aborted; }
    bool ok() const { return completed() && status == 200; }
};

// One field of a multipart form, in the order given.
struct HttpPart {
    QByteArray name;
    QByteArray data;             // the content, unless filePath names a file to send
    QString filePath;            // a file streamed as the content
    QString fileName;            // the file name the field declares (filename="...")
    QByteArray contentType;      // e.g. "text/plain; charset=utf-8", "application/octet-stream"
    QByteArray transferEncoding; // Content-Transfer-Encoding, e.g. "8bit"; empty: none
};

class HttpClient : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultTimeoutMs = 30000;
    static constexpr qint64 kDefaultMaxBody = qint64(1) << 20;

    explicit HttpClient(const QList<QSslCertificate> &extraAuthorities = {}, QObject *parent = nullptr);
    ~HttpClient() override;

    // A transfer that moves no data for this long fails.
    void setTransferTimeout(int milliseconds) { timeoutMs_ = milliseconds; }
    int transferTimeout() const { return timeoutMs_; }

    // Progress of the running transfer: bytes done and the total (-1 when unknown).
    std::function<void(qint64 done, qint64 total)> downloadProgress;
    std::function<void(qint64 done, qint64 total)> uploadProgress;

    // GET with the body in memory; a body longer than maxBody fails the transfer.
    HttpResponse get(const QUrl &url, qint64 maxBody = kDefaultMaxBody);
    // GET with the body written to an open device as it arrives; a write that fails (a full
    // disk) stops the transfer with its error.
    HttpResponse getToFile(const QUrl &url, QIODevice &out);
    HttpResponse head(const QUrl &url);
    // POST of an application/x-www-form-urlencoded body.
    HttpResponse postForm(const QUrl &url, const QList<std::pair<QString, QString>> &fields,
                          qint64 maxBody = kDefaultMaxBody);
    // POST of a multipart/form-data body.
    HttpResponse postMultipart(const QUrl &url, const QList<HttpPart> &parts,
                               qint64 maxBody = kDefaultMaxBody);

    // Stops the running transfer (from a progress callback or an event handled meanwhile);
    // its call returns with aborted set.
    void abort();
    bool running() const { return reply_ != nullptr; }

    // The form body: every byte outside A-Z a-z 0-9 - . _ ~ percent-encoded, so that "&", "="
    // and "+" in a value arrive as typed.
    static QByteArray formEncode(const QList<std::pair<QString, QString>> &fields);
    // The address is one this client may ask: https with a host.
    static bool acceptable(const QUrl &url);

private:
    enum class Sink { Memory, Device, None };
    QNetworkRequest request(const QUrl &url) const;
    HttpResponse run(QNetworkReply *reply, Sink sink, QIODevice *out, qint64 maxBody);

    std::unique_ptr<QNetworkAccessManager> manager_;
    QList<QSslCertificate> authorities_;
    int timeoutMs_ = kDefaultTimeoutMs;
    QNetworkReply *reply_ = nullptr;
    bool abortRequested_ = false;
};

} // namespace qv
