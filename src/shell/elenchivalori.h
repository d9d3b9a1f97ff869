#pragma once
// The fixed choices of the pratica editor's combo boxes, by field name: the value stored in
// the field, then the text shown for it.
#include "platform/valueitem.h"

#include <QList>
#include <QString>

namespace qv
{

// The choices of a field (DATI TIPOCANONE, SOGGETTI NATURA, IMMOBILI CATEGORIA, ...); empty
// for a field without a fixed list.
QList<ValueItem> ElencoValori(const QString &campo);

} // namespace qv
