/*
 * Shared steps around the current record: its kind, the contract period before a fulfilment, and
 * the write that precedes a recalculation. TipoAdempimentoCorrente builds on
 * TestoAdempimentoCorrente but refuses an empty dataset even while a record is being inserted.
 */
#include "shell/adempimentocorrente.h"

#include "platform/clientdataset.h"
#include "store/interrogazionipratica.h"
#include "store/pratica.h"
#include "store/tipiadempimento.h"

namespace qv
{

Adempimento TipoAdempimentoCorrente(const ClientDataSet &cronologia)
{
    if (!cronologia.active() || cronologia.isEmpty())
        return Adempimento::Nessuno;
    return AdempimentoDi(TestoAdempimentoCorrente(cronologia));
}

QString TestoAdempimentoCorrente(const ClientDataSet &cronologia)
{
    // A first record still being inserted leaves the dataset empty yet already has field values,
    // so Insert passes.
    if (!cronologia.active() || (cronologia.isEmpty() && cronologia.state() != DataSetState::Insert))
        return {};
    return cronologia.value(QStringLiteral("TIPOADEMPIMENTO")).toString();
}

bool PeriodoPrimaDi(Pratica &p, const Value &id, QDate &inizio, QDate &fine)
{
    inizio = fine = QDate();
    if (id.isNull())
        return false;
    PeriodoContrattualeAdempimento(inizio, fine, p, id.toInt());
    // Only the end decides the result; on true, `inizio` may still be invalid.
    return fine.isValid();
}

void ScriviERicalcola(Pratica &p, ClientDataSet &ds, std::initializer_list<std::pair<QString, Value>> campi)
{
    ds.edit();
    for (const auto &[campo, valore] : campi)
        ds.setValue(campo, valore);
    // Posted before the recalculation, so that it starts from the stored values.
    ds.post();
    p.RicalcolaAdempimento();
}

QString MessaggioFinePeriodoMancante(const QString &calcolo)
{
    return QStringLiteral("Impossibile calcolare %1: manca la data di fine del periodo contrattuale "
                          "(campo \"Al giorno\" dei dati generali o data fine dell'ultima proroga)")
        .arg(calcolo);
}

} // namespace qv
