#pragma once
// Sending on behalf of another subject (an association of professionals, a firm): its tax code
// and office code. The dialog shows an empty office code as "000"; only "Conferma" hands the
// two values back.
#include <QString>

#include <functional>

namespace qv
{

inline const QString kSedePredefinita = QStringLiteral("000");

// The dialog: edits the two texts in place, true on "Conferma". Installed by the program.
using FinestraInvioContoTerzi = std::function<bool(QString &codiceFiscale, QString &sede)>;
void InstallaFinestraInvioContoTerzi(FinestraInvioContoTerzi finestra);

bool ImpostaInvioContoTerzi(QString &codiceFiscale, QString &sede);

} // namespace qv
