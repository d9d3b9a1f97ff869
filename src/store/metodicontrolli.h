#pragma once
// The display texts and grid-selection rules shared by every window's editors and grids.
// The event filters that apply them to widgets are in store/ui/eventicontrolli.h.
#include "platform/clientdataset.h"
#include "platform/fielddef.h"
#include "platform/value.h"

#include <QList>
#include <QString>

namespace qv
{

class ClientDataSet;
class DataSetTableModel;

// A real or fixed-decimal field: the keypad's point typed into its editor is the decimal comma.
bool IsCampoDecimale(const FieldDef &def);

// Display text of a numeric field: empty for zero (and for no value), else grouped with as
// many decimals as the field's scale (none for a plain real or integer field). For editing
// (perVisualizzare false): the plain value with a decimal comma and no grouping.
QString CampoNumericoGetText(const Value &v, const FieldDef &def, bool perVisualizzare);
// A memo shown in a grid cell: every CR LF pair removed.
QString CampoMemoGetText(const QString &testo);

// Clears the grid's selection and selects the focused row alone.
void SelezionaRigaFocalizzata(DataSetTableModel &griglia);
// The mouse wheel over a grid: wheel up (positive delta) focuses the previous row, down the
// next; the focused row is then the only one selected.
void RotellaGriglia(DataSetTableModel &griglia, int delta);
// Asks the question for one row (fewer than two selected) or for several, with Annulla as
// the default button, and deletes the selected rows (the focused one when none is). An empty
// question deletes without asking. True when rows were deleted.
bool EliminaRigheSelezionate(ClientDataSet &ds, DataSetTableModel &griglia, const QString &domandaUna,
                             const QString &domandaPiu);
// The same on rows given by bookmark, for callers that keep the selection themselves. The
// IDUNICO of every deleted row (so that what belongs to them can go too); empty when the user
// cancelled or nothing was there.
QList<qint64> EliminaRighe(ClientDataSet &ds, QList<Bookmark> righe, const QString &domandaUna,
                           const QString &domandaPiu);

} // namespace qv
