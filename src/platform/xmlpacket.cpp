// The XML form of a data packet (DATAPACKET 2.0): METADATA with FIELDS and PARAMS, then
// ROWDATA with one ROW per record, a null value being an absent attribute.
#include "platform/packetformats.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>

namespace qv::packetio
{
namespace
{

// How a field type is spelled in the XML form.
struct XmlType {
    const char *fieldtype;
    const char *subtype; // nullptr: none
};

XmlType xmlTypeOf(FieldType t)
{
    switch (t) {
    case FieldType::WideString:
        return {"string.uni", nullptr};
    case FieldType::String:
        return {"string", nullptr};
    case FieldType::SmallInt:
        return {"i2", nullptr};
    case FieldType::Integer:
        return {"i4", nullptr};
    case FieldType::AutoInc:
        return {"i4", "Autoinc"};
    case FieldType::Boolean:
        return {"boolean", nullptr};
    case FieldType::Date:
        return {"date", nullptr};
    case FieldType::Bcd:
        return {"fixed", nullptr};
    case FieldType::WideMemo:
        return {"bin.hex", "WideText"};
    case FieldType::Memo:
        return {"bin.hex", "Text"};
    case FieldType::Real:
        return {"r8", nullptr};
    case FieldType::Blob:
        return {"bin.hex", "Binary"};
    }
    return {"string.uni", nullptr};
}

// The common spellings of other writers are accepted too.
bool fieldTypeFromXml(QStringView type, QStringView subtype, FieldType *out)
{
    auto is = [&](const char *s) { return type.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    auto sub = [&](const char *s) { return subtype.compare(QLatin1String(s), Qt::CaseInsensitive) == 0; };
    if (is("string.uni") || is("string.unicode"))
        *out = sub("Text") || sub("WideText") ? FieldType::WideMemo : FieldType::WideString;
    else if (is("string"))
        *out = sub("Text") ? FieldType::Memo : sub("WideText") ? FieldType::WideMemo : FieldType::String;
    else if (is("i1") || is("ui1") || is("i2"))
        *out = FieldType::SmallInt;
    else if (is("i4") || is("ui2") || is("ui4") || is("i8") || is("ui8"))
        *out = sub("Autoinc") ? FieldType::AutoInc : FieldType::Integer;
    else if (is("boolean"))
        *out = FieldType::Boolean;
    else if (is("date") || is("dateTime") || is("SQLdateTime") || is("datetime.tz"))
        *out = FieldType::Date;
    else if (is("fixed") || is("fixedFMT"))
        *out = FieldType::Bcd;
    else if (is("r8") || is("r4"))
        *out = FieldType::Real;
    else if (is("bin.hex"))
        *out = sub("Text") ? FieldType::Memo : sub("WideText") ? FieldType::WideMemo : FieldType::Blob;
    else
        return false;
    return true;
}

bool isTrue(QStringView v)
{
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || v == u"1";
}

int digit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9' ? c.unicode() - '0' : -1;
}

int number(QStringView v, qsizetype from, qsizetype len)
{
    int n = 0;
    for (qsizetype i = from; i < from + len; ++i) {
        const int d = digit(v[i]);
        if (d < 0)
            return -1;
        n = n * 10 + d;
    }
    return n;
}

// "yyyymmdd", the start of a dateTime ("yyyymmddThh:mm:ss"), or "yyyy-mm-dd".
QDate parseDate(QStringView v)
{
    const bool dashed = v.size() >= 10 && v[4] == u'-' && v[7] == u'-';
    if (!dashed && (v.size() < 8 || (v.size() > 8 && v[8] != u'T' && v[8] != u' ')))
        return {};
    const int y = number(v, 0, 4), m = number(v, dashed ? 5 : 4, 2), d = number(v, dashed ? 8 : 6, 2);
    if (y < 1 || m < 1 || d < 1) // also a part that is not all digits
        return {};
    return QDate(y, m, d);
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class XmlReader
{
public:
    XmlReader(const QByteArray &bytes, const QString &name, const PacketLimits &limits)
        : bytes_(bytes), name_(name), limits_(limits)
    {
        // UTF-16 text is handed over whole: only where every character below 128 is one byte
        // can the text be cut before a "<".
        const qsizetype n = bytes.size();
        const auto *d = reinterpret_cast<const uchar *>(bytes.constData());
        const bool wide = (n >= 2 && (d[0] == 0 || d[1] == 0 || d[0] == 0xFF || d[0] == 0xFE));
        if (wide) {
            xml_.addData(bytes);
            fed_ = n;
        } else {
            feed();
        }
    }

    PacketData read()
    {
        auto t = next();
        while (t != QXmlStreamReader::StartElement && t != QXmlStreamReader::Invalid &&
               t != QXmlStreamReader::EndDocument)
            t = next();
        checkXml();
        if (t != QXmlStreamReader::StartElement || xml_.name() != u"DATAPACKET")
            fail(name_, QStringLiteral("non è un pacchetto di dati"));
        bool sawFields = false;
        while (nextStartElement()) {
            if (xml_.name() == u"METADATA") {
                readMetadata();
                sawFields = true;
            } else if (xml_.name() == u"ROWDATA") {
                if (!sawFields)
                    damaged(name_, QStringLiteral("i record precedono la descrizione dei campi"));
                readRows();
            } else {
                skipElement();
            }
        }
        checkXml();
        // Only comments and white space may follow the root.
        for (t = next(); t != QXmlStreamReader::EndDocument && t != QXmlStreamReader::Invalid; t = next()) {
        }
        checkXml();
        if (!sawFields)
            damaged(name_, QStringLiteral("manca la descrizione dei campi"));
        applyChangeLog(p_, std::move(raw_));
        return std::move(p_);
    }

private:
    // Every token passes here. A DTD, wherever it stands (QXmlStreamReader also accepts one
    // inside an element), is refused before the reader goes on to expand what it declares.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const auto t = xml_.readNext();
            if (t == QXmlStreamReader::Invalid && fed_ < bytes_.size() &&
                xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                feed();
                continue;
            }
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                fail(name_, QStringLiteral("contiene una dichiarazione DTD o entità, non ammesse in un "
                                           "pacchetto di dati"));
            return t;
        }
    }

