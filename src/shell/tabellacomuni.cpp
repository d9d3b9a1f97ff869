/*
 * Describes the municipalities table to the shared TabellaRiferimento logic, with COMUNE as the
 * field searched and filled in new records, and reads a record's suppression flag.
 */
#include "shell/tabellacomuni.h"

#include "store/referencetables.h"

namespace qv
{

TabellaRiferimento TabellaComuni(ReferenceTables &tabelle, const QString &cartella)
{
    TabellaRiferimento t(tabelle.ClientDataSetCOMUNI(),
                         {QString::fromLatin1(ReferenceTables::FileComuni),
                          QStringLiteral("Tabella comuni e C.A.P."), QStringLiteral("COMUNE"),
                          QStringLiteral("Nuovo comune ..."), QStringLiteral("Inserire un nuovo comune?"),
                          QStringLiteral("Eliminare dalla tabella il comune\r\n")},
                         cartella);
    // tabelle is captured by reference and must outlive the returned object. Chiudi runs this only
    // when the file was really written.
    t.dopoSalvataggio = [&tabelle] { tabelle.AggiornaCopiaComuni(); };
    return t;
}

bool ComuneSoppresso(const ClientDataSet &ds, Bookmark record)
{
    const int campo = ds.fieldIndex(QStringLiteral("SOPPRESSO"));
    if (campo < 0 || record == NoBookmark)
        return false;
    const Value v = ds.valueAt(record, campo);
    return !v.isNull() && v.toBool();
}

} // namespace qv
