#pragma once
// Secrets in a file of the user's own (mode 0600, in a 0700 folder), sealed with a key derived
// from a passphrase that only the user knows (Argon2id), each write with a fresh nonce
// (XSalsa20-Poly1305). For desktops where no keyring answers. The passphrase is asked once per
// session through a masked question; a wrong passphrase or a changed byte opens nothing, and a
// file that cannot be opened is never overwritten.
#include "platform/credentialvault.h"

#include <cstddef>
#include <functional>

namespace qv
{

// Cost of the key derivation; the file records it, so a file written with one cost opens
// with any.
struct PassphraseCost {
    unsigned long long operations = 3;
    std::size_t memory = 64u * 1024 * 1024;
};

class PassphraseFileBackend : public CredentialBackend
{
public:
    explicit PassphraseFileBackend(QString path, PassphraseCost cost = {});
    ~PassphraseFileBackend() override;
    PassphraseFileBackend(const PassphraseFileBackend &) = delete;
    PassphraseFileBackend &operator=(const PassphraseFileBackend &) = delete;

    QString scheme() const override { return QStringLiteral("pv"); }
    // Unlocks the file: asks the passphrase of an existing file (three tries), or a new one
    // (twice) when there is none yet. False when the user cancels or the file cannot be read.
    bool usable(QString *error) override;
    bool read(const QString &id, QString *secret, QString *error) override;
    bool write(const QString &id, const QString &secret, QString *error) override;
    bool remove(const QString &id, QString *error) override;

    QString path() const { return path_; }
    // Forgets the key of this session: the next use asks the passphrase again.
    void lock();
    // Minimum length of a new passphrase.
    static constexpr int kMinLength = 8;

private:
    struct Header;
    bool unlockExisting(QString *error);
    bool createNew(QString *error);
    bool load(std::map<QString, QString> *entries, QString *error);
    bool save(const std::map<QString, QString> &entries, QString *error);
    // Read, edit, write under the file's lock; edit returns false when it changed nothing.
    bool change(const std::function<bool(std::map<QString, QString> &)> &edit, QString *error);

    QString path_;
    PassphraseCost cost_;
    unsigned char *key_ = nullptr; // guarded memory while unlocked
    QByteArray salt_;
    unsigned long long operations_ = 0;
    std::size_t memory_ = 0;
};

} // namespace qv
