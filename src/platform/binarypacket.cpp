// The binary form of a data packet, little-endian throughout:
//   header (24 bytes): signature 96 19 E0 BD, version, header size, field count (16 bits),
//     record count (32 bits), packet flags, size of header and metadata (16 bits);
//   per field: name (length byte + bytes), size, type, attributes, properties;
//   packet properties (count + properties);
//   per record: a status byte, two status bits per field (1 null, 2 unchanged), then the
//     values of the fields that have one.
// A property is a name, a size, a type and its data: `size` bytes, or for varying types a
// length of `size` bytes followed by the data, or for arrays a 32-bit count of `size`-byte
// items. Varying fields likewise store a length of `size` bytes before each value.
#include "platform/packetformats.h"
#include "platform/windows1252.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace qv::packetio
{
namespace
{

enum : int {
    TypeInt = 1,
    TypeUInt = 2,
    TypeBool = 3,
    TypeFloat = 4,
    TypeBcd = 5,
    TypeDate = 6,
    TypeTime = 7,
    TypeTimeStamp = 8,
    TypeZString = 9,
    TypeUnicode = 10,
    TypeBytes = 11,
    TypeMask = 0x3F,
    Varying = 0x40,
    Array = 0x80,
};
enum : int { AttrReadOnly = 0x02, AttrRequired = 0x04 };
enum : int { BlankNull = 1, BlankUnchanged = 2, RecordUnused = 0x20, RecordStatusMask = 0x0F };

constexpr int headerSize = 24;
constexpr int maxDecimals = 4;
constexpr int bcdSize = 18;               // precision, sign and scale, 32 digit nibbles
constexpr qint64 julianDayZero = 1721425; // day numbers count from 1 on 1 January of year 1
constexpr double msecsPerDay = 86400000.0;
constexpr double maxDay = 3652059; // 31 December 9999, the last date the XML form can write

struct FieldLayout {
    int type = 0; // with Varying / Array bits
    int size = 0; // of a value, or of the length before a varying value
};

class Reader
{
public:
    Reader(const QByteArray &b, const QString &name)
        : d_(reinterpret_cast<const uchar *>(b.constData())), n_(b.size()), name_(name)
    {
    }

    qsizetype pos() const { return pos_; }
    qsizetype left() const { return n_ - pos_; }
    void need(qint64 k) const
    {
        if (k < 0 || k > n_ - pos_)
            damaged(name_, QStringLiteral("finisce prima del previsto (al byte %1 di %2)").arg(pos_).arg(n_));
    }
    const uchar *take(qint64 k)
    {
        need(k);
        const uchar *p = d_ + pos_;
        pos_ += qsizetype(k);
        return p;
    }
    quint8 u8() { return *take(1); }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2)); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4)); }
    // An integer of 1, 2, 4 or 8 bytes.
    qint64 integer(int size, bool isSigned)
    {
        const uchar *p = take(size);
        switch (size) {
        case 1:
            return isSigned ? qint64(qint8(p[0])) : qint64(p[0]);
        case 2:
            return isSigned ? qint64(qFromLittleEndian<qint16>(p)) : qint64(qFromLittleEndian<quint16>(p));
        case 4:
            return isSigned ? qint64(qFromLittleEndian<qint32>(p)) : qint64(qFromLittleEndian<quint32>(p));
        case 8:
            return qFromLittleEndian<qint64>(p);
        }
        damaged(name_, QStringLiteral("un numero intero ha una dimensione di %1 byte").arg(size));
    }
    double real(int size)
    {
        if (size == 4) {
            const quint32 bits = u32();
            float f;
            std::memcpy(&f, &bits, 4);
            return f;
        }
        if (size != 8)
            damaged(name_, QStringLiteral("un numero reale ha una dimensione di %1 byte").arg(size));
        const quint64 bits = qFromLittleEndian<quint64>(take(8));
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    QByteArray bytes(qint64 k)
    {
        const uchar *p = take(k);
        return QByteArray(reinterpret_cast<const char *>(p), qsizetype(k));
    }
    // A varying value: a length of lengthSize bytes, then the data.
    std::pair<const uchar *, qsizetype> varying(int lengthSize)
    {
        if (lengthSize != 1 && lengthSize != 2 && lengthSize != 4)
            damaged(name_, QStringLiteral("la lunghezza di un valore occupa %1 byte").arg(lengthSize));
        const qint64 len = integer(lengthSize, false);
        return {take(len), qsizetype(len)};
    }
    QString shortName()
    {
        const int len = u8();
        const uchar *p = take(len);
        return decodeWindows1252(QByteArray::fromRawData(reinterpret_cast<const char *>(p), len));
    }

private:
    const uchar *d_;
    qsizetype n_;
    qsizetype pos_ = 0;
    const QString &name_;
};

