#pragma once
// What the tax rules read from a property's cadastral category ("A/2", "C/6", ...).
#include <QString>

namespace qv
{

// A dwelling (group A other than A/10) or an appurtenance (C/2, C/6, C/7): the properties the
// flat-rate option ("cedolare secca") can cover.
bool ImmobileIdoneoCedolare(const QString &categoria);

// A building instrumental by its nature (groups B, C, D, E and A/10), whose lease by a VAT
// lessor pays the registration tax at 1 % (Tariffa, parte I, art. 5, c. 1, lett. a-bis, DPR
// 131/1986).
bool ImmobileStrumentale(const QString &categoria);

} // namespace qv
