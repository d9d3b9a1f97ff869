#pragma once
// Secrets kept at rest outside the program's tables: a table field holds only a reference, the
// name of a backend and a random id ("kr:" + 22 characters for the desktop keyring, "pv:" + 22
// for the passphrase-protected file). No key is built into the program: the keyring protects
// with the user's login, the file with a passphrase only the user knows.
//
// The program installs its vault at start (keyring, else passphrase file); tests install one
// with an in-memory backend. Nothing is stored when no backend can take a secret.
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace qv
{

// One place where secrets live. Messages are Italian.
class CredentialBackend
{
public:
    virtual ~CredentialBackend() = default;
    // The reference prefix without the colon: "kr", "pv".
    virtual QString scheme() const = 0;
    // Whether secrets can be stored here now (the keyring answers; the file can be unlocked).
    // May ask the user (a passphrase); false with the reason in *error.
    virtual bool usable(QString *error) = 0;
    // False with *error when the secret cannot be given back (missing, locked, damaged).
    virtual bool read(const QString &id, QString *secret, QString *error) = 0;
    virtual bool write(const QString &id, const QString &secret, QString *error) = 0;
    // Removing an id that is not there is a success.
    virtual bool remove(const QString &id, QString *error) = 0;
};

// Secrets in memory only, for tests: no file, no keyring.
class MemoryCredentialBackend : public CredentialBackend
{
public:
    explicit MemoryCredentialBackend(QString scheme = QStringLiteral("kr")) : scheme_(std::move(scheme)) {}
    QString scheme() const override { return scheme_; }
    bool usable(QString *error) override;
    bool read(const QString &id, QString *secret, QString *error) override;
    bool write(const QString &id, const QString &secret, QString *error) override;
    bool remove(const QString &id, QString *error) override;

    bool available = true; // false: behaves as a keyring that does not answer
    std::map<QString, QString> entries;

private:
    QString scheme_;
};

class CredentialVault
{
public:
    // Backends in order of preference for new secrets.
    explicit CredentialVault(std::vector<std::unique_ptr<CredentialBackend>> backends);
    ~CredentialVault();

    // Stores a secret and returns its reference; empty with *error when no backend can take it.
    // With a reference of a usable backend, the secret replaces the one stored under it (the
    // reference stays the same); otherwise a new reference is made and the old one removed.
    QString protect(const QString &secret, QString *error, const QString &previous = {});
    bool reveal(const QString &reference, QString *secret, QString *error);
    bool forget(const QString &reference, QString *error);

    // "kr:" or "pv:" (any known scheme) followed by exactly 22 characters of base64url.
    static bool isReference(const QString &value);
    // 16 random bytes as 22 characters of base64url.
    static QString newId();

    CredentialBackend *backend(const QString &scheme) const;

private:
    std::vector<std::unique_ptr<CredentialBackend>> backends_;
};

// The installed vault. Throws std::logic_error when none is installed, so that no test can
// reach the user's real keyring by accident.
CredentialVault &credentialVault();
// Installs a vault (not owned) and returns the previous one; nullptr uninstalls.
CredentialVault *setCredentialVault(CredentialVault *vault);

} // namespace qv