struct Prop {
    QString name;
    int type = 0;
    int size = 0;
    QByteArray data;   // the value, or for arrays the items
    quint32 count = 0; // items of an array
};

Prop readProp(Reader &r)
{
    Prop p;
    p.name = r.shortName();
    p.size = r.u16();
    p.type = r.u16();
    if (p.type & Array) {
        p.count = r.u32();
        p.data = r.bytes(qint64(p.count) * p.size);
    } else if (p.type & Varying) {
        auto [d, len] = r.varying(p.size);
        p.data = QByteArray(reinterpret_cast<const char *>(d), len);
    } else {
        p.data = r.bytes(p.size);
    }
    return p;
}

qint64 propInt(const Prop &p, qint64 def)
{
    const int base = p.type & TypeMask;
    if ((p.type & (Varying | Array)) || (base != TypeInt && base != TypeUInt && base != TypeBool))
        return def;
    const auto *d = reinterpret_cast<const uchar *>(p.data.constData());
    switch (p.data.size()) {
    case 1:
        return base == TypeInt ? qint8(d[0]) : d[0];
    case 2:
        return base == TypeInt ? qFromLittleEndian<qint16>(d) : qFromLittleEndian<quint16>(d);
    case 4:
        return base == TypeInt ? qFromLittleEndian<qint32>(d) : qFromLittleEndian<quint32>(d);
    case 8:
        return qFromLittleEndian<qint64>(d);
    }
    return def;
}

QString propText(const Prop &p)
{
    if ((p.type & TypeMask) == TypeUnicode)
        return QString::fromUtf16(reinterpret_cast<const char16_t *>(p.data.constData()), p.data.size() / 2);
    return decodeWindows1252(p.data).section(QChar(0), 0, 0);
}