    // As QXmlStreamReader::readNextStartElement and skipCurrentElement, through next().
    bool nextStartElement()
    {
        for (auto t = next(); t != QXmlStreamReader::Invalid; t = next()) {
            if (t == QXmlStreamReader::EndElement || t == QXmlStreamReader::EndDocument)
                return false;
            if (t == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    void skipElement()
    {
        for (int depth = 1; depth > 0;) {
            const auto t = next();
            if (t == QXmlStreamReader::Invalid)
                return;
            if (t == QXmlStreamReader::EndElement)
                --depth;
            else if (t == QXmlStreamReader::StartElement)
                ++depth;
        }
    }

    // Hands the reader the next block of the file. A block ends just before a "<", which in
    // UTF-8 (and any encoding that keeps ASCII) is never part of another character, so that the
    // reader holds one block and the element it is reading, never the whole file decoded. An
    // element longer than a block goes whole, once checked.
    void feed()
    {
        constexpr qsizetype kBlock = 64 * 1024;
        const char *d = bytes_.constData();
        const qsizetype n = bytes_.size();
        qsizetype end = std::min(n, fed_ + kBlock);
        if (end < n) {
            const void *lt = fed_ + 1 < end ? memrchr(d + fed_ + 1, '<', size_t(end - fed_ - 1)) : nullptr;
            if (lt) {
                end = static_cast<const char *>(lt) - d;
            } else {
                const void *following = memchr(d + end, '<', size_t(n - end));
                end = following ? static_cast<const char *>(following) - d : n;
                checkLongRecord(fed_, end);
            }
        }
        xml_.addData(QByteArray::fromRawData(d + fed_, end - fed_));
        fed_ = end;
    }

    // The most bytes a value of the field can take in the file: a text of its width with every
    // character written as a reference ("&#1114111;"), a number, date or flag in any sane
    // spelling. Memos and binary values have no bound of their own.
    static qint64 maxRawLength(const FieldDef &def)
    {
        switch (def.type) {
        case FieldType::WideString:
        case FieldType::String:
            return def.size > 0 ? qint64(def.size) * 10 + 64 : -1;
        case FieldType::WideMemo:
        case FieldType::Memo:
        case FieldType::Blob:
            return -1;
        default:
            return 256;
        }
    }

    // A record longer than a block: a value far longer than its field can hold would be read
    // whole into memory only to be cut, so the packet is refused first.
    void checkLongRecord(qsizetype from, qsizetype to)
    {
        const char *d = bytes_.constData();
        if (p_.fields.isEmpty() || to - from < 5 || memcmp(d + from, "<ROW", 4) != 0 ||
            !isXmlSpace(d[from + 4]))
            return;
        for (qsizetype i = from + 4;;) {
            while (i < to && isXmlSpace(d[i]))
                ++i;
            const qsizetype nameStart = i;
            while (i < to && !isXmlSpace(d[i]) && d[i] != '=' && d[i] != '/' && d[i] != '>')
                ++i;
            const qsizetype nameEnd = i;
            while (i < to && isXmlSpace(d[i]))
                ++i;
            if (nameEnd == nameStart || i >= to || d[i] != '=')
                return; // the end of the tag, or something the reader will report
            ++i;
            while (i < to && isXmlSpace(d[i]))
                ++i;
            if (i >= to || (d[i] != '"' && d[i] != '\''))
                return;
            const char quote = d[i++];
            const void *close = memchr(d + i, quote, size_t(to - i));
            if (!close)
                return;
            const qsizetype valueEnd = static_cast<const char *>(close) - d;
            const int f =
                byName_.value(QString::fromUtf8(d + nameStart, nameEnd - nameStart).toCaseFolded(), -1);
            if (f >= 0) {
                const FieldDef &def = p_.fields[f];
                const qint64 most = maxRawLength(def);
                if (most >= 0 && valueEnd - i > most)
                    damaged(name_,
                            QStringLiteral("il valore del campo %1 nel record %2 è lungo %3 byte, ben oltre "
                                           "la larghezza del campo")
                                .arg(def.name)
                                .arg(qint64(raw_.rows.size()) + 1)
                                .arg(valueEnd - i));
            }
            i = valueEnd + 1;
        }
    }

    void checkXml()
    {
        if (xml_.hasError()) {
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                damaged(name_,
                        QStringLiteral("il testo XML si interrompe alla riga %1").arg(xml_.lineNumber()));
            damaged(name_, QStringLiteral("testo XML non valido alla riga %1, colonna %2")
                               .arg(xml_.lineNumber())
                               .arg(xml_.columnNumber()));
        }
    }

    void readMetadata()
    {
        while (nextStartElement()) {
            if (xml_.name() == u"FIELDS") {
                while (nextStartElement()) {
                    if (xml_.name() == u"FIELD")
                        readField();
                    skipElement();
                }
            } else if (xml_.name() == u"PARAMS") {
                readParams();
                skipElement();
            } else {
                skipElement();
            }
        }
    }

    void readField()
    {
        if (p_.fields.size() >= limits_.maxFields)
            fail(name_,
                 QStringLiteral("ha più campi di quanti ne siano ammessi (%1)").arg(limits_.maxFields));
        const auto a = xml_.attributes();
        FieldDef def;
        def.name = a.value(QLatin1String("attrname")).toString();
        if (def.name.isEmpty())
            damaged(name_, QStringLiteral("un campo è senza nome"));
        // Names are unique whatever their case; one folded key serves both checks and lookups.
        const QString key = def.name.toCaseFolded();
        if (byName_.contains(key))
            damaged(name_, QStringLiteral("il campo %1 è descritto due volte").arg(def.name));
        const auto type = a.value(QLatin1String("fieldtype"));
        if (!fieldTypeFromXml(type, a.value(QLatin1String("SUBTYPE")), &def.type))
            fail(name_, QStringLiteral("usa un tipo di campo non gestito (\"%1\" per il campo %2)")
                            .arg(type.toString(), def.name));
        const int width = a.value(QLatin1String("WIDTH")).toInt();
        if (def.type == FieldType::WideString || def.type == FieldType::String || def.type == FieldType::Bcd)
            def.size = width;
        if (def.type == FieldType::Bcd)
            def.scale = a.value(QLatin1String("DECIMALS")).toInt();
        if (def.scale < 0 || def.scale > 4 || def.size < 0)
            damaged(name_, QStringLiteral("il campo %1 ha dimensioni non valide").arg(def.name));
        def.required = isTrue(a.value(QLatin1String("required")));
        p_.fields.append(def);
        byName_.insert(key, int(p_.fields.size() - 1));
    }

    void readParams()
    {
        const auto a = xml_.attributes();
        if (a.hasAttribute(QLatin1String("AUTOINCVALUE"))) {
            bool ok = false;
            p_.autoIncSeed = a.value(QLatin1String("AUTOINCVALUE")).toLongLong(&ok);
            if (!ok || p_.autoIncSeed < 0)
                damaged(name_, QStringLiteral("il valore iniziale del contatore non è valido"));
        }
        p_.readOnly = isTrue(a.value(QLatin1String("READONLY")));
        if (a.hasAttribute(QLatin1String("CHANGE_LOG"))) {
            p_.changeLog = true;
            const auto parts = a.value(QLatin1String("CHANGE_LOG")).split(u' ', Qt::SkipEmptyParts);
            if (qint64(parts.size()) > 3 * limits_.maxRows)
                fail(name_, QStringLiteral("ha un registro delle modifiche troppo lungo"));
            for (const auto &part : parts) {
                bool ok = false;
                raw_.changeLog.push_back(part.toLongLong(&ok));
                if (!ok)
                    damaged(name_, QStringLiteral("il registro delle modifiche non è valido"));
            }
        }
    }

    int fieldOf(QStringView attr)
    {
        // Attributes usually follow the field order, skipping the null ones: look ahead from
        // the last match first, so that a row costs one pass over the fields at most.
        const int nf = int(p_.fields.size());
        for (int f = guess_; f < nf; ++f)
            if (p_.fields[f].name == attr) {
                guess_ = f + 1;
                return f;
            }
        const int f = byName_.value(attr.toString().toCaseFolded(), -1);
        if (f >= 0)
            guess_ = f + 1;
        return f;
    }

    void readRows()
    {
        const int nf = int(p_.fields.size());
        while (nextStartElement()) {
            if (xml_.name() != u"ROW") {
                skipElement();
                continue;
            }
            if (qint64(raw_.rows.size()) >= limits_.maxRows)
                fail(name_,
                     QStringLiteral("ha più record di quanti ne siano ammessi (%1)").arg(limits_.maxRows));
            const qint64 rowNo = qint64(raw_.rows.size()) + 1;
            std::vector<Value> row(static_cast<size_t>(nf));
            int state = -1;
            guess_ = 0;
            const auto attrs = xml_.attributes();
            for (const auto &attr : attrs) {
                const QStringView an = attr.name();
                if (an == u"RowState") {
                    bool ok = false;
                    state = attr.value().toInt(&ok);
                    if (!ok || state < 0)
                        damaged(name_, QStringLiteral("lo stato del record %1 non è valido").arg(rowNo));
                    continue;
                }
                const int f = fieldOf(an);
                if (f < 0)
                    damaged(name_,
                            QStringLiteral("il record %1 ha il campo sconosciuto %2").arg(rowNo).arg(an));
                row[size_t(f)] = convert(p_.fields[f], attr.value(), rowNo); // never null
            }
            skipElement();
            if (state >= 0 && raw_.states.size() != raw_.rows.size())
                damaged(name_, QStringLiteral("solo alcuni record hanno uno stato"));
            if (state >= 0) {
                raw_.states.push_back(state);
                // In a modified record an absent attribute is a value left as it was.
                std::vector<bool> unchanged;
                if (state & int(RowState::Modified))
                    for (const Value &v : row)
                        unchanged.push_back(v.isNull());
                raw_.unchanged.push_back(std::move(unchanged));
            } else if (!raw_.states.empty()) {
                damaged(name_, QStringLiteral("solo alcuni record hanno uno stato"));
            }
            raw_.rows.push_back(std::move(row));
        }
        if (raw_.states.empty())
            raw_.unchanged.clear();
    }

    Value convert(const FieldDef &def, QStringView v, qint64 rowNo)
    {
        auto bad = [&]() {
            damaged(name_, QStringLiteral("il valore \"%1\" del campo %2 nel record %3 non è valido")
                               .arg(v.left(40).toString(), def.name)
                               .arg(rowNo));
        };
        bool ok = true;
        switch (def.type) {
        case FieldType::WideString:
        case FieldType::String:
            // As an assignment would: a text never holds more than its field's width.
            return Value((def.size > 0 && v.size() > def.size ? v.left(def.size) : v).toString());
        case FieldType::WideMemo:
        case FieldType::Memo:
            return Value(v.toString());
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::AutoInc: {
            const qint64 i = v.toLongLong(&ok);
            if (!ok)
                bad();
            return Value(int64_t(i));
        }
        case FieldType::Boolean:
            if (isTrue(v))
                return Value(true);
            if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 && v != u"0")
                bad();
            return Value(false);
        case FieldType::Date: {
            const QDate d = parseDate(v);
            if (!d.isValid())
                bad();
            return Value(d);
        }
        case FieldType::Bcd: {
            // The whole part must fit in 64 bits once scaled.
            qsizetype sep = v.indexOf(u'.');
            if (sep < 0)
                sep = v.indexOf(u',');
            const QStringView whole = sep < 0 ? v : v.left(sep);
            const qsizetype digits =
                whole.size() - (whole.startsWith(u'-') || whole.startsWith(u'+') ? 1 : 0);
            Fixed f;
            if (digits > 18 - def.scale || !Fixed::parse(v, def.scale, &f))
                bad();
            return Value(f);
        }
        case FieldType::Real: {
            double d = v.toDouble(&ok);
            if (!ok)
                d = v.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok)
                bad();
            return Value(d);
        }
        case FieldType::Blob: {
            auto r = QByteArray::fromBase64Encoding(v.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!r)
                bad();
            return Value(*r);
        }
        }
        return {};
    }

    const QByteArray &bytes_;
    qsizetype fed_ = 0; // bytes handed to the reader so far
    QXmlStreamReader xml_;
    const QString &name_;
    const PacketLimits &limits_;
    PacketData p_;
    RawRows raw_;
    QHash<QString, int> byName_;
    int guess_ = 0;
};

// XML 1.0 cannot carry most control characters, not even as references.
void checkXmlText(const QString &s, const QString &field)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        bool ok = c >= 0x20 || c == 0x9 || c == 0xA || c == 0xD;
        if (c == 0xFFFE || c == 0xFFFF)
            ok = false;
        if (QChar::isHighSurrogate(c)) {
            ok = i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode());
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            ok = false;
        }
        if (!ok)
            throw PacketError(
                QStringLiteral("Il campo %1 contiene un carattere di controllo (codice %2) che un "
                               "pacchetto XML non può contenere.")
                    .arg(field)
                    .arg(int(c)));
    }
}

