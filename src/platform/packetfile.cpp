// Packet files: telling the forms apart, the change log, files on disk.
#include "platform/packetfile.h"
#include "platform/filewriting.h"
#include "platform/packetformats.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qv
{
namespace packetio
{

QString subject(const QString &sourceName)
{
    if (sourceName.isEmpty())
        return QStringLiteral("Il pacchetto di dati");
    return QStringLiteral("Il file \"%1\"").arg(sourceName);
}

void fail(const QString &sourceName, const QString &what)
{
    throw PacketError(subject(sourceName) + QLatin1Char(' ') + what + QLatin1Char('.'));
}

void damaged(const QString &sourceName, const QString &detail)
{
    fail(sourceName, QStringLiteral("è danneggiato o incompleto: %1").arg(detail));
}

void applyChangeLog(PacketData &p, RawRows &&raw)
{
    const size_t n = raw.rows.size();
    if (raw.states.size() != n) {
        p.rows = std::move(raw.rows);
        return;
    }
    std::vector<bool> hidden(n, false);
    std::vector<ptrdiff_t> base(n, -1);       // the original a modified row replaces
    std::vector<ptrdiff_t> replacedBy(n, -1); // the modified row that replaces an original
    auto link = [&](size_t row, size_t orig) {
        // An original comes before its change: links that point forward could form a loop.
        if (orig >= row || replacedBy[orig] >= 0 || base[row] >= 0)
            return;
        base[row] = ptrdiff_t(orig);
        replacedBy[orig] = ptrdiff_t(row);
    };
    // The log names which original each change belongs to; files without one keep each
    // modified row right after its original.
    for (size_t i = 0; i + 3 <= raw.changeLog.size(); i += 3) {
        const qint64 r = raw.changeLog[i], o = raw.changeLog[i + 1], s = raw.changeLog[i + 2];
        if (r < 1 || qint64(n) < r)
            continue;
        const bool hasOrig = o >= 1 && o <= qint64(n);
        if ((s & int(RowState::Modified)) && hasOrig)
            link(size_t(r - 1), size_t(o - 1));
        if (s & int(RowState::Deleted)) {
            hidden[size_t(r - 1)] = true;
            if (hasOrig)
                hidden[size_t(o - 1)] = true;
        }
    }
    ptrdiff_t lastOriginal = -1;
    for (size_t i = 0; i < n; ++i) {
        const int s = raw.states[i];
        if (s & int(RowState::Deleted))
            hidden[i] = true;
        if ((s & int(RowState::Modified)) && base[i] < 0 && lastOriginal >= 0)
            link(i, size_t(lastOriginal));
        if (s == int(RowState::Original))
            lastOriginal = replacedBy[i] < 0 ? ptrdiff_t(i) : -1;
        else if (s & int(RowState::Modified))
            lastOriginal = -1;
    }
    // Values a modified row leaves unchanged come from its original.
    for (size_t i = 0; i < n; ++i) {
        if (base[i] < 0 || raw.unchanged.size() != n || raw.unchanged[i].empty())
            continue;
        const auto &from = raw.rows[size_t(base[i])];
        for (size_t f = 0; f < raw.unchanged[i].size() && f < from.size(); ++f)
            if (raw.unchanged[i][f])
                raw.rows[i][f] = from[f];
    }
    p.rows.clear();
    p.rowStates.clear();
    for (size_t i = 0; i < n; ++i) {
        if (base[i] >= 0)
            continue; // shown in its original's place
        size_t cur = i;
        while (replacedBy[cur] >= 0)
            cur = size_t(replacedBy[cur]);
        if (hidden[cur] || (cur == i && hidden[i]))
            continue;
        p.rows.push_back(std::move(raw.rows[cur]));
        int s = raw.states[cur] & ~int(RowState::Original);
        if (cur != i)
            s |= int(RowState::Modified);
        p.rowStates.push_back(s);
    }
    p.changeLog = true;
}

std::vector<qint64> changeLogFor(const PacketData &p)
{
    std::vector<qint64> log;
    if (p.rowStates.size() != p.rows.size())
        return log;
    for (size_t i = 0; i < p.rowStates.size(); ++i)
        if (p.rowStates[i] != 0)
            log.insert(log.end(), {qint64(i + 1), 0, qint64(p.rowStates[i])});
    return log;
}

} // namespace packetio

using namespace packetio;

PacketData readPacket(const QByteArray &bytes, const QString &sourceName, const PacketLimits &limits)
{
    if (bytes.size() > limits.maxFileSize)
        fail(sourceName, QStringLiteral("è troppo grande per un pacchetto di dati (%1 byte, al massimo %2)")
                             .arg(bytes.size())
                             .arg(limits.maxFileSize));
    const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n >= 4 && std::equal(binarySignature, binarySignature + 4, d))
        return readBinary(bytes, sourceName, limits);
    // XML: a byte-order mark and white space may come before the first "<".
    qsizetype i = 0;
    int step = 1; // bytes per character
    if (n >= 3 && d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) {
        i = 3;
    } else if (n >= 2 && ((d[0] == 0xFF && d[1] == 0xFE) || (d[0] == 0xFE && d[1] == 0xFF))) {
        i = 2;
        step = 2;
    }
    const qsizetype lo = (step == 2 && d[0] == 0xFE) ? 1 : 0; // the byte holding the character
    while (i + step <= n) {
        const uchar c = d[i + lo];
        const uchar other = step == 2 ? d[i + 1 - lo] : 0;
        if (other != 0)
            break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            i += step;
            continue;
        }
        if (c == '<') // an XML declaration must come first: leading bytes are dropped
            return readXml(step == 1 && i > 0 ? bytes.mid(i) : bytes, sourceName, limits);
        break;
    }
    if (n == 0)
        fail(sourceName, QStringLiteral("è vuoto"));
    fail(sourceName, QStringLiteral("non è un pacchetto di dati"));
}

QByteArray writePacket(const PacketData &p, PacketFormat f)
{
    return f == PacketFormat::Xml ? writeXml(p) : writeBinary(p);
}

PacketData loadPacketFile(const QString &path, const PacketLimits &limits)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        fail(path, QStringLiteral("non esiste"));
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("non si può aprire in lettura"));
    if (file.size() > limits.maxFileSize)
        fail(path, QStringLiteral("è troppo grande per un pacchetto di dati (%1 byte, al massimo %2)")
                       .arg(file.size())
                       .arg(limits.maxFileSize));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(path, QStringLiteral("non si può leggere"));
    return readPacket(bytes, path, limits);
}

void savePacketFile(const QString &path, const PacketData &p, PacketFormat f)
{
    const QByteArray bytes = writePacket(p, f); // a packet that cannot be written leaves no file
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PacketError(
            QStringLiteral("Impossibile salvare il file \"%1\": la cartella non è scrivibile.").arg(path));
    if (file.write(bytes) != bytes.size() || !commitWhole(file))
        throw PacketError(
            QStringLiteral("Impossibile salvare il file \"%1\": il disco è pieno o non accetta la scrittura. "
                           "Il file precedente è rimasto com'era.")
                .arg(path));
}

void loadFromFile(ClientDataSet &ds, const QString &path)
{
    ds.loadPacket(loadPacketFile(path));
    ds.setFileName(path);
}

void saveToFile(ClientDataSet &ds, const QString &path, PacketFormat f)
{
    savePacketFile(path, ds.toPacket(), f);
}

} // namespace qv
