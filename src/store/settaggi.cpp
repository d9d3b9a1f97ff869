#include "store/settaggi.h"

#include "platform/settings.h"
#include "store/tabelleprogramma.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace qv
{

QString cSystemPath;
QString cDataPath;
QString cBinPath;
QString cTempPath;
QString cTestiPath;
QString cCommonPath;
QString cTelematicaPath;
QString cMyDocumentsPath;
bool lUseSkin = true;
int nSkin = 0;
bool lWin9x = false;
bool lAmministratore = false;

namespace
{

const QString kValoreChiave = QStringLiteral("ChiaveCredenziali");
const QString kValoreMRU = QStringLiteral("MAIN");
const QString kCrLf = QStringLiteral("\r\n");

QString valoreMacchina(const QString &nome)
{
    return Settings::value(SettingsScope::Machine, kChiaveProgramma, nome).value_or(QString());
}

QString pulito(const QString &p)
{
    return p.isEmpty() ? p : QDir::cleanPath(p);
}

QString cartellaUtente(QStandardPaths::StandardLocation dove, const QString &sotto)
{
    QString base = QStandardPaths::writableLocation(dove);
    if (base.isEmpty())
        base = QDir::homePath();
    return base + QLatin1Char('/') + sotto;
}

bool imposta(QString *errore, const QString &testo)
{
    if (errore)
        *errore = testo;
    return false;
}

// Copies into destinazione every shipped entry it lacks; what is there already stays as the
// user left it. Each file is copied to a temporary name and renamed, so no half file remains.
bool copiaMancanti(const QString &origine, const QString &destinazione)
{
    if (!QDir().mkpath(destinazione))
        return false;
    QDirIterator it(origine, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString dest = destinazione + QLatin1Char('/') + fi.fileName();
        if (fi.isSymLink())
            continue;
        if (fi.isDir()) {
            if (!copiaMancanti(fi.filePath(), dest))
                return false;
            continue;
        }
        if (QFileInfo::exists(dest) || QFileInfo(dest).isSymLink())
            continue;
        const QString parziale = dest + QStringLiteral(".parziale");
        QFile::remove(parziale);
        if (!QFile::copy(fi.filePath(), parziale))
            return false;
        // Shipped files may be read-only in the installation; the user's copy is his to change.
        QFile::setPermissions(parziale, QFile::permissions(parziale) | QFile::WriteOwner | QFile::ReadOwner);
        if (::rename(QFile::encodeName(parziale).constData(), QFile::encodeName(dest).constData()) != 0) {
            QFile::remove(parziale);
            return false;
        }
    }
    return true;
}

} // namespace

QString CartellaDatiDistribuiti()
{
    const QString bin = QCoreApplication::applicationDirPath();
    const QStringList candidati = {bin + QStringLiteral("/data"),
                                   bin + QStringLiteral("/../share/qualtavo/data"),
                                   QStringLiteral(QV_SOURCE_DIR "/data")};
    for (const QString &c : candidati)
        if (QFileInfo(c).isDir())
            return QDir::cleanPath(c);
    return {};
}

bool SeminaCartellaDati(const QString &origine, const QString &destinazione, QString *errore)
{
    const QString fallimento =
        QStringLiteral("Impossibile preparare la cartella dei dati del programma \"%1\". "
                       "Verificare i permessi e lo spazio libero sul disco.")
            .arg(QDir::toNativeSeparators(destinazione));
    const bool ok = (origine.isEmpty() || !QFileInfo(origine).isDir()) ? QDir().mkpath(destinazione)
                                                                       : copiaMancanti(origine, destinazione);
    return ok || imposta(errore, fallimento);
}

bool PreparaCartellaPrivata(const QString &percorso, QString *errore)
{
    const QString nome = QDir::toNativeSeparators(percorso);
    if (percorso.isEmpty())
        return imposta(errore, QStringLiteral("Cartella temporanea non specificata."));
    const QByteArray p = QFile::encodeName(percorso);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0) {
        QDir().mkpath(QFileInfo(percorso).absolutePath());
        if (::mkdir(p.constData(), 0700) != 0 || ::lstat(p.constData(), &st) != 0)
            return imposta(errore,
                           QStringLiteral("Impossibile creare la cartella temporanea \"%1\".").arg(nome));
    }
    if (S_ISLNK(st.st_mode))
        return imposta(errore,
                       QStringLiteral("La cartella temporanea \"%1\" è un collegamento simbolico: per "
                                      "sicurezza il programma non la usa.")
                           .arg(nome));
    if (!S_ISDIR(st.st_mode))
        return imposta(errore, QStringLiteral("Il percorso temporaneo \"%1\" non è una cartella.").arg(nome));
    if (st.st_uid != ::geteuid())
        return imposta(errore,
                       QStringLiteral("La cartella temporanea \"%1\" appartiene a un altro utente: per "
                                      "sicurezza il programma non la usa.")
                           .arg(nome));
    if ((st.st_mode & 0777) != 0700)
        return imposta(errore, QStringLiteral("La cartella temporanea \"%1\" è accessibile ad altri utenti "
                                              "(permessi %2): per sicurezza il programma non la usa. "
                                              "Impostare i permessi 700.")
                                   .arg(nome, QString::number(st.st_mode & 0777, 8)));
    return true;
}

