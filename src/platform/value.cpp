#include "platform/value.h"
#include "platform/fielddef.h"

#include <algorithm>
#include <cmath>

namespace qv
{

namespace
{
int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Divides rounding halves away from zero.
int64_t divRound(int64_t num, int64_t den)
{
    int64_t q = num / den, r = num % den;
    if (2 * (r < 0 ? -r : r) >= den)
        q += (num < 0) ? -1 : 1;
    return q;
}
} // namespace

QString fieldTypeName(FieldType t)
{
    switch (t) {
    case FieldType::WideString:
        return QStringLiteral("WideString");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Bcd:
        return QStringLiteral("BCD");
    case FieldType::WideMemo:
        return QStringLiteral("WideMemo");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Real:
        return QStringLiteral("Real");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    }
    return QStringLiteral("?");
}

Fixed Fixed::fromDouble(double v, int scale)
{
    const double scaled = v * double(pow10(scale));
    // Round the decimal representation, not the binary one: 2.675 * 100 is 267.49999…
    const double r = std::round(scaled * 1e6) / 1e6;
    return {int64_t(r < 0 ? std::ceil(r - 0.5) : std::floor(r + 0.5)), scale};
}

double Fixed::toDouble() const
{
    return double(units) / double(pow10(scale));
}

Fixed Fixed::rescaled(int newScale) const
{
    if (newScale == scale)
        return *this;
    if (newScale > scale)
        return {units * pow10(newScale - scale), newScale};
    return {divRound(units, pow10(scale - newScale)), newScale};
}

bool Fixed::operator==(const Fixed &o) const
{
    const int s = std::max(scale, o.scale);
    return rescaled(s).units == o.rescaled(s).units;
}

QString Fixed::toItalian(bool grouping) const
{
    const bool neg = units < 0;
    // The magnitude as unsigned, so that the most negative amount prints too.
    const uint64_t a = neg ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    const uint64_t p = uint64_t(pow10(scale));
    QString whole = QString::number(a / p);
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char('.'));
    QString s = neg ? QLatin1Char('-') + whole : whole;
    if (scale > 0)
        s += QLatin1Char(',') + QString::number(a % p).rightJustified(scale, QLatin1Char('0'));
    return s;
}

QString Fixed::toString() const
{
    const bool neg = units < 0;
    const uint64_t a = neg ? uint64_t(-(units + 1)) + 1 : uint64_t(units);
    const uint64_t p = uint64_t(pow10(scale));
    QString s = QString::number(a / p);
    if (scale > 0)
        s += QLatin1Char('.') + QString::number(a % p).rightJustified(scale, QLatin1Char('0'));
    return neg ? QLatin1Char('-') + s : s;
}

bool Fixed::parse(QStringView text, int scale, Fixed *out)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool neg = false;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        neg = t[0] == u'-';
        t = t.mid(1);
    }
    qsizetype sep = t.indexOf(u'.');
    if (sep < 0)
        sep = t.indexOf(u',');
    const QStringView ip = sep < 0 ? t : t.left(sep);
    const QStringView fp = sep < 0 ? QStringView() : t.mid(sep + 1);
    if (ip.isEmpty() && fp.isEmpty())
        return false;
    // 18 significant digits always fit in int64 once scaled; more would overflow.
    if (ip.size() + scale > 18 || scale > 6 || scale < 0)
        return false;
    auto isDigit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    if (!std::all_of(ip.begin(), ip.end(), isDigit) || !std::all_of(fp.begin(), fp.end(), isDigit))
        return false;
    int64_t units = 0;
    for (QChar c : ip)
        units = units * 10 + (c.unicode() - '0');
    // Digits past the scale round the result, halves away from zero.
    for (qsizetype i = 0; i < scale; ++i)
        units = units * 10 + (i < fp.size() ? fp[i].unicode() - '0' : 0);
    if (fp.size() > scale && fp[scale].unicode() >= '5')
        units += 1;
    *out = {neg ? -units : units, scale};
    return true;
}

