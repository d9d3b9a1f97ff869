#pragma once
// The report on how each intermediary of "DELEGATI.CDS" is set up for the agency's Entratel
// channel: the desktop archive folders, the stored security environment and its files, which
// credentials are stored (never their values), sending on behalf of others, the authentication
// and transmission switches and, where the environment can be used, a live authentication test
// with the toolkit. It reads the table and the file system and changes nothing.
#include <QString>

namespace qv
{

inline const QString kTitoloDiagnosticoTelematico = QStringLiteral("Diagnostico impostazioni telematiche");

// The report, lines ending with CR LF, two empty lines between two intermediaries, in the order
// of their tax codes and then of their record ids. False, with the reader's message, when the
// table cannot be read; missing folders and files are lines of the report, never errors.
bool DiagnosticoImpostazioniTelematiche(QString &testo, QString *errore);

} // namespace qv
