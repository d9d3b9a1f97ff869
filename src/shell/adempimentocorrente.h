#pragma once
// Small shared steps of the editor's fulfilment routines: the kind of the current record and
// the contract period before a fulfilment (amounts times or divided by whole numbers are in
// store/numeri.h).
#include "platform/value.h"
#include "store/numeri.h" // MoltiplicaImporto, DividiImporto
#include "store/tipiadempimento.h"

#include <QDate>
#include <QString>

#include <initializer_list>
#include <utility>

namespace qv
{

class ClientDataSet;
class Pratica;

// The kind of the current record; Nessuno with none.
Adempimento TipoAdempimentoCorrente(const ClientDataSet &cronologia);
QString TestoAdempimentoCorrente(const ClientDataSet &cronologia);

// The contract period in force before fulfilment `id`; false when its end is not known.
bool PeriodoPrimaDi(Pratica &p, const Value &id, QDate &inizio, QDate &fine);

// Assigns the values to the current record of `ds` (its field rules run), posts it and computes
// the pratica's current fulfilment again: what the editor does with what a dialog returned.
void ScriviERicalcola(Pratica &p, ClientDataSet &ds, std::initializer_list<std::pair<QString, Value>> campi);

// What the user is told when a computation needs the end of the contract period.
QString MessaggioFinePeriodoMancante(const QString &calcolo);

} // namespace qv