bool Fixed::parseItalian(QStringView text, int scale, Fixed *out)
{
    QStringView t = text.trimmed();
    QStringView sign;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        sign = t.left(1);
        t = t.mid(1);
    }
    auto digits = [](QStringView s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; });
    };
    // "1.234.567": a first group of one to three digits, then groups of exactly three.
    auto grouped = [&](QStringView s) {
        const auto groups = s.split(u'.');
        if (groups.size() < 2 || groups.front().isEmpty() || groups.front().size() > 3 ||
            groups.front().front() == u'0')
            return false;
        return std::all_of(groups.begin(), groups.end(), [&](QStringView g) {
            return digits(g) && (g.size() == 3 || g.data() == groups.front().data());
        });
    };
    QStringView whole = t, decimals;
    if (const qsizetype comma = t.indexOf(u','); comma >= 0) {
        whole = t.left(comma);
        decimals = t.mid(comma + 1);
        if (whole.contains(u'.') && !grouped(whole))
            return false;
    } else if (t.contains(u'.') && !grouped(t)) {
        const qsizetype dot = t.indexOf(u'.');
        if (t.indexOf(u'.', dot + 1) >= 0)
            return false;
        whole = t.left(dot);
        decimals = t.mid(dot + 1);
    }
    if ((whole.isEmpty() && decimals.isEmpty()) || !digits(decimals))
        return false;
    // Extra decimals would be rounded away unseen; zeros lose nothing.
    if (decimals.size() > scale && !std::all_of(decimals.begin() + scale, decimals.end(),
                                                [](QChar c) { return c == u'0'; }))
        return false;
    QString plain = sign.toString();
    for (QChar c : whole)
        if (c != u'.')
            plain += c;
    plain += QLatin1Char('.') + decimals.left(scale).toString();
    return parse(plain, scale, out);
}

QString Value::toString() const
{
    struct V {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString &s) const { return s; }
        QString operator()(int64_t i) const { return QString::number(i); }
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(const QDate &d) const { return d.toString(QStringLiteral("dd/MM/yyyy")); }
        QString operator()(const Fixed &f) const { return f.toString(); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const QByteArray &b) const { return QString::fromUtf8(b); }
    };
    return std::visit(V{}, v_);
}

int64_t Value::toInt() const
{
    struct V {
        int64_t operator()(std::monostate) const { return 0; }
        int64_t operator()(const QString &s) const
        {
            bool ok = false;
            const int64_t i = s.trimmed().toLongLong(&ok);
            return ok ? i : 0;
        }
        int64_t operator()(int64_t i) const { return i; }
        int64_t operator()(bool b) const { return b ? 1 : 0; }
        int64_t operator()(const QDate &) const { return 0; }
        int64_t operator()(const Fixed &f) const { return f.rescaled(0).units; }
        int64_t operator()(double d) const { return int64_t(std::llround(d)); }
        int64_t operator()(const QByteArray &) const { return 0; }
    };
    return std::visit(V{}, v_);
}

bool Value::toBool() const
{
    struct V {
        bool operator()(std::monostate) const { return false; }
        bool operator()(const QString &s) const
        {
            const QString t = s.trimmed().toUpper();
            return t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("SI") ||
                   t == QLatin1String("1") || t == QLatin1String("T") || t == QLatin1String("Y") ||
                   t == QLatin1String("YES");
        }
        bool operator()(int64_t i) const { return i != 0; }
        bool operator()(bool b) const { return b; }
        bool operator()(const QDate &) const { return false; }
        bool operator()(const Fixed &f) const { return f.units != 0; }
        bool operator()(double d) const { return d != 0.0; }
        bool operator()(const QByteArray &) const { return false; }
    };
    return std::visit(V{}, v_);
}

QDate Value::toDate() const
{
    if (auto d = std::get_if<QDate>(&v_))
        return *d;
    if (auto s = std::get_if<QString>(&v_)) {
        const QString t = s->trimmed();
        for (const char *f : {"dd/MM/yyyy", "d/M/yyyy", "yyyyMMdd", "yyyy-MM-dd"}) {
            const QDate d = QDate::fromString(t, QLatin1String(f));
            if (d.isValid())
                return d;
        }
    }
    return {};
}

