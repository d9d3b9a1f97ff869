// Packets in the XML form from outside: reading must end in a packet or a PacketError, and a
// packet read must survive being written and read again.
#include "platform/packetfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    qv::PacketData p;
    QByteArray written;
    try {
        p = qv::readPacket(bytes, QStringLiteral("FUZZ.XML"));
        written = qv::writePacket(p, qv::PacketFormat::Xml);
    } catch (const qv::PacketError &) {
        return 0; // refused on reading, or text and names that XML cannot carry
    }
    try {
        const qv::PacketData again = qv::readPacket(written);
        if (again.rows.size() != p.rows.size() || again.fields.size() != p.fields.size())
            std::abort();
    } catch (const qv::PacketError &) {
        std::abort(); // what we write we must read
    }
    return 0;
}
