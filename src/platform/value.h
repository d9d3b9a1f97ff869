#pragma once
// A typed field value with null kept apart from empty text, zero and false.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>
#include <variant>

namespace qv
{

// Fixed-point amount: `units` scaled by 10^scale (cents for scale 2).
struct Fixed {
    int64_t units = 0;
    int scale = 2;

    static Fixed fromDouble(double v, int scale = 2); // rounds halves away from zero
    static Fixed fromUnits(int64_t u, int scale = 2) { return {u, scale}; }
    double toDouble() const;
    Fixed rescaled(int newScale) const; // rounds halves away from zero when scale shrinks
    QString toString() const;           // "1234.50": dot decimal, no grouping (for files)
    // "1.234,50": the Italian form the program shows, dot thousands optional.
    QString toItalian(bool grouping = true) const;
    static bool parse(QStringView text, int scale, Fixed *out); // accepts dot or comma
    // An amount as a user writes it in Italian, the reverse of toItalian: dot thousands
    // ("1.234.567,89"), one decimal comma, an optional sign. Without a comma, a lone dot that
    // cannot group thousands ("12.5", "2500.50") is the decimal point the keypad types. Decimals
    // past the scale are refused unless they are zeros; anything else (letters, "9,60,00",
    // "1.23,45") is refused.
    static bool parseItalian(QStringView text, int scale, Fixed *out);
    bool operator==(const Fixed &o) const;                      // same amount, whatever the scales
};

class Value
{
public:
    using Storage = std::variant<std::monostate, QString, int64_t, bool, QDate, Fixed, double, QByteArray>;

    Value() = default;
    Value(const QString &s) : v_(s) {}
    Value(const char *s) : v_(QString::fromUtf8(s)) {}
    Value(int i) : v_(int64_t(i)) {}
    Value(int64_t i) : v_(i) {}
    Value(bool b) : v_(b) {}
    Value(const QDate &d) : v_(d.isValid() ? Storage(d) : Storage()) {}
    Value(Fixed f) : v_(f) {}
    Value(double d) : v_(d) {}
    Value(const QByteArray &b) : v_(b) {}

    static Value null() { return {}; }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isString() const { return std::holds_alternative<QString>(v_); }
    bool isInt() const { return std::holds_alternative<int64_t>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isDate() const { return std::holds_alternative<QDate>(v_); }
    bool isFixed() const { return std::holds_alternative<Fixed>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isBytes() const { return std::holds_alternative<QByteArray>(v_); }

    // Conversions: a null gives the empty or zero value; text is parsed where sensible
    // ("1,5" and "1.5" both give 1.5; "True"/"S"/"1" give true).
    QString toString() const;
    int64_t toInt() const;
    bool toBool() const;
    QDate toDate() const;
    Fixed toFixed(int scale = 2) const;
    double toDouble() const;
    QByteArray toBytes() const;

    const Storage &storage() const { return v_; }

    // Equality of kind and content; a null equals only a null.
    bool operator==(const Value &o) const;
    bool operator!=(const Value &o) const { return !(*this == o); }

private:
    Storage v_;
};

// Total order used by indexes: null first, then by content. `caseInsensitive` applies to text.
int compareValues(const Value &a, const Value &b, bool caseInsensitive = false);

} // namespace qv
