/*
 * Describes the offices table to the shared TabellaRiferimento logic, with CITTA as the field
 * searched and filled in new records; dopoSalvataggio stays empty, so nothing further runs after a
 * save.
 */
#include "shell/tabellauffici.h"

#include "store/referencetables.h"

namespace qv
{

TabellaRiferimento TabellaUffici(ReferenceTables &tabelle, const QString &cartella)
{
    return TabellaRiferimento(tabelle.ClientDataSetUFFICI(),
                              {QString::fromLatin1(ReferenceTables::FileUffici),
                               QStringLiteral("Tabella degli Uffici delle Entrate"), QStringLiteral("CITTA"),
                               QStringLiteral("Nuovo ufficio ..."),
                               QStringLiteral("Inserire un nuovo ufficio?"),
                               QStringLiteral("Eliminare dalla tabella l'ufficio delle entrate di \r\n")},
                              cartella);
}

} // namespace qv
