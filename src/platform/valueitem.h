#pragma once
// One choice of a fixed list of stored values, with the text shown for it.
#include <QString>

namespace qv
{

struct ValueItem {
    QString valore;
    QString testo; // empty: the value itself is shown
};

} // namespace qv
