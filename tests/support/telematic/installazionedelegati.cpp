/*
 * Installs an in-memory credential vault and a shared folder as the program's globals, and reads
 * and writes the intermediaries table on disk. Construction relies on the order of the members:
 * settings first, then the program data under its root, then the vault.
 */
#include "installazionedelegati.h"

#include "platform/packetfile.h"
#include "store/settaggi.h"
#include "telematic/tabelladelegati.h"

#include <QDir>

using namespace qv;

namespace
{
// The vault owns the backend; memoria is a plain pointer to it, valid only while the vault lives.
std::unique_ptr<CredentialVault> vaultInMemoria(MemoryCredentialBackend **memoria)
{
    auto b = std::make_unique<MemoryCredentialBackend>("kr");
    *memoria = b.get();
    std::vector<std::unique_ptr<CredentialBackend>> v;
    v.push_back(std::move(b));
    return std::make_unique<CredentialVault>(std::move(v));
}
} // namespace

InstallazioneDelegati::InstallazioneDelegati()
    : vault(vaultInMemoria(&memoria)), comuneSalvato_(cCommonPath),
      vaultPrecedente_(setCredentialVault(vault.get()))
{
    cCommonPath = comune();
    QDir().mkpath(cCommonPath);
}

InstallazioneDelegati::~InstallazioneDelegati()
{
    // The global must stop pointing at this vault before the members, the vault among them, are
    // destroyed.
    setCredentialVault(vaultPrecedente_);
    cCommonPath = comuneSalvato_;
}

QString InstallazioneDelegati::tabella() const
{
    return cSystemPath + "/" + kTabellaDelegati;
}

void InstallazioneDelegati::scriviDelegati(const std::vector<Record> &record)
{
    ClientDataSet ds;
    ds.setFieldDefs(CampiDelegati());
    ds.createDataSet();
    for (const Record &r : record) {
        ds.append();
        for (const auto &[campo, valore] : r)
            ds.setValue(QString::fromLatin1(campo), valore);
        ds.post();
    }
    // Replaces the whole table, so an empty list leaves one with no records.
    saveToFile(ds, tabella(), PacketFormat::Binary);
}

std::unique_ptr<ClientDataSet> InstallazioneDelegati::leggiDelegati() const
{
    auto ds = std::make_unique<ClientDataSet>();
    loadFromFile(*ds, tabella());
    ds->setIndexFieldNames("IDUNICO");
    ds->first();
    return ds;
}
