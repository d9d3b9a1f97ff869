// Packets in the binary form from outside: the input follows the signature, so that every
// run reaches the binary reader. Reading must end in a packet or a PacketError, and a packet
// read must survive being written and read again.
#include "platform/packetfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes("\x96\x19\xE0\xBD", 4);
    bytes.append(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::PacketData p;
    try {
        p = qv::readPacket(bytes, QStringLiteral("FUZZ.CDS"));
    } catch (const qv::PacketError &) {
        return 0;
    }
    const qv::PacketData again = qv::readPacket(qv::writePacket(p, qv::PacketFormat::Binary));
    if (again.rows.size() != p.rows.size() || again.fields.size() != p.fields.size())
        std::abort();
    return 0;
}
