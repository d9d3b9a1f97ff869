#include "platform/credentialvault.h"

#include <QRegularExpression>

#include <sodium.h>
#include <stdexcept>

namespace qv
{

namespace
{

CredentialVault *installed = nullptr;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString schemeOf(const QString &reference)
{
    return reference.section(QLatin1Char(':'), 0, 0);
}

QString idOf(const QString &reference)
{
    return reference.mid(3);
}

} // namespace

bool MemoryCredentialBackend::usable(QString *error)
{
    return available || fail(error, QStringLiteral("L'archivio delle credenziali non è disponibile"));
}

bool MemoryCredentialBackend::read(const QString &id, QString *secret, QString *error)
{
    if (!usable(error))
        return false;
    auto it = entries.find(id);
    if (it == entries.end())
        return fail(error, QStringLiteral("Credenziale non trovata nell'archivio protetto"));
    *secret = it->second;
    return true;
}

bool MemoryCredentialBackend::write(const QString &id, const QString &secret, QString *error)
{
    if (!usable(error))
        return false;
    entries[id] = secret;
    return true;
}

bool MemoryCredentialBackend::remove(const QString &id, QString *error)
{
    if (!usable(error))
        return false;
    entries.erase(id);
    return true;
}

CredentialVault::CredentialVault(std::vector<std::unique_ptr<CredentialBackend>> backends)
    : backends_(std::move(backends))
{
}

CredentialVault::~CredentialVault()
{
    if (installed == this)
        installed = nullptr;
}

CredentialBackend *CredentialVault::backend(const QString &scheme) const
{
    for (const auto &b : backends_)
        if (b->scheme() == scheme)
            return b.get();
    return nullptr;
}

bool CredentialVault::isReference(const QString &value)
{
    static const QRegularExpression re(QStringLiteral("^(kr|pv):[A-Za-z0-9_-]{22}$"));
    return re.match(value).hasMatch();
}

QString CredentialVault::newId()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString CredentialVault::protect(const QString &secret, QString *error, const QString &previous)
{
    if (isReference(previous))
        if (CredentialBackend *b = backend(schemeOf(previous)); b && b->usable(nullptr)) {
            if (!b->write(idOf(previous), secret, error))
                return {};
            return previous;
        }
    QStringList reasons;
    for (const auto &b : backends_) {
        QString why;
        if (!b->usable(&why)) {
            reasons << why;
            continue;
        }
        const QString id = newId();
        if (!b->write(id, secret, &why)) {
            reasons << why;
            continue;
        }
        if (isReference(previous))
            forget(previous, nullptr); // an unreachable old place keeps an orphan, never a live secret
        return b->scheme() + QLatin1Char(':') + id;
    }
    reasons.removeAll(QString());
    reasons.removeDuplicates();
    fail(error,
         QStringLiteral("Nessun archivio protetto può conservare le credenziali%1")
             .arg(reasons.isEmpty() ? QString() : QStringLiteral(": ") + reasons.join(QStringLiteral("; "))));
    return {};
}

bool CredentialVault::reveal(const QString &reference, QString *secret, QString *error)
{
    if (!isReference(reference))
        return fail(error, QStringLiteral("Il riferimento alla credenziale non è valido"));
    CredentialBackend *b = backend(schemeOf(reference));
    if (!b)
        return fail(error, QStringLiteral("L'archivio che conserva la credenziale non è disponibile"));
    return b->read(idOf(reference), secret, error);
}

bool CredentialVault::forget(const QString &reference, QString *error)
{
    if (!isReference(reference))
        return true;
    CredentialBackend *b = backend(schemeOf(reference));
    if (!b)
        return fail(error, QStringLiteral("L'archivio che conserva la credenziale non è disponibile"));
    return b->remove(idOf(reference), error);
}

CredentialVault &credentialVault()
{
    if (!installed)
        throw std::logic_error("no credential vault installed");
    return *installed;
}

CredentialVault *setCredentialVault(CredentialVault *vault)
{
    return std::exchange(installed, vault);
}

} // namespace qv
