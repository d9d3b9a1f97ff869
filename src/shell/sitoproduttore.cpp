#include "shell/sitoproduttore.h"

#include "platform/settings.h"
#include "store/fileroutines.h"
#include "store/messaggi.h"

#include <QUrl>

namespace qv
{

QString IndirizzoPaginaProduttore(const QString &percorso)
{
    const QString sito =
        Settings::value(SettingsScope::Machine, kChiaveProgramma, QStringLiteral("SitoWeb"), QString())
            .trimmed();
    if (sito.isEmpty())
        return {};
    // A site written without its scheme is reached over HTTPS.
    QUrl base =
        QUrl::fromUserInput(sito.contains(QLatin1String("://")) ? sito : QStringLiteral("https://") + sito);
    if (!base.isValid() || base.host().isEmpty())
        return {};
    // The page's path replaces whatever path the setting carries; its escapes stay as written.
    base.setPath(QUrl::fromPercentEncoding(percorso.toUtf8()));
    return base.toString(QUrl::FullyEncoded);
}

void ApriPaginaProduttore(const QString &percorso)
{
    const QString indirizzo = IndirizzoPaginaProduttore(percorso);
    if (indirizzo.isEmpty()) {
        MostraInformazione(QStringLiteral("L'indirizzo del sito del produttore non è impostato in questa "
                                          "installazione: impossibile aprire la pagina"));
        return;
    }
    ApriFileAssociato(indirizzo);
}

} // namespace qv
