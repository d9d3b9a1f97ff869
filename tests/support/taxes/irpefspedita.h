#pragma once
// The IRPEF table shipped in data/, read once for the tests that compute by its law.
#include "taxes/tabellairpef.h"

namespace qvtest
{

const qv::TabellaIrpef &TabellaIrpefSpedita();

} // namespace qvtest