bool InizializzaSettaggi(QString *errore)
{
    lWin9x = false;
    lAmministratore = Settings::machineWritable();

    cBinPath = pulito(valoreMacchina(QStringLiteral("BinPath")));
    if (cBinPath.isEmpty())
        cBinPath = QCoreApplication::applicationDirPath();

    cMyDocumentsPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (cMyDocumentsPath.isEmpty() || !QFileInfo(cMyDocumentsPath).isDir())
        cMyDocumentsPath = QDir::homePath();

    cSystemPath = pulito(valoreMacchina(QStringLiteral("SystemPath")));
    if (cSystemPath.isEmpty()) {
        cSystemPath = cartellaUtente(QStandardPaths::GenericDataLocation, QStringLiteral("qualtavo"));
        if (!SeminaCartellaDati(CartellaDatiDistribuiti(), cSystemPath, errore))
            return false;
    }

    cTestiPath = pulito(valoreMacchina(QStringLiteral("TestiPath")));
    if (cTestiPath.isEmpty()) {
        cTestiPath = cSystemPath + QStringLiteral("/TESTI");
        QDir().mkpath(cTestiPath);
    }

    cDataPath = pulito(valoreMacchina(QStringLiteral("DataPath")));
    if (cDataPath.isEmpty()) {
        cDataPath = cMyDocumentsPath + QStringLiteral("/Qualtavo");
        QDir().mkpath(cDataPath);
    }

    cTelematicaPath = pulito(valoreMacchina(QStringLiteral("TelematicaPath")));
    if (cTelematicaPath.isEmpty()) {
        cTelematicaPath = cDataPath + QStringLiteral("/Telematica");
        QDir().mkpath(cTelematicaPath);
    }

    cCommonPath =
        pulito(Settings::value(SettingsScope::Machine, kChiaveProduttore, QStringLiteral("CommonPath"))
                   .value_or(QString()));
    if (cCommonPath.isEmpty())
        cCommonPath = cartellaUtente(QStandardPaths::GenericDataLocation, QStringLiteral("brezzamar"));

    cTempPath = pulito(valoreMacchina(QStringLiteral("TempPath")));
    if (cTempPath.isEmpty())
        cTempPath = cartellaUtente(QStandardPaths::GenericCacheLocation, QStringLiteral("qualtavo/temp"));
    if (!PreparaCartellaPrivata(cTempPath, errore))
        return false;

    if (!CreaTabelleProgrammaMancanti(cSystemPath, errore))
        return false;
    LeggiOpzioniAspetto(cSystemPath);

    // The scramble key is made once, at the first start, and kept.
    return !ChiaveCredenziali(errore).isEmpty();
}

QString OffuscaCredenziale(const QString &testo, const QString &chiave)
{
    QString risultato = testo;
    if (chiave.isEmpty() || testo.isEmpty())
        return risultato;
    const qsizetype k = chiave.size();
    qsizetype i = k;
    for (qsizetype j = 0; j < testo.size(); ++j) {
        if (i == 0)
            i = k;
        const QChar c = testo[j];
        const QChar kc = chiave[i - 1];
        if (c != kc)
            risultato[j] = QChar(ushort((c.unicode() & 0xFF) ^ (kc.unicode() & 0xFF)));
        --i;
    }
    return risultato;
}

QString ChiaveCredenziali(QString *errore)
{
    for (SettingsScope s : {SettingsScope::Machine, SettingsScope::User}) {
        QString k = Settings::value(s, kChiaveProgramma, kValoreChiave).value_or(QString());
        if (!k.isEmpty())
            return k;
    }
    static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString nuova;
    for (int n = 0; n < 11; ++n)
        nuova += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(36)]);
    if (Settings::setValue(SettingsScope::Machine, kChiaveProgramma, kValoreChiave, nuova) ||
        Settings::setValue(SettingsScope::User, kChiaveProgramma, kValoreChiave, nuova))
        return nuova;
    imposta(errore,
            QStringLiteral("Impossibile salvare la chiave delle credenziali nelle impostazioni \"%1\".")
                .arg(Settings::userFile()));
    return {};
}

QStringList LeggiFileRecenti()
{
    auto testo = Settings::value(SettingsScope::User, kChiaveMRU, kValoreMRU);
    if (!testo) {
        Settings::setValue(SettingsScope::User, kChiaveMRU, kValoreMRU, QString());
        return {};
    }
    return testo->split(kCrLf, Qt::SkipEmptyParts);
}

void ScriviFileRecenti(const QStringList &files)
{
    Settings::setValue(SettingsScope::User, kChiaveMRU, kValoreMRU, files.join(kCrLf));
}

} // namespace qv