Fixed Value::toFixed(int scale) const
{
    struct V {
        int scale;
        Fixed operator()(std::monostate) const { return {0, scale}; }
        Fixed operator()(const QString &s) const
        {
            Fixed f{0, scale};
            QString t = s.trimmed();
            // Italian grouping: "1.234,56" -> drop the dots when a comma is there.
            if (t.contains(QLatin1Char(',')))
                t.remove(QLatin1Char('.'));
            Fixed::parse(t, scale, &f);
            return f;
        }
        Fixed operator()(int64_t i) const { return Fixed{i, 0}.rescaled(scale); }
        Fixed operator()(bool b) const { return Fixed{b ? 1 : 0, 0}.rescaled(scale); }
        Fixed operator()(const QDate &) const { return {0, scale}; }
        Fixed operator()(const Fixed &f) const { return f.rescaled(scale); }
        Fixed operator()(double d) const { return Fixed::fromDouble(d, scale); }
        Fixed operator()(const QByteArray &) const { return {0, scale}; }
    };
    return std::visit(V{scale}, v_);
}

double Value::toDouble() const
{
    struct V {
        double operator()(std::monostate) const { return 0; }
        double operator()(const QString &s) const
        {
            QString t = s.trimmed();
            if (t.contains(QLatin1Char(','))) {
                t.remove(QLatin1Char('.'));
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            }
            bool ok = false;
            const double d = t.toDouble(&ok);
            return ok ? d : 0;
        }
        double operator()(int64_t i) const { return double(i); }
        double operator()(bool b) const { return b ? 1 : 0; }
        double operator()(const QDate &) const { return 0; }
        double operator()(const Fixed &f) const { return f.toDouble(); }
        double operator()(double d) const { return d; }
        double operator()(const QByteArray &) const { return 0; }
    };
    return std::visit(V{}, v_);
}

QByteArray Value::toBytes() const
{
    if (auto b = std::get_if<QByteArray>(&v_))
        return *b;
    if (isNull())
        return {};
    return toString().toUtf8();
}

bool Value::operator==(const Value &o) const
{
    if (v_.index() != o.v_.index())
        return false;
    if (auto f = std::get_if<Fixed>(&v_))
        return *f == std::get<Fixed>(o.v_);
    return v_ == o.v_;
}

namespace
{
template <typename T> int cmp3(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int compareValues(const Value &a, const Value &b, bool caseInsensitive)
{
    const auto &sa = a.storage();
    const auto &sb = b.storage();
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (sa.index() == sb.index()) {
        switch (sa.index()) {
        case 1:
            return QString::compare(std::get<QString>(sa), std::get<QString>(sb),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        case 2:
            return cmp3(std::get<int64_t>(sa), std::get<int64_t>(sb));
        case 3:
            return cmp3(std::get<bool>(sa), std::get<bool>(sb));
        case 4:
            return cmp3(std::get<QDate>(sa), std::get<QDate>(sb));
        case 5: {
            const Fixed fa = std::get<Fixed>(sa), fb = std::get<Fixed>(sb);
            const int s = std::max(fa.scale, fb.scale);
            return cmp3(fa.rescaled(s).units, fb.rescaled(s).units);
        }
        case 6:
            return cmp3(std::get<double>(sa), std::get<double>(sb));
        case 7:
            return cmp3(std::get<QByteArray>(sa), std::get<QByteArray>(sb));
        }
    }
    // Mixed kinds: numbers compare as numbers, anything else as text.
    const bool na = a.isInt() || a.isFixed() || a.isDouble() || a.isBool();
    const bool nb = b.isInt() || b.isFixed() || b.isDouble() || b.isBool();
    if (na && nb) {
        if ((a.isInt() || a.isFixed()) && (b.isInt() || b.isFixed())) {
            const Fixed fa = a.toFixed(4), fb = b.toFixed(4);
            return cmp3(fa.units, fb.units);
        }
        return cmp3(a.toDouble(), b.toDouble());
    }
    return QString::compare(a.toString(), b.toString(),
                            caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

} // namespace qv
