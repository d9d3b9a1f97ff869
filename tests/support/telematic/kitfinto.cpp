/*
 * Lays out the toolkit's folders and puts links to one fake program where the scripts and the Java
 * runtime are expected. The scenario files written beside those links carry the settings for the
 * fake, and the report path in them is the file that righeReport() reads back.
 */
#include "kitfinto.h"

#include <QDir>
#include <QFile>

namespace
{
const char *const kScript[] = {"runAutentica.sh", "runInvio.sh", "runDownload.sh", "runRicevute.sh",
                               "runVisualizzaRicevute.sh"};
const char *const kCartelle[] = {
    "file_da_autenticare", "file_da_inviare",       "file_inviati",          "file_esiti",
    "certificato_utente",  "richieste_download",    "ricevute_da_elaborare", "ricevute_elaborate",
    "stato_invii",         "ricevute_pdf/locazioni"};
} // namespace

QString KitFinto::programmaFinto()
{
    return QStringLiteral(QV_FAKE_AGENZIA);
}

KitFinto::KitFinto(const QString &cartellaComune) : comune_(cartellaComune)
{
    QDir().mkpath(radice() + "/config");
    QDir().mkpath(prog());
    for (const char *c : kCartelle)
        QDir().mkpath(cartella(QString::fromLatin1(c)));
    for (const char *s : kScript)
        QFile::link(programmaFinto(), prog() + "/" + QString::fromLatin1(s));
    QDir().mkpath(comune_ + "/jre7/bin");
    QFile::link(programmaFinto(), comune_ + "/jre7/bin/java");
    QDir().mkpath(comune_ + "/controlli");
    // Writes a first scenario holding only the report path, so the file exists before any test
    // sets one.
    scenario({});
}

// Each call rewrites the files from the start, so keys given in an earlier call are gone unless
// passed again.
void KitFinto::scenario(const QMap<QString, QString> &valori)
{
    QByteArray testo = "report=" + report().toUtf8() + "\n";
    for (auto it = valori.begin(); it != valori.end(); ++it)
        testo += it.key().toUtf8() + "=" + it.value().toUtf8() + "\n";
    // One copy goes beside the scripts and one beside java.
    for (const QString &dove : {prog(), comune_ + "/jre7/bin"}) {
        QFile f(dove + "/scenario.ini");
        f.open(QIODevice::WriteOnly);
        f.write(testo);
    }
}

QStringList KitFinto::righeReport() const
{
    QFile f(report());
    // A report that cannot be opened, as when none has been written, counts as no lines.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}
