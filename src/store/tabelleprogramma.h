#pragma once
// The three one-record program settings tables of the program-data folder: "OPZIONI.CDS"
// (calculation, printing and look options), "INTESTAZIONE.CDS" (the letterhead) and
// "AUTOUPDATE.CDS" (the update schedule).
#include "platform/packet.h"

namespace qv
{

inline const QString kTabellaOpzioni = QStringLiteral("OPZIONI.CDS");
inline const QString kTabellaIntestazione = QStringLiteral("INTESTAZIONE.CDS");
inline const QString kTabellaAutoUpdate = QStringLiteral("AUTOUPDATE.CDS");

FieldDefs CampiOpzioni();
FieldDefs CampiIntestazione();
FieldDefs CampiAutoUpdate();

// The tables as a new installation has them: the fields above and one record of defaults.
PacketData OpzioniPredefinite();
PacketData IntestazionePredefinita();
PacketData AutoUpdatePredefinito();

// Writes each of the three tables that is missing from cartella with its defaults (XML form).
// False, with the Italian message of the failed write in *errore, when one cannot be written.
bool CreaTabelleProgrammaMancanti(const QString &cartella, QString *errore);

// lUseSkin and nSkin from "OPZIONI.CDS" of cartella (fields USESKIN and SKIN): true and 0 when
// the table or the field is missing or cannot be read.
void LeggiOpzioniAspetto(const QString &cartella);

// A yes/no option of "OPZIONI.CDS" of cartella (ARROTONDA671T, ...): false when the table, its
// record or the field is missing; false too when the table cannot be read, with the reason in
// *errore (left alone otherwise).
bool OpzioneProgramma(const QString &cartella, const QString &campo, QString *errore);

// RAGIONESOCIALE of "INTESTAZIONE.CDS" of cartella, the letterhead of the printed reports. When
// the table is missing or cannot be read the result is empty and *errore says why.
QString RagioneSocialeIntestazione(const QString &cartella, QString *errore);

} // namespace qv
