#pragma once
// The Italian text of a system error number, for the messages of every layer.
#include <QString>

namespace qv
{

QString systemErrorText(int errnum);

} // namespace qv
