#include "telematic/allegatirli.h"

#include "store/fileroutines.h"
#include "platform/messaggi.h"
#include "telematic/immaginepdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace qv
{

namespace
{

// The name of the grid: without "$RLI$-nnn-".
constexpr qsizetype kInizioNome = 10;
constexpr int kMassimoNumero = 999;

bool pdf(const QString &nome)
{
    return QFileInfo(nome).suffix().toUpper() == QLatin1String("PDF");
}

QString visibile(const QString &percorso)
{
    return QDir::toNativeSeparators(percorso);
}

} // namespace

QList<AllegatoRLI> ElencaAllegatiRLI(const QString &cartella)
{
    QList<AllegatoRLI> allegati;
    if (cartella.isEmpty())
        return allegati;
    QFileInfoList file = QDir(cartella).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    // By name, character by character: the order never depends on the locale's collation.
    std::sort(file.begin(), file.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo &f : file)
        if (f.fileName().startsWith(kPrefissoAllegatoRLI, Qt::CaseInsensitive))
            allegati << AllegatoRLI{f.fileName().mid(kInizioNome), f.absoluteFilePath()};
    return allegati;
}

QString NomeAllegatoRLI(const QString &cartella, const QString &sorgente)
{
    const QFileInfo info(sorgente);
    const QString nome = info.fileName();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) {
        MostraErrore(
            QStringLiteral("Impossibile allegare \"%1\": non è il nome di un file").arg(visibile(sorgente)));
        return {};
    }
    if (!info.isFile()) {
        MostraErrore(
            QStringLiteral("Impossibile allegare \"%1\": il file non esiste").arg(visibile(sorgente)));
        return {};
    }
    const bool daConvertire = !pdf(nome);
    if (daConvertire) {
        QImageReader lettore(sorgente);
        lettore.setDecideFormatFromContent(true);
        if (!lettore.canRead()) {
            MostraErrore(
                QStringLiteral("Impossibile allegare \"%1\": il file non è un PDF né un'immagine leggibile")
                    .arg(visibile(sorgente)));
            return {};
        }
    }

    // The lowest number whose name is free, the PDF a picture becomes included; names differing
    // only in case count as taken.
    QSet<QString> presenti;
    const QStringList voci =
        QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &v : voci)
        presenti.insert(v.toLower());
    QString bersaglio;
    for (int n = 1; n <= kMassimoNumero && bersaglio.isEmpty(); ++n) {
        const QString candidato =
            kPrefissoAllegatoRLI + QStringLiteral("-%1-").arg(n, 3, 10, QLatin1Char('0')) + nome;
        if (presenti.contains(candidato.toLower()))
            continue;
        if (daConvertire && presenti.contains(QFileInfo(NomePdfImmagine(candidato)).fileName().toLower()))
            continue;
        bersaglio = QDir(cartella).filePath(candidato);
    }
    if (bersaglio.isEmpty()) {
        MostraErrore(
            QStringLiteral("Impossibile allegare \"%1\": la pratica ha già %2 allegati con questo nome")
                .arg(visibile(sorgente))
                .arg(kMassimoNumero));
        return {};
    }

    QFile copia(sorgente);
    if (!copia.copy(bersaglio)) {
        MostraErrore(QStringLiteral("Impossibile copiare \"%1\" tra gli allegati della pratica: %2")
                         .arg(visibile(sorgente), copia.errorString()));
        QFile::remove(bersaglio);
        return {};
    }
    if (!daConvertire)
        return bersaglio;
    try {
        ConvertiImmagineInPdf(bersaglio);
    } catch (const ErroreFile &e) {
        QFile::remove(bersaglio);
        MostraErrore(e.messaggio());
        return {};
    }
    return NomePdfImmagine(bersaglio);
}

QStringList AllegatiTrascinabiliRLI(const QString &testo)
{
    static const QStringList ammesse = {QStringLiteral("PDF"), QStringLiteral("JPG"), QStringLiteral("BMP"),
                                        QStringLiteral("JPEG"), QStringLiteral("PNG")};
    QStringList percorsi;
    QString righe = testo;
    righe.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &riga : righe.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString percorso = riga.trimmed();
        if (percorso.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            percorso = QUrl(percorso).toLocalFile();
        if (!percorso.isEmpty() && ammesse.contains(QFileInfo(percorso).suffix().toUpper()))
            percorsi << percorso;
    }
    return percorsi;
}

bool EliminaAllegatoRLI(const QString &cartella, const AllegatoRLI &allegato)
{
    const QFileInfo info(allegato.percorso);
    const bool diQuesta =
        info.isFile() &&
        QFileInfo(info.absolutePath()).canonicalFilePath() == QFileInfo(cartella).canonicalFilePath() &&
        info.fileName().startsWith(kPrefissoAllegatoRLI, Qt::CaseInsensitive);
    if (!diQuesta)
        return false;
    if (!ConfermaOkAnnulla(QStringLiteral("Proseguire con l'eliminazione dell'allegato selezionato?"),
                           MessageButton::Cancel))
        return false;
    QFile file(info.absoluteFilePath());
    if (!file.remove()) {
        MostraErrore(QStringLiteral("Impossibile eliminare l'allegato \"%1\": %2")
                         .arg(allegato.nome, file.errorString()));
        return false;
    }
    return true;
}

} // namespace qv
