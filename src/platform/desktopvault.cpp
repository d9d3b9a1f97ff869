#include "platform/desktopvault.h"

#include "platform/keyringbackend.h"
#include "platform/passphrasevault.h"

#include <QDir>
#include <QStandardPaths>

namespace qv
{

QString defaultPassphraseVaultFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/qualtavo/credenziali/archivio.qvc");
}

std::unique_ptr<CredentialVault> makeDesktopVault()
{
    std::vector<std::unique_ptr<CredentialBackend>> backends;
    backends.push_back(std::make_unique<KeyringCredentialBackend>());
    backends.push_back(std::make_unique<PassphraseFileBackend>(defaultPassphraseVaultFile()));
    return std::make_unique<CredentialVault>(std::move(backends));
}

} // namespace qv
