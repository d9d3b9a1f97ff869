#pragma once
// The program's credential vault: the desktop keyring where one answers, else the passphrase
// file of the user's data folder.
#include "platform/credentialvault.h"

#include <memory>

namespace qv
{

// <XDG data home>/qualtavo/credenziali/archivio.qvc
QString defaultPassphraseVaultFile();
std::unique_ptr<CredentialVault> makeDesktopVault();

} // namespace qv
