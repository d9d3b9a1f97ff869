/*
 * Copies dropped files and folders into a pratica's attachment folder and lists what that folder
 * shows. AllegaFile examines each path, refuses the unsuitable ones with a reason, picks a free
 * name and copies; a refused or failed item does not stop the others, and the problems are shown
 * together at the end. ElencoAllegati is the reading side and applies the same rules on hidden
 * names, links and .XML files, so what one refuses the other would not show. The copying helpers
 * report failure by throwing, and AllegaFile turns that into a line of text.
 */
#include "shell/allegati.h"

#include "platform/userinteraction.h"
#include "store/fileroutines.h"
#include "platform/messaggi.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace qv
{

namespace
{

bool nascosto(const QString &nome)
{
    return nome.startsWith(QLatin1Char('.'));
}

bool pacchetto(const QString &nome)
{
    // Looks at the name alone; callers must check that the entry is a file, since a folder may end
    // in .XML.
    return nome.endsWith(QLatin1String(".XML"), Qt::CaseInsensitive);
}

QByteArray nativo(const QString &percorso)
{
    // The bytes are a temporary: a constData() taken from them lasts only until the end of the
    // calling expression.
    return QFile::encodeName(percorso);
}

// What lstat says of a path: links are never followed.
struct Voce {
    bool esiste = false, collegamento = false, file = false, cartella = false;
};
Voce esamina(const QString &percorso)
{
    struct stat st = {};
    // Any lstat failure, a denied access included, reads as an entry that does not exist.
    if (::lstat(nativo(percorso).constData(), &st) != 0)
        return {};
    // At most one of the three kinds is true; a socket, pipe or device exists with all of them
    // false.
    return {true, S_ISLNK(st.st_mode), S_ISREG(st.st_mode), S_ISDIR(st.st_mode)};
}

// The names taken in the folder, in upper case: the folder is read as a Windows one would be.
QStringList nomiPresi(const QString &cartella)
{
    QStringList presi;
    // Hidden and System bring in dot names, broken links and special files too: they also occupy a
    // name.
    for (const QString &n :
         QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        presi << n.toUpper();
    return presi;
}

// The name, or "name (n).ext" with the first n from 2 that no entry has in any case.
QString nomeLibero(const QString &cartella, const QString &nome, bool cartellaDroppata)
{
    const QStringList presi = nomiPresi(cartella);
    if (!presi.contains(nome.toUpper()))
        return nome;
    // A folder's dots are not an extension: folder "Lotto 1.2" becomes "Lotto 1.2 (2)", while file
    // "atto.pdf" becomes "atto (2).pdf".
    const qsizetype punto = cartellaDroppata ? -1 : nome.lastIndexOf(QLatin1Char('.'));
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString estensione = punto > 0 ? nome.mid(punto) : QString();
    for (int n = 2; n < 100000; ++n) {
        const QString candidato = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(estensione);
        if (!presi.contains(candidato.toUpper()))
            return candidato;
    }
    throw ErroreFile(QStringLiteral("Impossibile scegliere un nome libero per \"%1\"").arg(nome));
}

// Copies the content of a folder into an existing one; links and hidden entries are counted in
// `tralasciati`, never copied. Throws ErroreFile on the first failure.
void copiaContenuto(const QString &da, const QString &a, int &tralasciati)
{
    const QStringList voci =
        QDir(da).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &n : voci) {
        const QString origine = da + QLatin1Char('/') + n;
        const Voce v = esamina(origine);
        // An entry that vanished since the listing has no kind and is counted here as well. A
        // skipped folder counts as one, whatever it holds.
        if (nascosto(n) || v.collegamento || (!v.file && !v.cartella)) {
            ++tralasciati;
            continue;
        }
        const QString destinazione = a + QLatin1Char('/') + n;
        if (v.file) {
            CopiaFileNuovo(origine, destinazione);
            continue;
        }
        if (::mkdir(nativo(destinazione).constData(), 0700) != 0)
            throw ErroreFile(QStringLiteral("Impossibile creare la cartella \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(destinazione), DescrizioneErroreSistema(errno)));
        // The same counter goes down the recursion, so the total covers the whole tree.
        copiaContenuto(origine, destinazione, tralasciati);
    }
}

// Gives the copy its name only while no entry has it.
bool rinominaSenzaSostituire(const QString &da, const QString &a)
{
    // RENAME_NOREPLACE makes the check and the rename one step, so an entry created meanwhile is
    // not overwritten.
    if (::renameat2(AT_FDCWD, nativo(da).constData(), AT_FDCWD, nativo(a).constData(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two codes mean the flag is not supported. Any other failure, such as a name
    // already taken, goes back with errno intact for the caller's message.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems that cannot refuse to replace: the name is checked free just before.
    if (esamina(a).esiste) {
        // Set by hand because the caller builds its message from errno, as after a failed system
        // call.
        errno = EEXIST;
        return false;
    }
    return ::rename(nativo(da).constData(), nativo(a).constData()) == 0;
}

// A dropped folder, copied under a hidden name first and named only once whole.
void copiaCartella(const QString &origine, const QString &cartella, const QString &nome, int &tralasciati)
{
    // The working folder sits inside the destination so that the final rename stays on one file
    // system; its leading dot keeps it out of ElencoAllegati meanwhile.
    QByteArray modello = nativo(cartella + QStringLiteral("/.allegato.XXXXXX"));
    if (!::mkdtemp(modello.data()))
        throw ErroreFile(QStringLiteral("Impossibile copiare la cartella \"%1\": %2")
                             .arg(QDir::toNativeSeparators(origine), DescrizioneErroreSistema(errno)));
    // mkdtemp replaced the X's in place, so `modello` now holds the real path.
    const QString temporanea = QFile::decodeName(modello);
    try {
        copiaContenuto(origine, temporanea, tralasciati);
        if (!rinominaSenzaSostituire(temporanea, cartella + QLatin1Char('/') + nome))
            throw ErroreFile(QStringLiteral("Impossibile copiare la cartella \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(origine), DescrizioneErroreSistema(errno)));
    } catch (...) {
        // A partial copy is removed before the original error goes on to AllegaFile.
        EliminaCartella(temporanea);
        throw;
    }
}

// True when `dentro` is `cartella` or lies below it (both made real first).
bool contiene(const QString &cartella, const QString &dentro)
{
    // Canonical paths resolve links and "..", and are empty for a path that does not exist, which
    // gives false. Without this check a folder could be copied into itself, its own working copy
    // included.
    const QString c = QFileInfo(cartella).canonicalFilePath();
    const QString d = QFileInfo(dentro).canonicalFilePath();
    // The added slash stops at whole names: "/a/prat" does not contain "/a/pratica".
    return !c.isEmpty() && !d.isEmpty() && (d == c || d.startsWith(c + QLatin1Char('/')));
}

} // namespace

bool AllegatoVisibile(const QString &nome, bool cartella)
{
    if (nome.isEmpty() || nascosto(nome))
        return false;
    // A folder named "dati.xml" is shown, a file of that name is not.
    return cartella || !pacchetto(nome);
}

QString TestoDimensione(qint64 byte, bool cartella)
{
    if (cartella || byte < 0)
        return {};
    // Rounds up: 1 byte and 1024 bytes give 1 KB, 1025 give 2, and an empty file gives 0.
    const qint64 kb = (byte + 1023) / 1024;
    // Thousands with a dot, as the rest of the program writes numbers.
    QString cifre = QString::number(kb);
    // Working from the right keeps the earlier positions valid: "1234567" gets a dot at 4, then at
    // 1, giving "1.234.567". Three digits or fewer get none.
    for (qsizetype i = cifre.size() - 3; i > 0; i -= 3)
        cifre.insert(i, QLatin1Char('.'));
    return cifre + QStringLiteral(" KB");
}

QString TipoAllegato(const QString &nome, bool cartella)
{
    if (cartella)
        return QStringLiteral("Cartella di file");
    // Built once, on the first call. Keys must be in upper case, as the extension is converted
    // before the lookup.
    static const QHash<QString, QString> tipi = {
        {"PDF", "Documento PDF"},
        {"RTF", "Documento RTF"},
        {"DOC", "Documento di Word"},
        {"DOCX", "Documento di Word"},
        {"ODT", "Documento di testo OpenDocument"},
        {"TXT", "Documento di testo"},
        {"XLS", "Foglio di calcolo di Excel"},
        {"XLSX", "Foglio di calcolo di Excel"},
        {"ODS", "Foglio di calcolo OpenDocument"},
        {"CSV", "File di valori separati da virgole"},
        {"JPG", "Immagine JPEG"},
        {"JPEG", "Immagine JPEG"},
        {"PNG", "Immagine PNG"},
        {"TIF", "Immagine TIFF"},
        {"TIFF", "Immagine TIFF"},
        {"BMP", "Immagine bitmap"},
        {"GIF", "Immagine GIF"},
        {"ZIP", "Archivio compresso ZIP"},
        {"P7M", "Documento con firma digitale"},
        {"EML", "Messaggio di posta elettronica"},
        {"MSG", "Messaggio di posta elettronica"},
        {"HTM", "Pagina web"},
        {"HTML", "Pagina web"},
        {"Q7V", "Pratica Qualtavo"},
    };
    const qsizetype punto = nome.lastIndexOf(QLatin1Char('.'));
    // A leading dot alone starts no extension, and "nota." has an empty one: both give plain
    // "File". An unlisted one such as "pianta.dwg" gives "File DWG".
    const QString estensione = punto > 0 ? nome.mid(punto + 1).toUpper() : QString();
    if (estensione.isEmpty())
        return QStringLiteral("File");
    return tipi.value(estensione, QStringLiteral("File ") + estensione);
}

QList<VoceAllegato> ElencoAllegati(const QString &cartella)
{
    QList<VoceAllegato> voci;
    // An empty path would make QDir list the program's working directory.
    if (cartella.isEmpty())
        return voci;
    const QFileInfoList elenco = QDir(cartella).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo &fi : elenco) {
        const bool dir = fi.isDir();
        if (!AllegatoVisibile(fi.fileName(), dir))
            continue;
        // Folders carry size -1, which TestoDimensione turns into an empty text.
        voci.append({fi.fileName(), fi.filePath(), dir, dir ? -1 : fi.size(), TipoAllegato(fi.fileName(), dir),
                     fi.lastModified()});
    }
    std::sort(voci.begin(), voci.end(), [](const VoceAllegato &a, const VoceAllegato &b) {
        if (a.cartella != b.cartella)
            return a.cartella;
        if (const int c = a.nome.compare(b.nome, Qt::CaseInsensitive); c != 0)
            return c < 0;
        // Names equal but for case are told apart here, so the order does not depend on how the
        // folder was read.
        return a.nome < b.nome;
    });
    return voci;
}

QStringList AllegaFile(const QString &cartella, const QStringList &percorsi)
{
    QStringList fatti, problemi;
    BusyCursor clessidra;
    for (const QString &percorso : percorsi) {
        const QString nome = QFileInfo(percorso).fileName();
        const QString mostrato = nome.isEmpty() ? QDir::toNativeSeparators(percorso) : nome;
        // lstat describes a link itself, so a link is neither file nor folder; it is tested before
        // that case to get its own message.
        const Voce v = esamina(percorso);
        if (!v.esiste) {
            problemi << QStringLiteral("\"%1\" non esiste più.").arg(mostrato);
        } else if (v.collegamento) {
            problemi << QStringLiteral("\"%1\" è un collegamento ad un altro file o cartella: trascinare "
                                       "l'originale.")
                            .arg(mostrato);
        } else if (!v.file && !v.cartella) {
            problemi << QStringLiteral("\"%1\" non è né un file né una cartella.").arg(mostrato);
        } else if (nascosto(nome)) {
            problemi << QStringLiteral("\"%1\" ha un nome nascosto (inizia con un punto) e non verrebbe salvato "
                                       "con la pratica: rinominarlo e ripetere l'operazione.")
                            .arg(mostrato);
        } else if (v.file && pacchetto(nome)) {
            problemi << QStringLiteral("\"%1\": i file con estensione .XML sono riservati ai dati della pratica "
                                       "e non si possono allegare (comprimerlo in un archivio ZIP o cambiarne "
                                       "l'estensione).")
                            .arg(mostrato);
        } else if (v.cartella && contiene(percorso, cartella)) {
            problemi << QStringLiteral("La cartella \"%1\" contiene la cartella della pratica stessa.")
                            .arg(mostrato);
        } else {
            try {
                // The folder is read again for each item, so two files of the same name in one
                // drop get different names. Being inside the try, a failure to find a name also
                // costs only this item.
                const QString libero = nomeLibero(cartella, nome, v.cartella);
                int tralasciati = 0;
                if (v.file)
                    CopiaFileNuovo(percorso, cartella + QLatin1Char('/') + libero);
                else
                    copiaCartella(percorso, cartella, libero, tralasciati);
                // Added only once the copy is complete, under the name finally given.
                fatti << libero;
                // The folder was attached, yet it is also reported: an item can appear in both
                // lists.
                if (tralasciati > 0)
                    problemi << QStringLiteral("Della cartella \"%1\" non sono stati copiati %2 collegamenti o "
                                               "elementi nascosti, che non si salvano con la pratica.")
                                    .arg(mostrato)
                                    .arg(tralasciati);
            } catch (const Errore &e) {
                problemi << QStringLiteral("\"%1\" non è stato allegato: %2").arg(mostrato, e.messaggio());
            }
        }
    }
    if (problemi.size() == 1)
        MostraErrore(problemi.first());
    else if (!problemi.isEmpty())
        MostraErrore(QStringLiteral("Alcuni elementi non sono stati allegati alla pratica:\n") +
                     problemi.join(QLatin1Char('\n')));
    return fatti;
}

} // namespace qv
