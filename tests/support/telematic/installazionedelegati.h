#pragma once
// A program installation for the intermediaries table: private settings, a program-data folder
// seeded from data/ (its empty "DELEGATI.CDS" included), a shared folder for the agency's
// tools and a credential vault in memory, all put back afterwards.
#include "platform/clientdataset.h"
#include "platform/credentialvault.h"
#include "programdata.h"
#include "tempsettings.h"

#include <memory>
#include <utility>
#include <vector>

class InstallazioneDelegati
{
public:
    using Record = std::vector<std::pair<const char *, qv::Value>>;

    InstallazioneDelegati();
    ~InstallazioneDelegati();

    QString root() const { return settings.root(); }
    QString tabella() const;
    QString comune() const { return settings.path("comune"); }

    // Rewrites the table with these records (today's fields) in binary form.
    void scriviDelegati(const std::vector<Record> &record);
    // The table as saved, with IDUNICO as its order.
    std::unique_ptr<qv::ClientDataSet> leggiDelegati() const;

    TempSettings settings;
    ProgramData dati{settings.root()};
    qv::MemoryCredentialBackend *memoria;
    std::unique_ptr<qv::CredentialVault> vault;

private:
    QString comuneSalvato_;
    qv::CredentialVault *vaultPrecedente_;
};
