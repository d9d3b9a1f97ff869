#include "store/uscitatemporanea.h"

#include "store/fileroutines.h"
#include "store/settaggi.h"

#include <QDir>

namespace qv
{

QString NomeUscitaTemporanea(const QString &base, const QString &estensione, QString *errore)
{
    auto fallita = [&](const QString &messaggio) {
        if (errore)
            *errore = messaggio;
        return QString();
    };
    if (cTempPath.isEmpty())
        return fallita(QStringLiteral("La cartella temporanea del programma non è impostata: impossibile "
                                      "scrivere il documento \"%1\".")
                           .arg(base));
    // The temporary root is private to the user; one made again here is made so too.
    QString motivo;
    if (!QDir(cTempPath).exists() && !PreparaCartellaPrivata(cTempPath, &motivo))
        return fallita(motivo);
    try {
        return NomeDocumentoUnivoco(QDir(cTempPath).filePath(base), estensione, true, false);
    } catch (const std::exception &e) {
        return fallita(QString::fromUtf8(e.what()));
    }
}

PdfInfo InfoDocumentoProgramma(const QString &titolo)
{
    PdfInfo info;
    info.title = titolo;
    info.creator = QStringLiteral("Qualtavo");
    info.author = info.producer = QStringLiteral("Brezzamar");
    return info;
}

} // namespace qv
