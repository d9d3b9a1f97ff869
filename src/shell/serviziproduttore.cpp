#include "shell/serviziproduttore.h"

#include "platform/messaggi.h"
#include "platform/settings.h"
#include "store/fileroutines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sodium.h>

namespace qv
{

namespace
{
QString impostazione(const QString &nome)
{
    return Settings::value(SettingsScope::Machine, kChiaveProgramma, nome, QString()).trimmed();
}
} // namespace

QString SitoProduttore()
{
    QString s = impostazione(kValoreSitoProduttore);
    if (s.isEmpty()) // the value older installations carry
        s = impostazione(QStringLiteral("SitoWeb"));
    if (s.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        s = s.mid(8);
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    // A host name or address with an optional port, nothing else: the services' paths are fixed.
    static const QRegularExpression host(QStringLiteral("^[A-Za-z0-9.-]+(:[0-9]{1,5})?$"));
    if (!host.match(s).hasMatch())
        return {};
    return s;
}

QUrl IndirizzoProduttore(const QString &percorso, const QString &query)
{
    const QString sito = SitoProduttore();
    if (sito.isEmpty())
        return {};
    QUrl url(QStringLiteral("https://") + sito, QUrl::StrictMode);
    url.setPath(percorso);
    if (!query.isEmpty())
        url.setQuery(query);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

void ApriPaginaProduttore(const QString &percorso)
{
    const QUrl url = IndirizzoProduttore(percorso);
    if (!url.isValid()) {
        MostraInformazione(QStringLiteral("Pagina non disponibile: ") + kSitoNonConfigurato);
        return;
    }
    ApriFileAssociato(url.toString(QUrl::FullyEncoded));
}

QString EmailAssistenza()
{
    return impostazione(kValoreEmailAssistenza);
}

QByteArray ChiaveAggiornamenti(QString *errore)
{
    const QString testo = impostazione(kValoreChiaveAggiornamenti);
    auto no = [&](const QString &perche) {
        if (errore)
            *errore = perche;
        return QByteArray();
    };
    if (testo.isEmpty())
        return no(QStringLiteral("la chiave per la verifica degli aggiornamenti non è configurata"));
    const auto decodifica =
        QByteArray::fromBase64Encoding(testo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decodifica || decodifica.decoded.size() != crypto_sign_PUBLICKEYBYTES)
        return no(QStringLiteral("la chiave per la verifica degli aggiornamenti non è valida"));
    return decodifica.decoded;
}

QString ProgrammaAssistenzaRemota()
{
    const QString p = impostazione(kValoreAssistenzaRemota);
    if (p.isEmpty())
        return {};
    if (!p.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(p);
    const QFileInfo fi(p);
    return fi.isAbsolute() && fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
}

} // namespace qv
