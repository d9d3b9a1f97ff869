#pragma once
// What the program knows of the maker's web services: its own identity as the services know
// it, and the installation settings of the program key (machine file) that say where the
// services are: "SitoProduttore" (the host of every service and page; older installations
// have it as "SitoWeb"), "EmailAssistenza",
// "ChiaveAggiornamenti" (the Ed25519 public key, base64, that signs the update packages) and
// "AssistenzaRemota" (the remote-support program).
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qv
{

// The identity the services know the program by.
inline constexpr int kCodiceProdotto = 23;
inline const QString kVersioneProdotto = QStringLiteral("2.02a");
inline const QString kAnnoProdotto = QStringLiteral("2021");

inline const QString kValoreSitoProduttore = QStringLiteral("SitoProduttore");
inline const QString kValoreEmailAssistenza = QStringLiteral("EmailAssistenza");
inline const QString kValoreChiaveAggiornamenti = QStringLiteral("ChiaveAggiornamenti");
inline const QString kValoreAssistenzaRemota = QStringLiteral("AssistenzaRemota");

inline const QString kSitoNonConfigurato =
    QStringLiteral("indirizzo del sito del produttore non configurato");

// The host (and port) of the maker's site, as the setting holds it ("www.example.it", with or
// without "https://"); empty when it is missing or is not a plain host (another scheme, a path).
QString SitoProduttore();
// An https address on the maker's site; invalid when the site is not configured.
QUrl IndirizzoProduttore(const QString &percorso, const QString &query = QString());
// Opens a page of the maker's site in the browser; without a site, says so.
void ApriPaginaProduttore(const QString &percorso);

QString EmailAssistenza();
// The 32 bytes of the update key; empty, with the reason in *errore, when it is missing or
// not a valid key.
QByteArray ChiaveAggiornamenti(QString *errore = nullptr);
// The remote-support program as a runnable file (a bare name is looked up in PATH); empty
// when none is set or it cannot be found.
QString ProgrammaAssistenzaRemota();

} // namespace qv
