#pragma once
// Small generic operations the program repeats on its datasets: copying fields and records,
// duplicating a record, posting pending edits, saving a table, collecting a subtree and
// moving a record within its order.
#include "platform/value.h"

#include <QString>
#include <QStringList>

#include <initializer_list>

namespace qv
{

class ClientDataSet;

// Copies the source field's value into the target field of the current record and posts.
Value CopiaCampo(ClientDataSet &ds, const QString &sorgente, const QString &destinazione);

// Posts an open dataset that is being edited or inserted into; otherwise does nothing.
void PostSeInModifica(ClientDataSet &ds);
// PostSeInModifica on each dataset, in the order given (the order the owner lists them).
void PostTuttiIDataset(std::initializer_list<ClientDataSet *> datasets);

// Copies the source's current record into the target by field name: appended at the end or
// over the target's current record. Auto-increment fields are never copied; target fields
// with no namesake keep their values. Without post the target stays in insert or edit state.
void CopiaRecord(ClientDataSet &sorgente, ClientDataSet &destinazione, bool aggiungi, bool registra);

// Appends a copy of the current record and makes it current; a field ORDINE gets the copy's
// new IDUNICO so that it sorts last. False when there is no current record.
bool DuplicaRecord(ClientDataSet &ds);

// Merges the change log and saves the dataset in binary form to the file it was loaded from.
void SalvaTabellaBinaria(ClientDataSet &ds);

// False for null, else the value as a boolean.
bool VarianteBooleana(const Value &v);

// Adds the node and all its descendants (by PADRE) to the list, each id once, parents before
// their children; ids already in the list are not visited again, so cycles end. The
// dataset's cursor and index are left as they were.
void DiscendentiNodo(ClientDataSet &ds, qint64 nodo, QStringList &lista);

// Swaps the current record's order value with that of the previous (up) or next record of the
// same group, in the dataset's current order; nothing at the group's or dataset's edge. The
// moved record stays current.
void SpostaRecord(ClientDataSet &ds, bool su, const QString &campoId, const QString &campoOrdine,
                  const QString &campoGruppo);

} // namespace qv
