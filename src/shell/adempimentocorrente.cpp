#include "shell/adempimentocorrente.h"

#include "platform/clientdataset.h"
#include "store/interrogazionipratica.h"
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
    if (!cronologia.active() || (cronologia.isEmpty() && cronologia.state() != DataSetState::Insert))
        return {};
    return cronologia.value(QStringLiteral("TIPOADEMPIMENTO")).toString();
}

Fixed MoltiplicaImporto(const Fixed &importo, qint64 fattore)
{
    const Fixed c = importo.rescaled(2);
    return Fixed::fromUnits(c.units * fattore, 2);
}

Fixed DividiImporto(const Fixed &importo, qint64 divisore)
{
    const Fixed c = importo.rescaled(2);
    if (divisore == 0)
        return c;
    const qint64 q = c.units / divisore, r = c.units % divisore;
    qint64 u = q;
    if (2 * (r < 0 ? -r : r) >= (divisore < 0 ? -divisore : divisore))
        u += ((c.units < 0) != (divisore < 0)) ? -1 : 1;
    return Fixed::fromUnits(u, 2);
}

bool PeriodoPrimaDi(Pratica &p, const Value &id, QDate &inizio, QDate &fine)
{
    inizio = fine = QDate();
    if (id.isNull())
        return false;
    PeriodoContrattualeAdempimento(inizio, fine, p, id.toInt());
    return fine.isValid();
}

QString MessaggioFinePeriodoMancante(const QString &calcolo)
{
    return QStringLiteral("Impossibile calcolare %1: manca la data di fine del periodo contrattuale "
                          "(campo \"Al giorno\" dei dati generali o data fine dell'ultima proroga)")
        .arg(calcolo);
}

} // namespace qv