QString utf16le(const uchar *d, qsizetype len)
{
    QString s(len / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(qFromLittleEndian<quint16>(d + 2 * i));
    return s;
}

// BCD: precision (digits), sign bit 0x80 with the decimals in the low bits, then the digits
// two to a byte, the first in the high nibble.
bool decodeBcd(const uchar *d, int size, int fieldScale, Fixed *out)
{
    const int precision = d[0];
    const int scale = d[1] & 0x3F;
    const bool neg = d[1] & 0x80;
    if (precision > 2 * (size - 2) || scale > precision)
        return false;
    int64_t units = 0;
    for (int i = 0; i < precision; ++i) {
        const int nib = (d[2 + i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
        if (nib > 9 || units > (INT64_MAX - 9) / 10)
            return false;
        units = units * 10 + nib;
    }
    for (int k = scale; k < fieldScale; ++k)
        if (units > INT64_MAX / 10)
            return false;
    *out = Fixed::fromUnits(neg ? -units : units, scale).rescaled(fieldScale);
    return true;
}

void encodeBcd(const Fixed &f, uchar *d)
{
    std::memset(d, 0, bcdSize);
    const bool neg = f.units < 0;
    const uint64_t a = neg ? uint64_t(-(f.units + 1)) + 1 : uint64_t(f.units);
    QByteArray digits = QByteArray::number(quint64(a));
    if (digits.size() < f.scale + 1)
        digits = QByteArray(f.scale + 1 - digits.size(), '0') + digits;
    d[0] = uchar(digits.size());
    d[1] = uchar((neg ? 0x80 : 0) | f.scale);
    for (qsizetype i = 0; i < digits.size(); ++i)
        d[2 + i / 2] |= uchar((digits[i] - '0') << (i % 2 ? 0 : 4));
}

bool fieldFromBinary(int type, int size, const QString &subtype, FieldDef *def)
{
    const int base = type & TypeMask;
    const bool varying = type & Varying;
    if (type & Array)
        return false;
    auto sub = [&](const char *s) { return subtype.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    switch (base) {
    case TypeInt:
    case TypeUInt:
        if (varying || (size != 1 && size != 2 && size != 4 && size != 8))
            return false;
        def->type = size <= 2 && !(base == TypeUInt && size == 2)
                        ? FieldType::SmallInt
                        : (sub("Autoinc") ? FieldType::AutoInc : FieldType::Integer);
        return true;
    case TypeBool:
        def->type = FieldType::Boolean;
        return !varying && (size == 1 || size == 2 || size == 4);
    case TypeFloat:
        def->type = FieldType::Real;
        return !varying && (size == 4 || size == 8);
    case TypeBcd:
        def->type = FieldType::Bcd;
        return !varying && size >= 2 && size <= 34;
    case TypeDate:
        def->type = FieldType::Date;
        return !varying && size == 4;
    case TypeTimeStamp:
        def->type = FieldType::Date;
        return !varying && size == 8;
    case TypeZString:
        def->type = sub("Text") ? FieldType::Memo : sub("WideText") ? FieldType::WideMemo : FieldType::String;
        return size > 0;
    case TypeUnicode:
        def->type = sub("Text") || sub("WideText") ? FieldType::WideMemo : FieldType::WideString;
        return size > 0;
    case TypeBytes:
        def->type = sub("Text") ? FieldType::Memo : sub("WideText") ? FieldType::WideMemo : FieldType::Blob;
        return size > 0;
    }
    return false;
}

class BinaryReader
{
public:
    BinaryReader(const QByteArray &bytes, const QString &name, const PacketLimits &limits)
        : r_(bytes, name), name_(name), limits_(limits)
    {
    }

    PacketData read()
    {
        r_.take(4); // the signature, already checked
        r_.take(8); // version and header size: every known version shares this layout
        const int nf = r_.u16();
        const quint32 nr = r_.u32();
        r_.take(6); // flags, size of the metadata
        if (nf > limits_.maxFields)
            fail(name_,
                 QStringLiteral("ha più campi di quanti ne siano ammessi (%1)").arg(limits_.maxFields));
        if (qint64(nr) > limits_.maxRows)
            fail(name_, QStringLiteral("ha più record di quanti ne siano ammessi (%1)").arg(limits_.maxRows));
        for (int i = 0; i < nf; ++i)
            readField();
        const int np = r_.u16();
        for (int i = 0; i < np; ++i)
            packetProp(readProp(r_));
        readRecords(nr);
        if (r_.left() != 0)
            damaged(name_, QStringLiteral("dopo l'ultimo dei %1 record dichiarati restano %2 byte")
                               .arg(nr)
                               .arg(r_.left()));
        applyChangeLog(p_, std::move(raw_));
        return std::move(p_);
    }

private:
    void readField()
    {
        FieldDef def;
        def.name = r_.shortName();
        if (def.name.isEmpty())
            damaged(name_, QStringLiteral("un campo è senza nome"));
        if (p_.fieldIndex(def.name) >= 0)
            damaged(name_, QStringLiteral("il campo %1 è descritto due volte").arg(def.name));
        FieldLayout lay;
        lay.size = r_.u16();
        lay.type = r_.u16();
        const int attrs = r_.u16();
        const int np = r_.u16();
        QString subtype;
        qint64 width = -1, decimals = 0;
        for (int i = 0; i < np; ++i) {
            const Prop p = readProp(r_);
            if (p.name == u"SUBTYPE")
                subtype = propText(p);
            else if (p.name == u"WIDTH")
                width = propInt(p, -1);
            else if (p.name == u"DECIMALS")
                decimals = propInt(p, 0);
        }
        if (!fieldFromBinary(lay.type, lay.size, subtype, &def))
            fail(name_,
                 QStringLiteral("usa un tipo di campo non gestito (tipo %1 di %2 byte per il campo %3)")
                     .arg(lay.type)
                     .arg(lay.size)
                     .arg(def.name));
        const bool fixedText = !(lay.type & Varying) && def.isText();
        if (def.type == FieldType::WideString || def.type == FieldType::String)
            def.size =
                int(width >= 0 ? qMin<qint64>(width, INT_MAX)
                               : (fixedText ? lay.size / (def.type == FieldType::WideString ? 2 : 1) : 0));
        if (def.type == FieldType::Bcd) {
            def.size = int(std::clamp<qint64>(width, 0, 64));
            def.scale = int(decimals);
            if (decimals < 0 || decimals > maxDecimals)
                damaged(name_, QStringLiteral("il campo %1 ha dimensioni non valide").arg(def.name));
        }
        def.required = attrs & AttrRequired;
        p_.fields.append(def);
        layout_.push_back(lay);
    }

    void packetProp(const Prop &p)
    {
        if (p.name == u"AUTOINCVALUE") {
            p_.autoIncSeed = propInt(p, 0);
            if (p_.autoIncSeed < 0)
                damaged(name_, QStringLiteral("il valore iniziale del contatore non è valido"));
        } else if (p.name == u"READONLY") {
            p_.readOnly = propInt(p, 0) != 0;
        } else if (p.name == u"CHANGE_LOG") {
            p_.changeLog = true;
            if ((p.type & TypeMask) != TypeInt || !(p.type & Array) || p.size != 4)
                damaged(name_, QStringLiteral("il registro delle modifiche non è valido"));
            const auto *d = reinterpret_cast<const uchar *>(p.data.constData());
            for (quint32 i = 0; i < p.count; ++i)
                raw_.changeLog.push_back(qFromLittleEndian<qint32>(d + 4 * i));
        }
    }

    void readRecords(quint32 nr)
    {
        const int nf = int(p_.fields.size());
        const int statusBytes = (nf + 3) / 4;
        // Every record takes at least its status bytes: a count that promises more records
        // than the file can hold is refused before anything is reserved.
        if (qint64(nr) * (1 + statusBytes) > r_.left())
            damaged(name_, QStringLiteral("dichiara %1 record, più di quanti ne contenga").arg(nr));
        raw_.rows.reserve(nr);
        raw_.states.reserve(nr);
        bool anyState = false;
        for (quint32 rec = 0; rec < nr; ++rec) {
            int status = r_.u8();
            if (status & RecordUnused)
                status = int(RowState::Deleted);
            status &= RecordStatusMask;
            anyState = anyState || status != 0;
            const uchar *bits = r_.take(statusBytes);
            std::vector<Value> row(static_cast<size_t>(nf));
            std::vector<bool> unchanged;
            for (int f = 0; f < nf; ++f) {
                const int b = (bits[f / 4] >> ((f % 4) * 2)) & 3;
                if (b == BlankUnchanged) {
                    unchanged.resize(size_t(nf), false);
                    unchanged[size_t(f)] = true;
                }
                if (b == 0)
                    row[size_t(f)] = value(f, rec + 1);
            }
            raw_.rows.push_back(std::move(row));
            raw_.unchanged.push_back(std::move(unchanged));
            raw_.states.push_back(status);
        }
        if (!anyState && raw_.changeLog.empty()) {
            raw_.states.clear();
            raw_.unchanged.clear();
        }
    }

    Value value(int f, quint32 recNo)
    {
        const FieldDef &def = p_.fields[f];
        const FieldLayout &lay = layout_[size_t(f)];
        const int base = lay.type & TypeMask;
        switch (def.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc:
            return Value(int64_t(r_.integer(lay.size, base == TypeInt)));
        case FieldType::Boolean:
            return Value(r_.integer(lay.size, false) != 0);
        case FieldType::Real:
            return Value(r_.real(lay.size));
        case FieldType::Date: {
            const double days =
                base == TypeTimeStamp ? std::floor(r_.real(8) / msecsPerDay) : double(r_.integer(4, true));
            if (!(days > 0 && days <= maxDay))
                return {};
            return Value(QDate::fromJulianDay(qint64(days) + julianDayZero));
        }
        case FieldType::Bcd: {
            Fixed fx;
            if (!decodeBcd(r_.take(lay.size), lay.size, def.scale, &fx))
                damaged(name_, QStringLiteral("il valore del campo %1 nel record %2 non è valido")
                                   .arg(def.name)
                                   .arg(recNo));
            return Value(fx);
        }
        default:
            break;
        }
        const uchar *d;
        qsizetype len;
        if (lay.type & Varying) {
            std::tie(d, len) = r_.varying(lay.size);
        } else {
            d = r_.take(lay.size);
            len = lay.size;
            if (base != TypeBytes) // fixed-size text ends at its first NUL
                len = base == TypeUnicode
                          ? qsizetype(std::find(reinterpret_cast<const char16_t *>(d),
                                                reinterpret_cast<const char16_t *>(d) + len / 2, 0) -
                                      reinterpret_cast<const char16_t *>(d)) *
                                2
                          : qsizetype(std::find(d, d + len, 0) - d);
        }
        if (def.type == FieldType::Blob)
            return Value(QByteArray(reinterpret_cast<const char *>(d), len));
        if (base == TypeUnicode || (base == TypeBytes && def.type == FieldType::WideMemo)) {
            if (len % 2)
                damaged(name_, QStringLiteral("il testo del campo %1 nel record %2 non è valido")
                                   .arg(def.name)
                                   .arg(recNo));
            return Value(utf16le(d, len));
        }
        return Value(decodeWindows1252(QByteArray::fromRawData(reinterpret_cast<const char *>(d), len)));
    }

    Reader r_;
    const QString &name_;
    const PacketLimits &limits_;
    PacketData p_;
    std::vector<FieldLayout> layout_;
    RawRows raw_;
};

// --- writing ---------------------------------------------------------------------------

class Writer
{
public:
    QByteArray out;
    void u8(int v) { out.append(char(v)); }
    void u16(int v)
    {
        uchar b[2];
        qToLittleEndian<quint16>(quint16(v), b);
        out.append(reinterpret_cast<const char *>(b), 2);
    }
    void u32(quint32 v)
    {
        uchar b[4];
        qToLittleEndian<quint32>(v, b);
        out.append(reinterpret_cast<const char *>(b), 4);
    }
    void integer(qint64 v, int size)
    {
        uchar b[8];
        qToLittleEndian<qint64>(v, b);
        out.append(reinterpret_cast<const char *>(b), size);
    }
    void varying(const QByteArray &data, int lengthSize)
    {
        integer(data.size(), lengthSize);
        out.append(data);
    }
    void shortName(const QString &s)
    {
        const QByteArray b = encodeWindows1252(s);
        if (b.size() > 255)
            throw PacketError(
                QStringLiteral("Il nome \"%1\" è troppo lungo per un pacchetto binario.").arg(s));
        u8(int(b.size()));
        out.append(b);
    }
    void intProp(const char *name, qint64 v)
    {
        const int size = v >= INT32_MIN && v <= INT32_MAX ? 4 : 8;
        shortName(QLatin1String(name));
        u16(size);
        u16(TypeInt);
        integer(v, size);
    }
    void textProp(const char *name, const char *text)
    {
        shortName(QLatin1String(name));
        u16(1);
        u16(TypeZString | Varying);
        varying(QByteArray(text), 1);
    }
};

int lengthSizeFor(qint64 maxBytes)
{
    return maxBytes <= 0xFF ? 1 : maxBytes <= 0xFFFF ? 2 : 4;
}

QByteArray textBytes(const FieldDef &def, const Value &v)
{
    const QString s = v.toString();
    if (def.type == FieldType::WideString || def.type == FieldType::WideMemo) {
        QByteArray b(s.size() * 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < s.size(); ++i)
            qToLittleEndian<quint16>(s[i].unicode(), b.data() + 2 * i);
        return b;
    }
    return encodeWindows1252(s);
}

FieldLayout layoutFor(const PacketData &p, int f)
{
    const FieldDef &def = p.fields[f];
    switch (def.type) {
    case FieldType::SmallInt:
        return {TypeInt, 2};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {TypeInt, 4};
    case FieldType::Boolean:
        return {TypeBool, 2};
    case FieldType::Date:
        return {TypeDate, 4};
    case FieldType::Bcd:
        return {TypeBcd, bcdSize};
    case FieldType::Real:
        return {TypeFloat, 8};
    case FieldType::WideMemo:
    case FieldType::Memo:
    case FieldType::Blob:
        return {TypeBytes | Varying, 4};
    case FieldType::WideString:
    case FieldType::String:
        break;
    }
    // The length before each value must hold the declared width and any longer value.
    const int charBytes = def.type == FieldType::WideString ? 2 : 1;
    qint64 maxBytes = qint64(def.size) * charBytes;
    for (const auto &row : p.rows)
        if (size_t(f) < row.size() && !row[size_t(f)].isNull())
            maxBytes = qMax<qint64>(maxBytes, row[size_t(f)].toString().size() * charBytes);
    return {(def.type == FieldType::WideString ? TypeUnicode : TypeZString) | Varying,
            lengthSizeFor(maxBytes)};
}

} // namespace

PacketData readBinary(const QByteArray &bytes, const QString &sourceName, const PacketLimits &limits)
{
    return BinaryReader(bytes, sourceName, limits).read();
}

QByteArray writeBinary(const PacketData &p)
{
    const int nf = int(p.fields.size());
    if (nf > 0xFFFF || p.rows.size() > 0xFFFFFFFFu)
        throw PacketError(QStringLiteral("Il pacchetto ha troppi campi o record per la forma binaria."));
    Writer w;
    w.out.append(reinterpret_cast<const char *>(binarySignature), 4);
    w.u16(1); // version 1.0
    w.u16(0);
    w.u32(headerSize);
    w.u16(nf);
    w.u32(quint32(p.rows.size()));
    w.u32(3); // metadata included, its size in the header
    w.u16(0); // size of header and metadata, set below
    std::vector<FieldLayout> layouts;
    for (int f = 0; f < nf; ++f) {
        const FieldDef &def = p.fields[f];
        const FieldLayout lay = layoutFor(p, f);
        layouts.push_back(lay);
        w.shortName(def.name);
        w.u16(lay.size);
        w.u16(lay.type);
        w.u16((def.type == FieldType::AutoInc ? AttrReadOnly : 0) | (def.required ? AttrRequired : 0));
        const char *subtype = def.type == FieldType::AutoInc    ? "Autoinc"
                              : def.type == FieldType::Memo     ? "Text"
                              : def.type == FieldType::WideMemo ? "WideText"
                              : def.type == FieldType::Blob     ? "Binary"
                                                                : nullptr;
        const bool hasWidth = (def.type == FieldType::WideString || def.type == FieldType::String ||
                               def.type == FieldType::Bcd) &&
                              def.size > 0;
        w.u16((subtype ? 1 : 0) + (hasWidth ? 1 : 0) + (def.type == FieldType::Bcd ? 1 : 0));
        if (subtype)
            w.textProp("SUBTYPE", subtype);
        if (hasWidth)
            w.intProp("WIDTH", def.size);
        if (def.type == FieldType::Bcd)
            w.intProp("DECIMALS", def.scale);
    }
    const bool states = p.changeLog && p.rowStates.size() == p.rows.size();
    const std::vector<qint64> log = states ? changeLogFor(p) : std::vector<qint64>{};
    w.u16((p.autoIncSeed > 0 ? 1 : 0) + (p.readOnly ? 1 : 0) + (states ? 1 : 0));
    if (p.autoIncSeed > 0)
        w.intProp("AUTOINCVALUE", p.autoIncSeed);
    if (p.readOnly)
        w.intProp("READONLY", 1);
    if (states) {
        w.shortName(QStringLiteral("CHANGE_LOG"));
        w.u16(4);
        w.u16(TypeInt | Array);
        w.u32(quint32(log.size()));
        for (qint64 v : log)
            w.integer(v, 4);
    }
    const qsizetype meta = w.out.size();
    qToLittleEndian<quint16>(quint16(meta <= 0xFFFF ? meta : 0), w.out.data() + 22);

    const int statusBytes = (nf + 3) / 4;
    for (size_t r = 0; r < p.rows.size(); ++r) {
        const auto &row = p.rows[r];
        w.u8(states ? (p.rowStates[r] & RecordStatusMask) : 0);
        const qsizetype bitsAt = w.out.size();
        w.out.append(statusBytes, '\0');
        for (int f = 0; f < nf; ++f) {
            const Value v = size_t(f) < row.size() ? row[size_t(f)] : Value();
            const FieldDef &def = p.fields[f];
            if (v.isNull() || (def.type == FieldType::Date && !v.toDate().isValid())) {
                w.out[bitsAt + f / 4] = char(uchar(w.out[bitsAt + f / 4]) | (BlankNull << ((f % 4) * 2)));
                continue;
            }
            const FieldLayout &lay = layouts[size_t(f)];
            switch (def.type) {
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::AutoInc:
                w.integer(v.toInt(), lay.size);
                break;
            case FieldType::Boolean:
                w.integer(v.toBool() ? 1 : 0, 2);
                break;
            case FieldType::Date:
                w.integer(v.toDate().toJulianDay() - julianDayZero, 4);
                break;
            case FieldType::Real: {
                const double d = v.toDouble();
                quint64 bits;
                std::memcpy(&bits, &d, 8);
                w.integer(qint64(bits), 8);
                break;
            }
            case FieldType::Bcd: {
                uchar b[bcdSize];
                encodeBcd(v.toFixed(def.scale), b);
                w.out.append(reinterpret_cast<const char *>(b), bcdSize);
                break;
            }
            case FieldType::Blob:
                w.varying(v.toBytes(), lay.size);
                break;
            default:
                w.varying(textBytes(def, v), lay.size);
                break;
            }
        }
    }
    return w.out;
}

} // namespace qv::packetio
