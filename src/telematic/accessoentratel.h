#pragma once
// The agency's Entratel web login opened in the user's browser already filled in: a page held
// in memory posts the three values to the agency's login form (https, address from the
// settings) as soon as it is loaded. The page is handed out once, from the loopback address, to
// a process of the same user, and never written to disk.
#include <QByteArray>
#include <QString>

namespace qv
{

// The page for the login form at indirizzo; every value is escaped for an HTML attribute.
QByteArray PaginaAccessoEntratel(const QString &indirizzo, const QString &utente, const QString &password,
                                 const QString &pin);
// Serves the page and opens it in the browser. False (the user was told) when the address
// setting is wrong, no port could be opened or no browser started.
bool ApriAccessoEntratel(const QString &utente, const QString &password, const QString &pin);

} // namespace qv