// Field names become attribute names of every ROW.
void checkXmlName(const QString &name)
{
    bool ok = !name.isEmpty() && (name[0].isLetter() || name[0] == u'_');
    for (QChar c : name)
        ok = ok && (c.isLetterOrNumber() || c.isMark() || c == u'_' || c == u'-' || c == u'.');
    if (!ok)
        throw PacketError(
            QStringLiteral("Il nome di campo \"%1\" non può comparire in un pacchetto XML.").arg(name));
}

QString xmlValue(const FieldDef &def, const Value &v)
{
    switch (def.type) {
    case FieldType::WideString:
    case FieldType::String:
    case FieldType::WideMemo:
    case FieldType::Memo: {
        QString s = v.toString();
        checkXmlText(s, def.name);
        return s;
    }
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return QString::number(v.toInt());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyyMMdd"));
    case FieldType::Bcd:
        return v.toFixed(def.scale).toString();
    case FieldType::Real:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case FieldType::Blob:
        return QString::fromLatin1(v.toBytes().toBase64());
    }
    return {};
}

} // namespace

PacketData readXml(const QByteArray &bytes, const QString &sourceName, const PacketLimits &limits)
{
    return XmlReader(bytes, sourceName, limits).read();
}

QByteArray writeXml(const PacketData &p)
{
    QByteArray out;
    out.reserve(qsizetype(256 + p.fields.size() * 64 + p.rows.size() * size_t(p.fields.size()) * 24));
    QXmlStreamWriter w(&out);
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("DATAPACKET"));
    w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    w.writeStartElement(QStringLiteral("METADATA"));
    w.writeStartElement(QStringLiteral("FIELDS"));
    for (const FieldDef &f : p.fields) {
        const XmlType t = xmlTypeOf(f.type);
        checkXmlName(f.name);
        w.writeEmptyElement(QStringLiteral("FIELD"));
        w.writeAttribute(QStringLiteral("attrname"), f.name);
        w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(t.fieldtype));
        if (f.type == FieldType::AutoInc)
            w.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        if (f.required)
            w.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (t.subtype)
            w.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(t.subtype));
        if (f.type == FieldType::Bcd)
            w.writeAttribute(QStringLiteral("DECIMALS"), QString::number(f.scale));
        if ((f.type == FieldType::WideString || f.type == FieldType::String || f.type == FieldType::Bcd) &&
            f.size > 0)
            w.writeAttribute(QStringLiteral("WIDTH"), QString::number(f.size));
    }
    w.writeEndElement(); // FIELDS
    w.writeEmptyElement(QStringLiteral("PARAMS"));
    const bool states = p.changeLog && p.rowStates.size() == p.rows.size();
    if (states) {
        QStringList log;
        for (qint64 n : changeLogFor(p))
            log << QString::number(n);
        if (!log.isEmpty())
            w.writeAttribute(QStringLiteral("CHANGE_LOG"), log.join(QLatin1Char(' ')));
    }
    if (p.autoIncSeed > 0)
        w.writeAttribute(QStringLiteral("AUTOINCVALUE"), QString::number(p.autoIncSeed));
    if (p.readOnly)
        w.writeAttribute(QStringLiteral("READONLY"), QStringLiteral("TRUE"));
    w.writeEndElement(); // METADATA
    w.writeStartElement(QStringLiteral("ROWDATA"));
    for (size_t r = 0; r < p.rows.size(); ++r) {
        const auto &row = p.rows[r];
        w.writeEmptyElement(QStringLiteral("ROW"));
        if (states)
            w.writeAttribute(QStringLiteral("RowState"), QString::number(p.rowStates[r]));
        for (qsizetype f = 0; f < p.fields.size() && size_t(f) < row.size(); ++f)
            if (!row[size_t(f)].isNull())
                w.writeAttribute(p.fields[f].name, xmlValue(p.fields[f], row[size_t(f)]));
    }
    w.writeEndElement(); // ROWDATA
    w.writeEndElement(); // DATAPACKET
    w.writeEndDocument();
    return out;
}

} // namespace qv::packetio
