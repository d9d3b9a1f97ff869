#pragma once
// The content of a data packet, apart from any dataset: field definitions, records and the
// few dataset properties a packet file carries. ClientDataSet loads from and saves to it;
// the packet file formats (XML and binary) read and write it.
#include "platform/fielddef.h"
#include "platform/value.h"

#include <vector>

namespace qv
{

// Change-log state of a record, as packet files carry it.
enum class RowState : int { Unmodified = 0, Original = 1, Deleted = 2, Inserted = 4, Modified = 8 };

struct PacketData {
    FieldDefs fields;
    std::vector<std::vector<Value>> rows; // one value per field, in field order
    std::vector<int> rowStates;           // per row when a change log is kept, else empty
    int64_t autoIncSeed = 0;              // next value of the auto-increment field (0: not stored)
    bool changeLog = false;               // the packet keeps a change log
    bool readOnly = false;

    int fieldIndex(const QString &name) const; // case-insensitive, -1 when missing
};

inline int PacketData::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace qv
