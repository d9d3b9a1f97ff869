#pragma once
// Packet files: the XML form (DATAPACKET 2.0) and the engine's binary form of a data packet.
// Readers accept both and tell them apart by content, never by the file name; the saver
// writes the form the caller names, whole, to a temporary file moved into place.
#include "platform/clientdataset.h"
#include "platform/packet.h"

#include <QByteArray>
#include <QString>

namespace qv
{

enum class PacketFormat { Xml, Binary };

// A packet that cannot be read or written: damaged, of another kind, too large, a disk that
// is full. The message is Italian and names the file.
class PacketError : public DataSetError
{
public:
    explicit PacketError(const QString &message) : DataSetError(message) {}
};

// Bounds for packets that come from outside, checked before anything is allocated.
struct PacketLimits {
    qint64 maxFileSize = 256LL * 1024 * 1024;
    int maxFields = 1024;
    qint64 maxRows = 2'000'000;
};

// sourceName names the packet in error messages (usually its path).
PacketData readPacket(const QByteArray &bytes, const QString &sourceName = {},
                      const PacketLimits &limits = {});
QByteArray writePacket(const PacketData &p, PacketFormat f);

PacketData loadPacketFile(const QString &path, const PacketLimits &limits = {});
// Writes to a temporary file beside path and renames it into place: on any failure the old
// file is left as it was and PacketError is thrown.
void savePacketFile(const QString &path, const PacketData &p, PacketFormat f);

// Loads the packet into ds and remembers path as its file name.
void loadFromFile(ClientDataSet &ds, const QString &path);
void saveToFile(ClientDataSet &ds, const QString &path, PacketFormat f);

} // namespace qv
