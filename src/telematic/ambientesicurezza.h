#pragma once
// The security environment of an intermediary ("UTEC.P12" and "UTEF.P12") copied into the
// toolkit's folder certificato_utente/<tax code>: found through the desktop application's
// preferences, or picked by the user. The folders made get mode 0700, the copies 0600, each
// copy written whole or not at all.
#include <QString>
#include <QStringList>

namespace qv
{

class ClientDataSet;
class ToolkitLayout;

inline const QString kFileCifra = QStringLiteral("UTEC.P12");
inline const QString kFileFirma = QStringLiteral("UTEF.P12");

struct EsitoCopiaAmbiente {
    bool ok = false;      // the folder was made and every file found was copied
    QStringList mancanti; // files the source folder lacks
    QString errore;       // Italian, when not ok
};

// The folder of the UTEC.P12 the user picks ("Selezionare file ambiente di sicurezza"); empty
// when cancelled.
QString ScegliCartellaAmbiente();

// Copies the two files from origine into destinazione (made when missing).
EsitoCopiaAmbiente CopiaFileAmbiente(const QString &origine, const QString &destinazione);

// "Copia file dell'ambiente di sicurezza" for the current record of the intermediaries table
// (AMBIENTESICSAVED set and posted when the user agrees).
void CopiaAmbienteSicurezza(ClientDataSet &delegati, const ToolkitLayout &kit);

} // namespace qv
