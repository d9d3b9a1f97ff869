#pragma once
// Field definitions of a client dataset: the types a data packet knows.
#include <QList>
#include <QString>

namespace qv
{

enum class FieldType {
    WideString, // wide string (n): UTF-16 text of up to n characters
    String,     // string (n): Windows-1252 text of up to n characters
    SmallInt,   // 16-bit integer
    Integer,    // 32-bit integer
    AutoInc,    // auto-increment integer id, assigned on post, read-only
    Boolean,
    Date,     // QDate; invalid means no date
    Bcd,      // fixed decimal, scaled int64 with `scale` decimals (2 or 3)
    WideMemo, // wide text of any length
    Memo,     // single-byte text of any length
    Real,     // double
    Blob,     // raw bytes
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::WideString;
    int size = 0;  // width for strings; precision (total digits) for Bcd, 0 meaning the default
    int scale = 0; // decimals for Bcd
    bool required = false;

    FieldDef() = default;
    FieldDef(QString n, FieldType t, int sz = 0, int sc = 0)
        : name(std::move(n)), type(t), size(sz), scale(sc)
    {
    }

    bool isText() const
    {
        return type == FieldType::WideString || type == FieldType::String || type == FieldType::WideMemo ||
               type == FieldType::Memo;
    }
    bool isInteger() const
    {
        return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoInc;
    }
    bool operator==(const FieldDef &) const = default;
};

using FieldDefs = QList<FieldDef>;

// Shorthands for building definitions.
inline FieldDef wideStringField(const QString &n, int width)
{
    return {n, FieldType::WideString, width};
}
inline FieldDef stringField(const QString &n, int width)
{
    return {n, FieldType::String, width};
}
inline FieldDef smallIntField(const QString &n)
{
    return {n, FieldType::SmallInt};
}
inline FieldDef integerField(const QString &n)
{
    return {n, FieldType::Integer};
}
inline FieldDef autoIncField(const QString &n)
{
    return {n, FieldType::AutoInc};
}
inline FieldDef booleanField(const QString &n)
{
    return {n, FieldType::Boolean};
}
inline FieldDef dateField(const QString &n)
{
    return {n, FieldType::Date};
}
inline FieldDef bcdField(const QString &n, int decimals = 2, int precision = 0)
{
    return {n, FieldType::Bcd, precision, decimals};
}
inline FieldDef wideMemoField(const QString &n)
{
    return {n, FieldType::WideMemo};
}
inline FieldDef memoField(const QString &n)
{
    return {n, FieldType::Memo};
}
inline FieldDef realField(const QString &n)
{
    return {n, FieldType::Real};
}
inline FieldDef blobField(const QString &n)
{
    return {n, FieldType::Blob};
}

QString fieldTypeName(FieldType t);

} // namespace qv
