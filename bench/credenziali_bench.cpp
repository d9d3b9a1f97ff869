// The passphrase vault of the intermediaries' secrets: unlocking it (the Argon2id derivation
// the user waits for once per session, at the program's cost) and storing one secret in an
// archive of 200 with the key already derived (read, open, seal, write whole).
#include "platform/passphrasevault.h"
#include "silenziosa.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

void BM_UnlockPassphraseVault(benchmark::State &state)
{
    Silenziosa ui;
    UserInteraction *prima = setUserInteraction(&ui);
    ui.risposta = QStringLiteral("passphrase di prova");
    QTemporaryDir dir;
    const QString file = dir.path() + "/archivio.qvc";
    {
        PassphraseFileBackend b(file);
        QString errore;
        b.write(QStringLiteral("id"), QStringLiteral("segreto"), &errore);
    }
    for (auto _ : state) {
        PassphraseFileBackend b(file);
        QString segreto, errore;
        if (!b.read(QStringLiteral("id"), &segreto, &errore))
            state.SkipWithError(errore.toUtf8().constData());
    }
    setUserInteraction(prima);
}
BENCHMARK(BM_UnlockPassphraseVault)->Unit(benchmark::kMillisecond);

void BM_StoreOneSecretAmong200(benchmark::State &state)
{
    Silenziosa ui;
    UserInteraction *prima = setUserInteraction(&ui);
    ui.risposta = QStringLiteral("passphrase di prova");
    QTemporaryDir dir;
    PassphraseFileBackend b(dir.path() + "/archivio.qvc");
    QString errore;
    for (int i = 0; i < 200; ++i)
        b.write(QStringLiteral("id%1").arg(i), QStringLiteral("segreto numero %1").arg(i), &errore);
    int n = 0;
    for (auto _ : state)
        if (!b.write(QStringLiteral("id%1").arg(n++ % 200), QStringLiteral("nuovo"), &errore))
            state.SkipWithError(errore.toUtf8().constData());
    setUserInteraction(prima);
}
BENCHMARK(BM_StoreOneSecretAmong200)->Unit(benchmark::kMicrosecond);

} // namespace
