#pragma once
// Secrets in the desktop keyring (the Secret Service of GNOME, KDE and others) through
// QtKeychain, with its plain-text fallback switched off: where no keyring answers, nothing is
// stored here.
#include "platform/credentialvault.h"

#include <optional>

namespace qv
{

class KeyringCredentialBackend : public CredentialBackend
{
public:
    // service: the name the entries carry in the keyring.
    explicit KeyringCredentialBackend(QString service = QStringLiteral("Qualtavo - credenziali intermediari"),
                                      int timeoutMs = 120'000);
    QString scheme() const override { return QStringLiteral("kr"); }
    // Asked once: a read of an entry that does not exist tells whether a keyring answers.
    bool usable(QString *error) override;
    bool read(const QString &id, QString *secret, QString *error) override;
    bool write(const QString &id, const QString &secret, QString *error) override;
    bool remove(const QString &id, QString *error) override;

private:
    QString service_;
    int timeoutMs_;
    std::optional<bool> usable_;
    QString whyNot_;
};

} // namespace qv
