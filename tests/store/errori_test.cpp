#include "platform/clientdataset.h"
#include "platform/errore.h"
#include "platform/packetfile.h"
#include "store/archiviopratica.h"
#include "store/fileroutines.h"

#include <functional>

#include <gtest/gtest.h>

using namespace qv;

// A window shows any of the program's errors with one catch: every family is an Errore and keeps
// its Italian message whole, accents included.
TEST(Errori, EveryFamilyIsShownByOneCatch)
{
    const QString testo = QStringLiteral("Il documento è di sola lettura: già aperto altrove");
    const std::vector<std::pair<const char *, std::function<void()>>> famiglie = {
        {"DataSetError", [&] { throw DataSetError(testo); }},
        {"PacketError", [&] { throw PacketError(testo); }},
        {"ErroreArchivio", [&] { throw ErroreArchivio(testo); }},
        {"ErroreFile", [&] { throw ErroreFile(testo); }},
    };
    for (const auto &[nome, lancia] : famiglie) {
        try {
            lancia();
            ADD_FAILURE() << nome << " not thrown";
        } catch (const Errore &e) {
            EXPECT_EQ(e.messaggio(), testo) << nome;
            EXPECT_EQ(MessaggioErrore(e), testo) << nome;
        }
    }
    // An error of a library keeps the text it gave.
    EXPECT_EQ(MessaggioErrore(std::runtime_error("libsodium cannot start")), "libsodium cannot start");
}
