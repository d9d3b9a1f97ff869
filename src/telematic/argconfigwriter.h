#pragma once
// The toolkit's configuration files: one line per value, "ARG" + the line's number + a blank +
// the value, each ending in CR LF, in UTF-8, rewritten whole before every run. Only folders,
// the user name, the proxy and the on-behalf pair go here: never a password or a PIN.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv
{

class ToolkitLayout;

class ArgConfigWriter
{
public:
    static QByteArray Testo(const QStringList &valori);
    // Writes the file whole (temporary name, then renamed). A value holding a line break would
    // add a line of its own and is refused. False with an Italian message.
    static bool Scrivi(const QString &file, const QStringList &valori, QString *errore);

    // The values of the five runs.
    static QStringList Autentica(const ToolkitLayout &kit, const QString &cartellaAmbiente);
    static QStringList Invio(const ToolkitLayout &kit, const QString &utente, const QString &proxy,
                             int portaProxy, const QString &codiceFiscaleTerzi, const QString &sedeTerzi);
    static QStringList Download(const ToolkitLayout &kit, const QString &utente, const QString &proxy,
                                int portaProxy, const QString &codiceFiscaleTerzi, const QString &sedeTerzi);
    static QStringList Apri(const ToolkitLayout &kit, const QString &cartellaAmbiente);
    static QStringList Visualizza(const ToolkitLayout &kit, const QString &cartellaRicevute);
};

} // namespace qv
