#pragma once
// The Entratel secrets of an intermediary (access password, password of the security
// environment, PIN). The table keeps only a reference into the credential vault; a record
// whose CREDENZIALIPROTETTE is not set still holds the values earlier versions scrambled with
// OffuscaCredenziale, which are read through it and protected the first time they can be.
// Every reader and writer of the intermediaries table goes through these operations.
#include <QString>
#include <QStringList>

#include <optional>

namespace qv
{

class ClientDataSet;

inline const QString kCampoPasswordAccesso = QStringLiteral("ENTRATEL_ACCESSO_PASSWORD");
inline const QString kCampoPasswordAmbiente = QStringLiteral("ENTRATEL_PASSWORD");
inline const QString kCampoPin = QStringLiteral("ENTRATEL_PINCODE");
inline const QString kCampoCredenzialiProtette = QStringLiteral("CREDENZIALIPROTETTE");

// OffuscaCredenziale as the table's single-byte fields hold its result: the scramble works on
// the Windows-1252 bytes of the text. Self-inverse like the routine itself.
QString OffuscaCredenzialeTabella(const QString &valore, const QString &chiave);

// The three secret fields.
const QStringList &CampiCredenzialiIntermediario();

// The current record's secrets are references into the vault.
bool CredenzialiProtette(const ClientDataSet &ds);

// The plain text of a secret field of the current record; nothing, with an Italian message,
// when the vault cannot give it back (the stored value is then left as it is).
std::optional<QString> LeggiCredenzialeIntermediario(ClientDataSet &ds, const QString &campo,
                                                     QString *errore = nullptr);
// Stores the text protected in the current record, which is put in edit mode (the caller
// posts). An unchanged text changes nothing; a record with old scrambled values gets all three
// protected first. When no vault can take the secret nothing is stored: false with a message.
// An empty text over a secret that cannot be read now leaves it.
bool ScriviCredenzialeIntermediario(ClientDataSet &ds, const QString &campo, const QString &testo,
                                    QString *errore = nullptr);
// Protects the old scrambled values of every record, each record posted. Stops at the first
// record the vault cannot take (that record and the following keep their old values, still
// readable). Returns how many records changed.
int ProteggiCredenzialiIntermediari(ClientDataSet &ds, QString *errore = nullptr);
// Removes the current record's secrets from the vault (before the record is deleted).
void DimenticaCredenzialiIntermediario(ClientDataSet &ds);

} // namespace qv
