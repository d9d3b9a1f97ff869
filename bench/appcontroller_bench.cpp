// Start-up work of the main window's logic on the shipped data: settings and folders, the
// program-table upgrade chain, the reference tables, the menus and the update schedule.
#include "platform/userinteraction.h"
#include "shell/appcontroller.h"
#include "silenziosa.h"
#include "store/settaggi.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace qv;

namespace
{

// A machine whose settings and XDG folders live in a temporary folder.
void installaAmbiente(const QString &root)
{
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/cache").toUtf8());
    qputenv("XDG_CONFIG_DIRS", (root + "/etc").toUtf8());
    qputenv("HOME", root.toUtf8());
    qputenv("QUALTAVO_MACHINE_SETTINGS", (root + "/etc/qualtavo.ini").toUtf8());
    qputenv("QUALTAVO_USER_SETTINGS", (root + "/config/qualtavo.ini").toUtf8());
}

bool avvia(benchmark::State &state, Silenziosa &utente)
{
    QString errore;
    if (!InizializzaSettaggi(&errore)) {
        state.SkipWithError(errore.toUtf8().constData());
        return false;
    }
    AppController app;
    if (!app.Avvia()) {
        state.SkipWithError(utente.ultimo.toUtf8().constData());
        return false;
    }
    benchmark::DoNotOptimize(app.tabelle().ClientDataSetCOMUNI().recordCount());
    return true;
}

} // namespace

// An ordinary start: the program data is already there.
static void BM_AvvioAbituale(benchmark::State &state)
{
    int argc = 1;
    char nome[] = "bench";
    char *argv[] = {nome, nullptr};
    QCoreApplication qapp(argc, argv);
    Silenziosa utente;
    setUserInteraction(&utente);
    QTemporaryDir dir;
    installaAmbiente(dir.path());
    QString errore;
    InizializzaSettaggi(&errore); // the first start seeds the folder
    for (auto _ : state)
        if (!avvia(state, utente))
            break;
    setUserInteraction(nullptr);
}
BENCHMARK(BM_AvvioAbituale)->Unit(benchmark::kMillisecond);

// The first start on a fresh machine: the program data is seeded from the shipped files.
static void BM_PrimoAvvio(benchmark::State &state)
{
    int argc = 1;
    char nome[] = "bench";
    char *argv[] = {nome, nullptr};
    QCoreApplication qapp(argc, argv);
    Silenziosa utente;
    setUserInteraction(&utente);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        installaAmbiente(dir.path());
        state.ResumeTiming();
        if (!avvia(state, utente))
            break;
    }
    setUserInteraction(nullptr);
}
BENCHMARK(BM_PrimoAvvio)->Unit(benchmark::kMillisecond);
