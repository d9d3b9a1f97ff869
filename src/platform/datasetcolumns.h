#pragma once
// Columns of the item models over a dataset: which field, its header and how its value reads.
#include "platform/clientdataset.h"

#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

namespace qv
{

struct DataSetColumn {
    QString field;
    QString header;
    // Display text of a value; empty means the default Italian rendering.
    std::function<QString(const Value &)> display;
    // Display text made from the whole record (a column that tells several fields); when set it
    // takes the place of display.
    std::function<QString(const ClientDataSet &, Bookmark)> recordDisplay = {};
};

// Default display text: dates "dd/MM/yyyy", amounts with comma decimals and dot thousands,
// booleans as check states (empty text).
QString defaultDisplayText(const FieldDef &def, const Value &v);
// The edit value handed to editors (QDate, double for amounts, bool, text).
QVariant editVariant(const FieldDef &def, const Value &v);
// Back from an editor's QVariant to a Value.
Value valueFromVariant(const FieldDef &def, const QVariant &v);

// The decimals a typed amount may carry for the field: its scale for a fixed-decimal field
// (2 when it declares none), 2 for a real field, none for whole numbers.
int typedAmountScale(const FieldDef &def);
// An amount typed or pasted by the user, read the Italian way (Fixed::parseItalian), as the
// field's value; nullopt when the text is no valid amount.
std::optional<Value> parseTypedAmount(const FieldDef &def, QStringView text);
// The message that refuses such a text.
QString invalidAmountMessage(const QString &text);

// What a model shows of one column of a record, for a role; the record being edited shows
// its edit buffer.
QVariant columnData(const ClientDataSet &ds, const DataSetColumn &col, Bookmark row, int role);
// Flags of a cell: editable unless the dataset is read-only or the field is an id.
Qt::ItemFlags cellFlags(const ClientDataSet &ds, const DataSetColumn &col);
// Writes a cell straight into its record (move, edit, assign, post). On refusal the edit is
// cancelled, *error holds the engine's message and the result is false.
bool writeCell(ClientDataSet &ds, Bookmark row, const DataSetColumn &col, const QVariant &value, int role,
               QString *error);

} // namespace qv
