#include "store/fileroutines.h"

#include "platform/filewriting.h"
#include "platform/messaggi.h"
#include "platform/systemerror.h"
#include "platform/userinteraction.h"
#include "platform/windows1252.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace qv
{

QString DescrizioneErroreSistema(int errnum)
{
    return systemErrorText(errnum);
}

namespace
{

const QString kCrLf = QStringLiteral("\r\n");
const char kAttributoCreazione[] = "user.qualtavo.creazione";

QByteArray nativo(const QString &p)
{
    return QFile::encodeName(p);
}

[[noreturn]] void erroreFile(const QString &azione, const QString &file, int errnum)
{
    throw ErroreFile(QStringLiteral("%1 \"%2\": %3.")
                         .arg(azione, QDir::toNativeSeparators(file), DescrizioneErroreSistema(errnum)));
}

// Removes the entry `name` of the open folder `parent`, a folder with all its content. Links
// are unlinked, never followed; folders are made writable so that their entries can go.
bool rimuoviAlbero(int parent, const char *name)
{
    struct stat st;
    if (::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parent, name, 0) == 0 || errno == ENOENT;
    int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    if ((st.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, (st.st_mode & 07777) | S_IRWXU);
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    std::vector<QByteArray> names;
    while (dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    bool ok = true;
    for (const QByteArray &n : names)
        ok = rimuoviAlbero(::dirfd(d), n.constData()) && ok;
    ::closedir(d);
    return ok && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

QString maiuscole(const QString &e)
{
    return e.toUpper();
}

bool nomeNascosto(const QString &nome)
{
    return nome.startsWith(QLatin1Char('.'));
}

} // namespace

bool EliminaCartella(const QString &cartella)
{
    const QString root = cTempPath.isEmpty() ? QString() : QFileInfo(cTempPath).canonicalFilePath();
    const QString pulito = QDir::cleanPath(QFileInfo(cartella).absoluteFilePath());
    struct stat st;
    if (cartella.isEmpty() || ::lstat(nativo(pulito).constData(), &st) != 0)
        return false;
    const QFileInfo fi(pulito);
    const QString genitore = QFileInfo(fi.absolutePath()).canonicalFilePath();
    const QString nome = QDir::toNativeSeparators(cartella);
    if (root.isEmpty() || genitore.isEmpty() ||
        (genitore != root && !genitore.startsWith(root + QLatin1Char('/'))) || fi.fileName().isEmpty()) {
        MostraErrore(QStringLiteral("Eliminazione della cartella \"%1\" non consentita: si trova fuori dalla "
                                    "cartella temporanea del programma")
                         .arg(nome));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        MostraErrore(QStringLiteral("Eliminazione della cartella \"%1\" non consentita: è un collegamento "
                                    "simbolico")
                         .arg(nome));
        return false;
    }
    if (!S_ISDIR(st.st_mode))
        return false;
    int parent = ::open(nativo(genitore).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return false;
    const bool ok = rimuoviAlbero(parent, nativo(fi.fileName()).constData());
    ::close(parent);
    return ok;
}

bool CorrispondeMaschera(const QString &nome, const QString &maschera)
{
    if (maschera == QLatin1String("*.*") || maschera == QLatin1String("*"))
        return true;
    QString schema;
    for (QChar c : maschera) {
        if (c == QLatin1Char('*'))
            schema += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            schema += QLatin1Char('.');
        else
            schema += QRegularExpression::escape(QString(c));
    }
    const QRegularExpression re(QRegularExpression::anchoredPattern(schema),
                                QRegularExpression::CaseInsensitiveOption |
                                    QRegularExpression::DotMatchesEverythingOption);
    return re.match(nome).hasMatch();
}

void ElencaFile(const QString &cartella, const QString &maschera, QStringList &elenco, bool ricorsivo)
{
    QDir dir(cartella);
    if (!dir.exists())
        return;
    const QStringList voci = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &v : voci)
        if (CorrispondeMaschera(v, maschera))
            elenco << cartella + QLatin1Char('/') + v;
    if (!ricorsivo)
        return;
    const QStringList sotto =
        dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QString &s : sotto)
        if (!nomeNascosto(s))
            ElencaFile(cartella + QLatin1Char('/') + s, maschera, elenco, true);
}

void ElencaContenutoCartella(const QString &cartella, QStringList &elenco)
{
    QDir dir(cartella);
    if (!dir.exists())
        return;
    const QStringList voci = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &v : voci)
        if (v == QLatin1String(".") || v == QLatin1String("..") || !nomeNascosto(v))
            elenco << cartella + QLatin1Char('/') + v;
}

void SvuotaCartella(const QString &cartella)
{
    QStringList voci;
    ElencaFile(cartella, QStringLiteral("*.*"), voci, false);
    for (const QString &v : voci) {
        QFileInfo fi(v);
        if (fi.isFile() || fi.isSymLink())
            QFile::remove(v);
    }
}

int ContaFile(const QString &cartella, const QString &maschera, bool ricorsivo)
{
    QStringList voci;
    ElencaFile(cartella, maschera, voci, ricorsivo);
    int n = 0;
    for (const QString &v : voci) {
        const QString nome = v.section(QLatin1Char('/'), -1);
        if (nome != QLatin1String(".") && nome != QLatin1String(".."))
            ++n;
    }
    return n;
}

bool EsisteCartellaSilenziosa(const QString &cartella)
{
    return !cartella.isEmpty() && QFileInfo(cartella).isDir();
}

bool CreaCartellaSilenziosa(const QString &cartella)
{
    if (cartella.isEmpty())
        throw std::invalid_argument("CreaCartellaSilenziosa: empty path");
    return QDir().mkpath(cartella);
}

bool EsisteFileSilenzioso(const QString &file)
{
    return !file.isEmpty() && QFileInfo(file).isFile();
}

bool FileInUso(const QString &file)
{
    struct stat st;
    if (file.isEmpty() || ::stat(nativo(file).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    int fd = ::open(nativo(file).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return true;
    // Linux has no share modes: a program that keeps a file for itself says so with a lock.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    bool inUso = ::fcntl(fd, F_OFD_SETLK, &fl) != 0;
    if (!inUso)
        inUso = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return inUso;
}

QString LeggiFileTesto(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        errno = 0;
        struct stat st;
        erroreFile(QStringLiteral("Impossibile aprire il file"), file,
                   ::stat(nativo(file).constData(), &st) != 0 ? errno
                                                              : (S_ISDIR(st.st_mode) ? EISDIR : EACCES));
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        erroreFile(QStringLiteral("Impossibile leggere il file"), file, EIO);
    QString testo = decodeWindows1252(bytes);
    static const QRegularExpression righe(QStringLiteral("\r\n|\n|\r"));
    QStringList linee = testo.split(righe);
    if (!linee.isEmpty() && linee.last().isEmpty())
        linee.removeLast(); // a final line break closes the last line, it starts none
    return linee.join(kCrLf);
}

double PercentualeFileUguali(const QString &file1, const QString &file2)
{
    QFile a(file1), b(file2);
    if (!a.open(QIODevice::ReadOnly))
        erroreFile(QStringLiteral("Impossibile aprire il file"), file1, a.exists() ? EACCES : ENOENT);
    if (!b.open(QIODevice::ReadOnly))
        erroreFile(QStringLiteral("Impossibile aprire il file"), file2, b.exists() ? EACCES : ENOENT);
    if (a.size() != b.size())
        return 0;
    if (a.size() == 0)
        return 100;
    qint64 uguali = 0, totale = 0;
    while (!a.atEnd()) {
        const QByteArray x = a.read(1 << 16), y = b.read(1 << 16);
        if (x.isEmpty() || x.size() != y.size())
            erroreFile(QStringLiteral("Impossibile leggere il file"), x.isEmpty() ? file1 : file2, EIO);
        for (qsizetype i = 0; i < x.size(); ++i)
            uguali += x[i] == y[i];
        totale += x.size();
    }
    return double(uguali) / double(totale) * 100.0;
}

QDateTime DataDaFileTime(qint64 fileTime)
{
    static const QDateTime epoca(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return epoca.addMSecs(fileTime / 10000).toLocalTime();
}

QDateTime DataCreazioneFile(const QString &percorsoOMaschera)
{
    QString percorso = percorsoOMaschera;
    const QFileInfo fi(percorsoOMaschera);
    const QString nome = fi.fileName();
    if (nome.contains(QLatin1Char('*')) || nome.contains(QLatin1Char('?'))) {
        percorso.clear();
        const QStringList voci = QDir(fi.path()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QString &v : voci)
            if (CorrispondeMaschera(v, nome)) {
                percorso = fi.path() + QLatin1Char('/') + v;
                break;
            }
    }
    const QByteArray p = nativo(percorso);
    struct stat st;
    if (percorso.isEmpty() || ::stat(p.constData(), &st) != 0)
        return QDateTime::currentDateTime();
    // Earlier versions kept the date in an attribute; setting the date anew removes it, so an
    // attribute still there is the date given to the file then.
    char buf[32] = {};
    const ssize_t n = ::getxattr(p.constData(), kAttributoCreazione, buf, sizeof buf - 1);
    if (n > 0) {
        bool ok = false;
        const qint64 ms = QByteArray(buf, n).toLongLong(&ok);
        if (ok)
            return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
    }
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC)
        .toLocalTime();
}

void ImpostaDataCreazioneFile(const QString &file, const QDateTime &data)
{
    if (!data.isValid())
        throw ErroreFile(QStringLiteral("Data di creazione non valida per il file \"%1\".")
                             .arg(QDir::toNativeSeparators(file)));
    const qint64 ms = data.toMSecsSinceEpoch();
    struct timespec tempi[2];
    tempi[0].tv_sec = 0;
    tempi[0].tv_nsec = UTIME_OMIT; // the access time stays
    tempi[1].tv_sec = time_t(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    tempi[1].tv_nsec = long(((ms % 1000) + 1000) % 1000) * 1000000;
    if (::utimensat(AT_FDCWD, nativo(file).constData(), tempi, 0) != 0)
        erroreFile(QStringLiteral("Impossibile impostare la data di creazione del file"), file, errno);
    ::removexattr(nativo(file).constData(), kAttributoCreazione);
}

namespace
{

// Writes a file that no file may have the name of yet: whole under a hidden name beside the
// target, then given the target's name only while no file has it. scrivi writes the content
// into the descriptor and returns 0 or an errno; the file gets mode 0600 and, when given, that
// modification time. azione names the operation in the message.
void scriviFileNuovo(const QString &destinazione, const QString &azione,
                     const std::function<int(int out)> &scrivi, const struct timespec *modifica)
{
    const QFileInfo dest(destinazione);
    if (dest.exists() || dest.isSymLink())
        erroreFile(azione, destinazione, EEXIST);
    // A folder marked read-only stays so, also for a user the system would let write.
    struct stat cartella = {};
    if (::stat(nativo(dest.absolutePath()).constData(), &cartella) == 0 && S_ISDIR(cartella.st_mode) &&
        (cartella.st_mode & 0222) == 0)
        erroreFile(azione, destinazione, EACCES);
    QByteArray temp =
        nativo(dest.absolutePath() + QStringLiteral("/.") + dest.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0)
        erroreFile(azione, destinazione, errno);
    int errore = scrivi(out);
    const struct timespec tempi[2] = {{0, UTIME_OMIT}, modifica ? *modifica : timespec{0, UTIME_NOW}};
    if (!errore && (::fchmod(out, 0600) != 0 || ::futimens(out, tempi) != 0 || ::fsync(out) != 0))
        errore = errno;
    if (::close(out) != 0 && !errore)
        errore = errno;
    if (!errore && ::link(temp.constData(), nativo(destinazione).constData()) != 0) {
        errore = errno;
        // File systems without hard links: a rename, the name being checked free just before.
        if (errore != EEXIST && !QFileInfo::exists(destinazione) &&
            ::rename(temp.constData(), nativo(destinazione).constData()) == 0)
            errore = 0;
    }
    ::unlink(temp.constData());
    if (errore)
        erroreFile(azione, destinazione, errore);
}

} // namespace

void CopiaFileNuovo(const QString &origine, const QString &destinazione)
{
    const QString azione = QStringLiteral("Impossibile copiare il file");
    const QFileInfo dest(destinazione);
    if (dest.exists() || dest.isSymLink())
        erroreFile(azione, destinazione, EEXIST);
    const int in = ::open(nativo(origine).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        erroreFile(QStringLiteral("Impossibile leggere il file"), origine, errno);
    struct stat st = {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISREG(st.st_mode) ? errno : EISDIR;
        ::close(in);
        erroreFile(QStringLiteral("Impossibile leggere il file"), origine, e);
    }
    struct Chiudi {
        int fd;
        ~Chiudi() { ::close(fd); }
    } chiudi{in};
    // The copy keeps the original's modification time: a receipt's date travels with it.
    scriviFileNuovo(
        destinazione, azione,
        [in](int out) {
            std::vector<char> blocco(256 * 1024);
            for (;;) {
                const ssize_t n = ::read(in, blocco.data(), blocco.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 || (n > 0 && !writeAll(out, blocco.data(), n)))
                    return errno ? errno : EIO;
                if (n == 0)
                    return 0;
            }
        },
        &st.st_mtim);
}

void ScriviFileNuovo(const QString &destinazione, const QByteArray &contenuto)
{
    scriviFileNuovo(
        destinazione, QStringLiteral("Impossibile scrivere il file"),
        [&contenuto](int out) {
            return writeAll(out, contenuto.constData(), contenuto.size()) ? 0 : (errno ? errno : EIO);
        },
        nullptr);
}

QString NomeDocumentoUnivoco(const QString &percorso, const QString &estensione, bool sovrascrivi,
                             bool chiedi)
{
    const QString semplice = percorso + QLatin1Char('.') + estensione;
    auto numerato = [&](int n) { return QStringLiteral("%1 (%2).%3").arg(percorso).arg(n).arg(estensione); };
    auto esiste = [](const QString &f) { return QFileInfo::exists(f) || QFileInfo(f).isSymLink(); };
    constexpr int kMassimo = 100000; // beyond this the folder is broken, not busy
    if (sovrascrivi) {
        if (esiste(semplice))
            QFile::remove(semplice);
        if (!esiste(semplice))
            return semplice;
        for (int n = 1; n < kMassimo; ++n) {
            const QString nome = numerato(n);
            if (esiste(nome))
                QFile::remove(nome);
            if (!esiste(nome))
                return nome;
        }
        erroreFile(QStringLiteral("Impossibile scegliere il nome del documento"), semplice, EACCES);
    }
    if (!esiste(semplice))
        return semplice;
    QString libero;
    for (int n = 1; n < kMassimo && libero.isEmpty(); ++n)
        if (!esiste(numerato(n)))
            libero = numerato(n);
    if (libero.isEmpty())
        erroreFile(QStringLiteral("Impossibile scegliere il nome del documento"), semplice, EEXIST);
    if (!chiedi)
        return libero;
    // The name without its extension, whatever the extension's length.
    QString mostrato = QFileInfo(libero).fileName();
    mostrato.chop(estensione.size() + 1);
    const QString domanda = QStringLiteral("Documento già esistente nel registro documenti. Sovrascrivere? "
                                           "(Premendo NO verrà creato il documento \"%1\")")
                                .arg(mostrato);
    switch (ConfermaSiNoAnnulla(domanda, MessageButton::Yes)) {
    case MessageButton::Yes:
        QFile::remove(semplice);
        return semplice;
    case MessageButton::No:
        return libero;
    default:
        return kOperazioneAnnullata;
    }
}

QString DescrizioneProgrammaMancante(const QString &estensione)
{
    const QString e = maiuscole(estensione);
    if (e == QLatin1String(".PDF"))
        return QStringLiteral("Acrobat Reader non installato correttamente");
    return QStringLiteral("Nessun programma associato a questo tipo di file (") + e + QLatin1Char(')');
}

namespace
{

// Something the desktop would run rather than show: refused whatever the caller meant.
bool eseguibile(const QFileInfo &fi)
{
    static const QStringList estensioni = {
        "EXE", "COM", "BAT",  "CMD", "MSI", "SCR", "PIF",        "CPL", "HTA", "VBS",     "VBE",
        "JS",  "JSE", "WSF",  "WSH", "PS1", "REG", "LNK",        "URL", "SH",  "BASH",    "CSH",
        "KSH", "ZSH", "FISH", "PY",  "PYW", "PL",  "RB",         "PHP", "JAR", "DESKTOP", "APPIMAGE",
        "RUN", "BIN", "ELF",  "SO",  "DEB", "RPM", "FLATPAKREF", "SNAP"};
    static const QStringList tipi = {"application/x-executable",
                                     "application/x-pie-executable",
                                     "application/x-sharedlib",
                                     "application/x-shellscript",
                                     "application/x-desktop",
                                     "application/x-msdownload",
                                     "application/x-ms-dos-executable",
                                     "application/vnd.microsoft.portable-executable",
                                     "application/x-msi",
                                     "application/x-java-archive",
                                     "application/x-perl",
                                     "application/x-ruby",
                                     "text/x-python",
                                     "text/x-python3",
                                     "application/x-php",
                                     "application/x-appimage",
                                     "application/x-executable-script",
                                     "application/javascript",
                                     "text/javascript"};
    // Files copied from Windows disks often carry the execute bit: it counts only where the
    // content is not a known kind of document.
    auto documento = [](const QMimeType &m) {
        const QString n = m.name();
        return n.startsWith(QLatin1String("image/")) || n == QLatin1String("application/pdf") ||
               n == QLatin1String("application/rtf") || n == QLatin1String("text/rtf") ||
               n == QLatin1String("application/msword") ||
               n.startsWith(QLatin1String("application/vnd.oasis.opendocument.")) ||
               n.startsWith(QLatin1String("application/vnd.openxmlformats-officedocument.")) ||
               n.startsWith(QLatin1String("application/vnd.ms-"));
    };
    if (fi.isDir())
        return false;
    for (const QFileInfo &f : {fi, QFileInfo(fi.canonicalFilePath())}) {
        if (estensioni.contains(f.suffix().toUpper()))
            return true;
        const QMimeType mime = QMimeDatabase().mimeTypeForFile(f);
        for (const QString &t : tipi)
            if (mime.inherits(t))
                return true;
        if (f.isExecutable() && !documento(mime))
            return true;
    }
    return false;
}

// A mail to one address with at most a subject and a body: nothing that could add recipients
// or make the mail program attach a local file.
bool mailAmmessa(const QUrl &url)
{
    static const QRegularExpression indirizzo(
        QStringLiteral("^[^@\\s,;:<>\"()\\[\\]\\\\/]+@[A-Za-z0-9.-]+$"));
    if (!url.isValid() || url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0 ||
        url.hasFragment() || !indirizzo.match(url.path(QUrl::FullyDecoded)).hasMatch())
        return false;
    const QUrlQuery query(url);
    for (const auto &[chiave, valore] : query.queryItems(QUrl::FullyDecoded)) {
        Q_UNUSED(valore);
        if (chiave.compare(QLatin1String("subject"), Qt::CaseInsensitive) != 0 &&
            chiave.compare(QLatin1String("body"), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

void nonAvviato(const QString &perche)
{
    MostraErrore(QStringLiteral("Impossibile avviare il file") + kCrLf + perche);
}

} // namespace

void ApriFileAssociato(const QString &percorso)
{
    const QString p = percorso.trimmed();
    static const QRegularExpression indirizzo(QStringLiteral("^https?://"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression schema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (indirizzo.match(p).hasMatch()) {
        const QUrl url(p, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return nonAvviato(QStringLiteral("Indirizzo non valido"));
        if (!ui().openWithDefaultProgram(url))
            nonAvviato(QStringLiteral("Nessun programma disponibile per aprire gli indirizzi web"));
        return;
    }
    static const QRegularExpression posta(QStringLiteral("^mailto:"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (posta.match(p).hasMatch()) {
        const QUrl url(p, QUrl::StrictMode);
        if (!mailAmmessa(url))
            return nonAvviato(QStringLiteral("Indirizzo di posta non valido"));
        if (!ui().openWithDefaultProgram(url))
            nonAvviato(QStringLiteral("Nessun programma di posta elettronica disponibile"));
        return;
    }
    if (schema.match(p).hasMatch())
        return nonAvviato(
            QStringLiteral("Si possono aprire solo documenti, indirizzi http o https e messaggi di posta"));
    const QFileInfo fi(p);
    if (p.isEmpty())
        return nonAvviato(QStringLiteral("File non trovato"));
    if (!fi.exists()) // named, so that the user can tell what is missing
        return nonAvviato(QStringLiteral("File non trovato: ") +
                          QDir::toNativeSeparators(fi.absoluteFilePath()));
    if (eseguibile(fi))
        return nonAvviato(
            QStringLiteral("Per sicurezza il programma non apre programmi, script e collegamenti (%1)")
                .arg(fi.fileName()));
    if (!ui().openWithDefaultProgram(QUrl::fromLocalFile(fi.canonicalFilePath())))
        nonAvviato(DescrizioneProgrammaMancante(QLatin1Char('.') + fi.suffix()));
}

} // namespace qv
