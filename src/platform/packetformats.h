#pragma once
// Internals of the packet file forms, shared by the XML and the binary code.
#include "platform/packetfile.h"

#include <QStringView>

#include <vector>

namespace qv::packetio
{

// "Il file "X"" or, for bytes of no named file, "Il pacchetto di dati".
QString subject(const QString &sourceName);
[[noreturn]] void fail(const QString &sourceName, const QString &what); // "<subject> <what>."
[[noreturn]] void damaged(const QString &sourceName, const QString &detail);

// Records as a file holds them, before its change log is applied.
struct RawRows {
    std::vector<std::vector<Value>> rows;
    std::vector<std::vector<bool>> unchanged; // per row, true where a modified row keeps the old value
    std::vector<int> states;                  // per row when the file carries row states
    std::vector<qint64> changeLog;            // (row, original row, state) triples, rows from 1
};
// Fills p.rows (and p.rowStates) with the current records: a modified row replaces its
// original in place, deleted rows and superseded originals are left out.
void applyChangeLog(PacketData &p, RawRows &&raw);
// The (row, 0, state) triples written for the states of current records.
std::vector<qint64> changeLogFor(const PacketData &p);

PacketData readXml(const QByteArray &bytes, const QString &sourceName, const PacketLimits &limits);
QByteArray writeXml(const PacketData &p);
PacketData readBinary(const QByteArray &bytes, const QString &sourceName, const PacketLimits &limits);
QByteArray writeBinary(const PacketData &p);

constexpr unsigned char binarySignature[4] = {0x96, 0x19, 0xE0, 0xBD};

} // namespace qv::packetio
