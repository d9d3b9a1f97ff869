#pragma once
// Small shared steps of the editor's fulfilment routines: the kind of the current record,
// amounts times or divided by whole numbers, and the contract period before a fulfilment.
#include "platform/value.h"
#include "store/tipiadempimento.h"

#include <QDate>
#include <QString>

namespace qv
{

class ClientDataSet;
class Pratica;

// The kind of the current record; Nessuno with none.
Adempimento TipoAdempimentoCorrente(const ClientDataSet &cronologia);
QString TestoAdempimentoCorrente(const ClientDataSet &cronologia);

// Amount times a whole number, and divided by one with halves away from zero (cents kept).
Fixed MoltiplicaImporto(const Fixed &importo, qint64 fattore);
Fixed DividiImporto(const Fixed &importo, qint64 divisore);

// The contract period in force before fulfilment `id`; false when its end is not known.
bool PeriodoPrimaDi(Pratica &p, const Value &id, QDate &inizio, QDate &fine);

// What the user is told when a computation needs the end of the contract period.
QString MessaggioFinePeriodoMancante(const QString &calcolo);

} // namespace qv
