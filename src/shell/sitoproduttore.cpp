#include "shell/sitoproduttore.h"

#include "platform/settings.h"
#include "store/fileroutines.h"
#include "store/messaggi.h"

namespace qv
{

QString IndirizzoPaginaProduttore(const QString &percorso)
{
    QString sito =
        Settings::value(SettingsScope::Machine, kChiaveProgramma, QStringLiteral("SitoWeb"), QString())
            .trimmed();
    while (sito.endsWith(QLatin1Char('/')))
        sito.chop(1);
    if (sito.isEmpty())
        return {};
    // A site written without its scheme is reached over HTTPS.
    if (!sito.contains(QLatin1String("://")))
        sito.prepend(QStringLiteral("https://"));
    return sito + percorso;
}

void ApriPaginaProduttore(const QString &percorso)
{
    const QString indirizzo = IndirizzoPaginaProduttore(percorso);
    if (indirizzo.isEmpty()) {
        MostraInformazione(QStringLiteral("L'indirizzo del sito web del produttore non è indicato nelle "
                                          "impostazioni dell'installazione (valore \"SitoWeb\")"));
        return;
    }
    ApriFileAssociato(indirizzo);
}

} // namespace qv
