#include "platform/keyringbackend.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace qv
{

namespace
{

constexpr char kProbeKey[] = "qualtavo-verifica-portachiavi";

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Runs a job to its end (the keyring answers asynchronously). False when it did not answer in
// time: the job is then left to delete itself whenever the answer comes, since the keyring
// library still holds it.
template <typename Job> bool runJob(std::unique_ptr<Job> &job, int timeoutMs)
{
    QEventLoop loop;
    bool done = false;
    QObject::connect(job.get(), &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done) {
        QObject::disconnect(job.get(), nullptr, &loop, nullptr);
        job->setAutoDelete(true);
        job.release();
    }
    return done;
}

template <typename Job> std::unique_ptr<Job> makeJob(const QString &service, const QString &key)
{
    auto job = std::make_unique<Job>(service);
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QString reason(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {};
    case QKeychain::EntryNotFound:
        return QStringLiteral("la credenziale non è presente nel portachiavi");
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
        return QStringLiteral("accesso al portachiavi negato");
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        return QStringLiteral("nessun portachiavi del desktop disponibile");
    case QKeychain::CouldNotDeleteEntry:
        return QStringLiteral("impossibile eliminare la credenziale dal portachiavi");
    case QKeychain::OtherError:
        break;
    }
    return QStringLiteral("il portachiavi ha risposto con un errore (%1)").arg(job.errorString());
}

const QString kNoAnswer = QStringLiteral("il portachiavi del desktop non risponde");

} // namespace

KeyringCredentialBackend::KeyringCredentialBackend(QString service, int timeoutMs)
    : service_(std::move(service)), timeoutMs_(timeoutMs)
{
}

bool KeyringCredentialBackend::usable(QString *error)
{
    if (!usable_) {
        auto job = makeJob<QKeychain::ReadPasswordJob>(service_, QString::fromLatin1(kProbeKey));
        if (!runJob(job, timeoutMs_)) {
            usable_ = false;
            whyNot_ = kNoAnswer;
        } else {
            usable_ = job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
            whyNot_ = *usable_ ? QString() : reason(*job);
        }
    }
    return *usable_ || fail(error, QStringLiteral("Portachiavi del desktop non disponibile: ") + whyNot_);
}

bool KeyringCredentialBackend::read(const QString &id, QString *secret, QString *error)
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(service_, id);
    if (!runJob(job, timeoutMs_))
        return fail(error, QStringLiteral("Impossibile leggere la credenziale: ") + kNoAnswer);
    if (job->error() != QKeychain::NoError)
        return fail(error, QStringLiteral("Impossibile leggere la credenziale: ") + reason(*job));
    *secret = job->textData();
    return true;
}

bool KeyringCredentialBackend::write(const QString &id, const QString &secret, QString *error)
{
    auto job = makeJob<QKeychain::WritePasswordJob>(service_, id);
    job->setTextData(secret);
    if (!runJob(job, timeoutMs_))
        return fail(error, QStringLiteral("Impossibile memorizzare la credenziale: ") + kNoAnswer);
    if (job->error() != QKeychain::NoError)
        return fail(error, QStringLiteral("Impossibile memorizzare la credenziale: ") + reason(*job));
    return true;
}

bool KeyringCredentialBackend::remove(const QString &id, QString *error)
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(service_, id);
    if (!runJob(job, timeoutMs_))
        return fail(error, QStringLiteral("Impossibile eliminare la credenziale: ") + kNoAnswer);
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        return fail(error, QStringLiteral("Impossibile eliminare la credenziale: ") + reason(*job));
    return true;
}

} // namespace qv
