#include "platform/datasetcolumns.h"

#include <QLocale>

namespace qv
{

QString defaultDisplayText(const FieldDef &def, const Value &v)
{
    if (v.isNull())
        return {};
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    switch (def.type) {
    case FieldType::Date:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case FieldType::Bcd:
        return v.toFixed(def.scale > 0 ? def.scale : 2).toItalian();
    case FieldType::Real:
        return it.toString(v.toDouble(), 'g', 15);
    case FieldType::Boolean:
        return {};
    case FieldType::Blob:
        return QStringLiteral("(dati)");
    default:
        return v.toString();
    }
}

int typedAmountScale(const FieldDef &def)
{
    if (def.type == FieldType::Bcd)
        return def.scale > 0 ? def.scale : 2;
    return def.type == FieldType::Real ? 2 : 0;
}

std::optional<Value> parseTypedAmount(const FieldDef &def, QStringView text)
{
    Fixed f;
    if (!Fixed::parseItalian(text, typedAmountScale(def), &f))
        return std::nullopt;
    if (def.type == FieldType::Bcd)
        return Value(f);
    if (def.type == FieldType::Real)
        return Value(f.toDouble());
    return Value(int64_t(f.rescaled(0).units));
}

QString invalidAmountMessage(const QString &text)
{
    return QStringLiteral("\"%1\" non è un importo valido: scriverlo come 1.234,56").arg(text.trimmed());
}

QVariant editVariant(const FieldDef &def, const Value &v)
{
    if (v.isNull())
        return {};
    switch (def.type) {
    case FieldType::Date:
        return v.toDate();
    case FieldType::Bcd:
    case FieldType::Real:
        return v.toDouble();
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return qlonglong(v.toInt());
    case FieldType::Blob:
        return v.toBytes();
    default:
        return v.toString();
    }
}

Value valueFromVariant(const FieldDef &def, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Double:
        return def.type == FieldType::Bcd
                   ? Value(Fixed::fromDouble(v.toDouble(), def.scale > 0 ? def.scale : 2))
                   : Value(v.toDouble());
    case QMetaType::Int:
    case QMetaType::LongLong:
        return int64_t(v.toLongLong());
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

QVariant columnData(const ClientDataSet &ds, const DataSetColumn &col, Bookmark row, int role)
{
    const int f = ds.fieldIndex(col.field);
    if (f < 0 || row == NoBookmark)
        return {};
    const FieldDef &def = ds.fieldDefs()[f];
    const bool editing = ds.state() == DataSetState::Edit && row == ds.bookmark();
    const Value v = editing ? ds.value(f) : ds.valueAt(row, f);
    switch (role) {
    case Qt::DisplayRole:
        if (col.recordDisplay)
            return col.recordDisplay(ds, row);
        return col.display ? col.display(v) : defaultDisplayText(def, v);
    case Qt::EditRole:
        return editVariant(def, v);
    case Qt::CheckStateRole:
        if (def.type == FieldType::Boolean)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        if (def.type == FieldType::Bcd || def.type == FieldType::Real || def.isInteger())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags cellFlags(const ClientDataSet &ds, const DataSetColumn &col)
{
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int f = ds.fieldIndex(col.field);
    if (f >= 0 && !ds.readOnly() && ds.fieldDefs()[f].type != FieldType::AutoInc) {
        fl |= Qt::ItemIsEditable;
        if (ds.fieldDefs()[f].type == FieldType::Boolean)
            fl |= Qt::ItemIsUserCheckable;
    }
    return fl;
}

bool writeCell(ClientDataSet &ds, Bookmark row, const DataSetColumn &col, const QVariant &value, int role,
               QString *error)
{
    const int f = ds.fieldIndex(col.field);
    if (f < 0 || row == NoBookmark || !(cellFlags(ds, col) & Qt::ItemIsEditable))
        return false;
    const FieldDef &def = ds.fieldDefs()[f];
    Value v;
    const bool importo = def.type == FieldType::Bcd || def.type == FieldType::Real;
    if (role == Qt::CheckStateRole && def.type == FieldType::Boolean) {
        v = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole && importo && value.typeId() == QMetaType::QString &&
               !value.toString().trimmed().isEmpty()) {
        // Text typed or pasted into an amount cell reads as the grid shows amounts: "9.600,00".
        const std::optional<Value> letto = parseTypedAmount(def, value.toString());
        if (!letto) {
            if (error)
                *error = invalidAmountMessage(value.toString());
            return false;
        }
        v = *letto;
    } else if (role == Qt::EditRole) {
        v = valueFromVariant(def, value);
    } else {
        return false;
    }
    try {
        if (row != ds.bookmark())
            ds.gotoBookmark(row);
        ds.edit();
        ds.setValue(f, v);
        ds.post();
    } catch (const DataSetError &e) {
        if (error)
            *error = e.message();
        ds.cancel();
        return false;
    }
    if (error)
        error->clear();
    return true;
}

} // namespace qv
