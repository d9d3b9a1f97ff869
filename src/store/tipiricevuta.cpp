#include "store/tipiricevuta.h"

namespace qv
{

QString DescrizioneTipoRicevuta(int tipo)
{
    switch (tipo) {
    case -1:
        return QStringLiteral("Conferma ricezione invio");
    case 0:
        return QStringLiteral("Comunicazione di scarto");
    case 1:
        return QStringLiteral("Ricevuta di avvenuta registrazione");
    case 2:
        return QStringLiteral("Ricevuta di presentazione");
    case 3:
        return QStringLiteral("Ricevuta di avvenuto versamento");
    case 4:
        return QStringLiteral("Comunicazione di mancato addebito");
    default:
        return {};
    }
}

} // namespace qv
