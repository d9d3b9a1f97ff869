#pragma once
// Small helpers shared by the editing tests.
#include "platform/clientdataset.h"
#include "store/tipiadempimento.h"

namespace editingtest
{

inline QString tipo(qv::Adempimento a)
{
    return qv::TestoTipoAdempimento(a);
}

// Puts the current record in edit and assigns one field, as a typing user would.
inline void scrivi(qv::ClientDataSet &ds, const char *campo, const qv::Value &v)
{
    ds.edit();
    ds.setValue(campo, v);
}

// The values of one field over the visible records, in the dataset's order.
inline QList<qint64> colonna(qv::ClientDataSet &ds, const char *campo)
{
    QList<qint64> out;
    auto c = ds.clone(true);
    for (c->first(); !c->eof(); c->next())
        out << c->value(campo).toInt();
    return out;
}

} // namespace editingtest
