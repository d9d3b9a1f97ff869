/*
 * Loads the IRPEF table from the source tree on first use and returns that same object on later
 * calls.
 */
#include "irpefspedita.h"

#include <gtest/gtest.h>

namespace qvtest
{

const qv::TabellaIrpef &TabellaIrpefSpedita()
{
    static const qv::TabellaIrpef t = [] {
        qv::TabellaIrpef t;
        QString errore;
        EXPECT_TRUE(t.carica(QStringLiteral(QV_SOURCE_DIR "/data/IRPEF.TXT"), &errore))
            << errore.toStdString();
        return t;
    }();
    return t;
}

} // namespace qvtest
