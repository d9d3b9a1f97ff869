#include "telematic/argconfigwriter.h"

#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace qv
{

namespace
{
QString porta(const QString &proxy, int numero)
{
    return proxy.isEmpty() || numero <= 0 ? QString() : QString::number(numero);
}
} // namespace

QByteArray ArgConfigWriter::Testo(const QStringList &valori)
{
    QByteArray out;
    for (qsizetype i = 0; i < valori.size(); ++i)
        out += "ARG" + QByteArray::number(i + 1) + ' ' + valori[i].toUtf8() + "\r\n";
    return out;
}

bool ArgConfigWriter::Scrivi(const QString &file, const QStringList &valori, QString *errore)
{
    auto fallisci = [&](const QString &t) {
        if (errore)
            *errore = t;
        return false;
    };
    for (const QString &v : valori)
        if (v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n')) || v.contains(QChar(0)))
            return fallisci(
                QStringLiteral("Il valore \"%1\" non può essere scritto nel file di configurazione %2: "
                               "contiene un ritorno a capo")
                    .arg(v.simplified(), QDir::toNativeSeparators(file)));
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return fallisci(QStringLiteral("Impossibile creare la cartella %1")
                            .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(Testo(valori)) < 0 || !f.commit())
        return fallisci(QStringLiteral("Impossibile scrivere il file di configurazione %1: %2")
                            .arg(QDir::toNativeSeparators(file), f.errorString()));
    return true;
}

QStringList ArgConfigWriter::Autentica(const ToolkitLayout &kit, const QString &ambiente)
{
    return {kit.cartella(kFileDaAutenticare), kit.cartella(kFileDaInviare), ambiente,
            kit.cartella(kFileEsiti)};
}

QStringList ArgConfigWriter::Invio(const ToolkitLayout &kit, const QString &utente, const QString &proxy,
                                   int portaProxy, const QString &cfTerzi, const QString &sedeTerzi)
{
    return {kit.cartella(kFileDaInviare),
            utente,
            proxy,
            porta(proxy, portaProxy),
            cfTerzi,
            sedeTerzi,
            kit.cartella(kFileInviati),
            kit.cartella(kFileEsiti)};
}

QStringList ArgConfigWriter::Download(const ToolkitLayout &kit, const QString &utente, const QString &proxy,
                                      int portaProxy, const QString &cfTerzi, const QString &sedeTerzi)
{
    QStringList v = {kit.cartella(kRichiesteDownload),
                     utente,
                     proxy,
                     porta(proxy, portaProxy),
                     cfTerzi,
                     sedeTerzi,
                     kit.cartella(kRicevuteElaborate),
                     kit.cartella(kStatoInvii)};
    for (int i = 9; i <= 13; ++i)
        v << QString();
    v << kit.cartella(kRicevuteDaElaborare) << QString() << kit.cartella(kFileEsiti);
    return v;
}

QStringList ArgConfigWriter::Apri(const ToolkitLayout &kit, const QString &ambiente)
{
    return {kit.cartella(kRicevuteDaElaborare), kit.cartella(kRicevuteElaborate), ambiente,
            kit.cartella(kFileEsiti), QStringLiteral("400")};
}

QStringList ArgConfigWriter::Visualizza(const ToolkitLayout &kit, const QString &ricevute)
{
    return {kit.cartella(kRicevuteElaborate),
            ricevute,
            kit.cartella(kFileEsiti),
            QStringLiteral("RC"),
            QString(),
            QString(),
            QString(),
            QString(),
            QStringLiteral("400")};
}

} // namespace qv
