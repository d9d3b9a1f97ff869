#include "platform/httpclient.h"

#include <QEventLoop>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>

namespace qv
{

namespace
{

QString networkErrorText(QNetworkReply::NetworkError e, const QList<QSslError> &ssl, const QString &raw)
{
    switch (e) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("connessione rifiutata dal server");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("il server ha chiuso la connessione");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("server non trovato");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("tempo di attesa scaduto");
    case QNetworkReply::SslHandshakeFailedError: {
        QStringList why;
        for (const QSslError &s : ssl)
            why.append(s.errorString());
        QString t = QStringLiteral("il certificato del server non è valido o non è riconosciuto");
        if (!why.isEmpty())
            t += QStringLiteral(" (") + why.join(QStringLiteral("; ")) + QLatin1Char(')');
        return t;
    }
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("il server ha rinviato a un indirizzo non sicuro");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("troppi rinvii tra indirizzi");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return QStringLiteral("rete non disponibile");
    default:
        return QStringLiteral("errore di rete (%1)").arg(raw);
    }
}

// Errors Qt raises for an HTTP status it did read: the exchange itself completed.
bool statusError(QNetworkReply::NetworkError e)
{
    return e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownServerError;
}

// A header parameter value without the characters that would end it.
QByteArray quoted(QByteArray v)
{
    for (char &c : v)
        if (c == '"' || c == '\r' || c == '\n' || c == '\\')
            c = '_';
    return '"' + v + '"';
}

} // namespace

HttpClient::HttpClient(const QList<QSslCertificate> &extraAuthorities, QObject *parent)
    : QObject(parent), manager_(std::make_unique<QNetworkAccessManager>()), authorities_(extraAuthorities)
{
    manager_->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

HttpClient::~HttpClient()
{
    abort();
}

bool HttpClient::acceptable(const QUrl &url)
{
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty() && url.userInfo().isEmpty();
}

QByteArray HttpClient::formEncode(const QList<std::pair<QString, QString>> &fields)
{
    QByteArray out;
    for (const auto &[name, value] : fields) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}

QNetworkRequest HttpClient::request(const QUrl &url) const
{
    QNetworkRequest r(url);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(timeoutMs_);
    r.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Qualtavo"));
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Adding authorities switches off the system's on-demand loading: the system list is
    // then put in explicitly, so that real servers are still recognised.
    if (!authorities_.isEmpty())
        c.setCaCertificates(QSslConfiguration::systemCaCertificates() + authorities_);
    c.setPeerVerifyMode(QSslSocket::VerifyPeer);
    r.setSslConfiguration(c);
    return r;
}

HttpResponse HttpClient::run(QNetworkReply *reply, Sink sink, QIODevice *out, qint64 maxBody)
{
    HttpResponse r;
    reply_ = reply;
    abortRequested_ = false;
    bool tooLong = false;
    QString writeError;
    QList<QSslError> sslErrors;
    QEventLoop loop;

    auto take = [&] {
        if (sink == Sink::None || tooLong || !writeError.isEmpty() || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        if (sink == Sink::Memory) {
            if (r.body.size() + chunk.size() > maxBody) {
                tooLong = true;
                reply->abort();
                return;
            }
            r.body += chunk;
        } else if (out->write(chunk) != chunk.size()) {
            writeError = out->errorString();
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::readyRead, &loop, take);
    connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError> &e) { sslErrors = e; });
    connect(reply, &QNetworkReply::downloadProgress, &loop, [this](qint64 done, qint64 total) {
        if (downloadProgress && !abortRequested_)
            downloadProgress(done, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, &loop, [this](qint64 done, qint64 total) {
        if (uploadProgress && !abortRequested_ && total > 0)
            uploadProgress(done, total);
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    take();

    r.url = reply->url();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.status = status.isValid() ? status.toInt() : 0;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid())
        r.contentLength = length.toLongLong();
    const QNetworkReply::NetworkError e = reply->error();
    if (abortRequested_)
        r.aborted = true;
    else if (tooLong)
        r.error = QStringLiteral("risposta del server troppo lunga");
    else if (!writeError.isEmpty())
        r.error = QStringLiteral("impossibile scrivere il file (%1)").arg(writeError);
    else if (e != QNetworkReply::NoError && !(statusError(e) && r.status > 0))
        r.error = networkErrorText(e, sslErrors, reply->errorString());
    reply_ = nullptr;
    reply->deleteLater();
    return r;
}

namespace
{
HttpResponse refused(const QUrl &url)
{
    HttpResponse r;
    r.error = QStringLiteral("indirizzo non ammesso, sono accettati solo indirizzi https (%1)")
                  .arg(url.toDisplayString());
    return r;
}
} // namespace

HttpResponse HttpClient::get(const QUrl &url, qint64 maxBody)
{
    if (!acceptable(url))
        return refused(url);
    return run(manager_->get(request(url)), Sink::Memory, nullptr, maxBody);
}

HttpResponse HttpClient::getToFile(const QUrl &url, QIODevice &out)
{
    if (!acceptable(url))
        return refused(url);
    return run(manager_->get(request(url)), Sink::Device, &out, 0);
}

HttpResponse HttpClient::head(const QUrl &url)
{
    if (!acceptable(url))
        return refused(url);
    return run(manager_->head(request(url)), Sink::None, nullptr, 0);
}

HttpResponse HttpClient::postForm(const QUrl &url, const QList<std::pair<QString, QString>> &fields,
                                  qint64 maxBody)
{
    if (!acceptable(url))
        return refused(url);
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return run(manager_->post(req, formEncode(fields)), Sink::Memory, nullptr, maxBody);
}

HttpResponse HttpClient::postMultipart(const QUrl &url, const QList<HttpPart> &parts, qint64 maxBody)
{
    if (!acceptable(url))
        return refused(url);
    auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const HttpPart &p : parts) {
        QHttpPart part;
        QByteArray disposition = QByteArrayLiteral("form-data; name=") + quoted(p.name);
        if (!p.fileName.isEmpty())
            disposition += QByteArrayLiteral("; filename=") + quoted(p.fileName.toUtf8());
        part.setRawHeader("Content-Disposition", disposition);
        if (!p.contentType.isEmpty())
            part.setRawHeader("Content-Type", p.contentType);
        if (!p.transferEncoding.isEmpty())
            part.setRawHeader("Content-Transfer-Encoding", p.transferEncoding);
        if (!p.filePath.isEmpty()) {
            auto *file = new QFile(p.filePath, multi);
            if (!file->open(QIODevice::ReadOnly)) {
                HttpResponse r;
                r.error = QStringLiteral("impossibile leggere il file %1 (%2)")
                              .arg(p.filePath, file->errorString());
                delete multi;
                return r;
            }
            part.setBodyDevice(file);
        } else {
            part.setBody(p.data);
        }
        multi->append(part);
    }
    QNetworkReply *reply = manager_->post(request(url), multi);
    multi->setParent(reply);
    return run(reply, Sink::Memory, nullptr, maxBody);
}

void HttpClient::abort()
{
    if (reply_) {
        abortRequested_ = true;
        reply_->abort();
    }
}

} // namespace qv
