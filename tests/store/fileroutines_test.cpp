#include "store/fileroutines.h"

#include "scripteduserinteraction.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace qv;
using B = MessageButton;

namespace
{

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A temporary root in cTempPath for the duration of a test.
class TempRoot
{
public:
    TempRoot() : saved_(cTempPath) { cTempPath = dir.path() + "/temp", QDir().mkpath(cTempPath); }
    ~TempRoot() { cTempPath = saved_; }
    QString in(const QString &rel) const { return cTempPath + "/" + rel; }
    QString out(const QString &rel) const { return dir.path() + "/" + rel; }
    QTemporaryDir dir;

private:
    QString saved_;
};

} // namespace

TEST(NomeDocumentoUnivoco, PlainNumberedOverwrittenAndCancelled)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/Calcolo";
    ScriptedUserInteraction user;

    EXPECT_EQ(NomeDocumentoUnivoco(p, "PDF", false, true), p + ".PDF");
    writeFile(p + ".PDF", "vecchio");
    writeFile(p + " (1).PDF");
    EXPECT_EQ(NomeDocumentoUnivoco(p, "PDF", false, false), p + " (2).PDF");
    EXPECT_TRUE(user.messages.empty());

    // Asking: the question names the free numbered document without its extension.
    user.answers = {B::Cancel, B::No, B::Yes};
    EXPECT_EQ(NomeDocumentoUnivoco(p, "PDF", false, true), "OPERAZIONEANNULLATA");
    EXPECT_EQ(readFile(p + ".PDF"), "vecchio") << "cancelling deletes nothing";
    EXPECT_EQ(NomeDocumentoUnivoco(p, "PDF", false, true), p + " (2).PDF");
    EXPECT_EQ(NomeDocumentoUnivoco(p, "PDF", false, true), p + ".PDF");
    EXPECT_FALSE(QFile::exists(p + ".PDF")) << "Si deletes the old document";
    ASSERT_EQ(user.messages.size(), 3u);
    EXPECT_EQ(user.messages[0].text,
              "Documento già esistente nel registro documenti. Sovrascrivere? (Premendo NO "
              "verrà creato il documento \"Calcolo (2)\").");
    EXPECT_EQ(user.messages[0].enterResult(), B::Yes);
    EXPECT_EQ(user.messages[0].buttons.size(), 3);

    // Four-letter extensions are named whole.
    writeFile(p + ".XLSX");
    user.answers = {B::No};
    EXPECT_EQ(NomeDocumentoUnivoco(p, "XLSX", false, true), p + " (1).XLSX");
    EXPECT_TRUE(user.messages.back().text.contains("\"Calcolo (1)\")."));

    // Overwriting deletes the plain name and old numbered ones as it goes.
    writeFile(p + ".RTF");
    EXPECT_EQ(NomeDocumentoUnivoco(p, "RTF", true, true), p + ".RTF");
    EXPECT_FALSE(QFile::exists(p + ".RTF"));
}

TEST(NomeDocumentoUnivoco, OverwriteFallsToANumberedNameWhenThePlainOneCannotGo)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes in read-only folders";
    QTemporaryDir dir;
    const QString sub = dir.path() + "/ro";
    writeFile(sub + "/Doc.PDF");
    ::chmod(QFile::encodeName(sub).constData(), 0555);
    EXPECT_EQ(NomeDocumentoUnivoco(sub + "/Doc", "PDF", true, false), sub + "/Doc (1).PDF");
    ::chmod(QFile::encodeName(sub).constData(), 0755);
}

TEST(EliminaCartella, DeletesATreeInsideTheTemporaryRoot)
{
    TempRoot t;
    ScriptedUserInteraction user;
    writeFile(t.in("lavoro/a.xml"));
    writeFile(t.in("lavoro/sub/b.xml"));
    writeFile(t.out("fuori/keep.txt"), "keep");
    QFile::setPermissions(t.in("lavoro/sub/b.xml"), QFile::ReadOwner);
    ::chmod(QFile::encodeName(t.in("lavoro/sub")).constData(), 0500);
    // Links inside go, what they point to stays.
    ASSERT_TRUE(QFile::link(t.out("fuori"), t.in("lavoro/link-cartella")));
    ASSERT_TRUE(QFile::link(t.out("fuori/keep.txt"), t.in("lavoro/link-file")));

    EXPECT_TRUE(EliminaCartella(t.in("lavoro")));
    EXPECT_FALSE(QFileInfo::exists(t.in("lavoro")));
    EXPECT_EQ(readFile(t.out("fuori/keep.txt")), "keep");
    EXPECT_TRUE(user.messages.empty());
    EXPECT_FALSE(EliminaCartella(t.in("mancante"))) << "a missing folder is no error";
    EXPECT_TRUE(user.messages.empty());
}

TEST(EliminaCartella, RefusesAnythingOutsideTheTemporaryRoot)
{
    TempRoot t;
    writeFile(t.out("fuori/keep.txt"), "keep");
    writeFile(t.in("dentro/x.txt"));
    ASSERT_TRUE(QFile::link(t.out("fuori"), t.in("link")));
    const QString cases[] = {
        t.out("fuori"),   // plainly outside
        t.in("../fuori"), // outside through ".."
        t.in("link"),     // a link to outside
        cTempPath,        // the root itself
        "/",              // the file system's root
        t.dir.path(),     // a parent of the root
    };
    for (const QString &c : cases) {
        ScriptedUserInteraction user;
        EXPECT_FALSE(EliminaCartella(c)) << c.toStdString();
        ASSERT_EQ(user.messages.size(), 1u) << c.toStdString();
        EXPECT_TRUE(user.messages[0].text.startsWith("Eliminazione della cartella")) << c.toStdString();
        EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    }
    EXPECT_EQ(readFile(t.out("fuori/keep.txt")), "keep");
    EXPECT_TRUE(QFile::exists(t.in("dentro/x.txt")));

    // Without a temporary root nothing is deleted at all.
    cTempPath.clear();
    ScriptedUserInteraction user;
    EXPECT_FALSE(EliminaCartella(t.out("fuori")));
    EXPECT_EQ(readFile(t.out("fuori/keep.txt")), "keep");
}

TEST(ApriFileAssociato, OpensDocumentsAndWebAddresses)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/Calcolo.pdf", "%PDF-1.4\n");
    writeFile(dir.path() + "/Lettera.RTF", "{\\rtf1 }");
    ScriptedUserInteraction user;
    ApriFileAssociato(dir.path() + "/Calcolo.pdf");
    ApriFileAssociato(dir.path() + "/Lettera.RTF");
    ApriFileAssociato("https://www.agenziaentrate.gov.it/portale");
    ApriFileAssociato(dir.path());
    ASSERT_EQ(user.opened.size(), 4u);
    EXPECT_EQ(user.opened[0], QUrl::fromLocalFile(dir.path() + "/Calcolo.pdf"));
    EXPECT_EQ(user.opened[2], QUrl("https://www.agenziaentrate.gov.it/portale"));
    EXPECT_TRUE(user.messages.empty());
}

TEST(ApriFileAssociato, RefusesProgramsScriptsAndOtherSchemes)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeFile(d + "/avvia.sh", "#!/bin/sh\necho\n");
    writeFile(d + "/lanciatore.desktop", "[Desktop Entry]\nType=Application\nExec=xterm\n");
    writeFile(d + "/setup.EXE", "MZ");
    writeFile(d + "/senzaestensione", "#!/bin/sh\necho\n");
    writeFile(d + "/eseguibile", "dati");
    QFile::setPermissions(d + "/eseguibile", QFile::ReadOwner | QFile::ExeOwner);
    writeFile(d + "/documento.txt", "#!/bin/sh\n");
    QFile::link(d + "/avvia.sh", d + "/innocuo.pdf");
    QFile::copy("/bin/true", d + "/programma");

    const QString cases[] = {d + "/avvia.sh",           d + "/lanciatore.desktop", d + "/setup.EXE",
                             d + "/senzaestensione",    d + "/eseguibile",         d + "/innocuo.pdf",
                             d + "/programma",          "file:///bin/sh",          "javascript:alert(1)",
                             "smb://server/share/x.pdf"};
    for (const QString &c : cases) {
        ScriptedUserInteraction user;
        ApriFileAssociato(c);
        EXPECT_TRUE(user.opened.empty()) << c.toStdString();
        ASSERT_EQ(user.messages.size(), 1u) << c.toStdString();
        EXPECT_TRUE(user.messages[0].text.startsWith("Impossibile avviare il file\r\n")) << c.toStdString();
        EXPECT_TRUE(user.messages[0].beep);
    }
    // A plain text document with the same lines is only a document.
    ScriptedUserInteraction user;
    ApriFileAssociato(d + "/documento.txt");
    EXPECT_EQ(user.opened.size(), 1u);
}

TEST(ApriFileAssociato, FailuresShowTheItalianTexts)
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/tabella.xyz");
    writeFile(dir.path() + "/ricevuta.pdf", "%PDF-1.4\n");
    ScriptedUserInteraction user;
    user.openSucceeds = false;
    ApriFileAssociato(dir.path() + "/tabella.xyz");
    ApriFileAssociato(dir.path() + "/ricevuta.pdf");
    ApriFileAssociato(dir.path() + "/mancante.pdf");
    EXPECT_EQ(user.texts(),
              QStringList(
                  {"Impossibile avviare il file\r\nNessun programma associato a questo tipo di file (.XYZ).",
                   "Impossibile avviare il file\r\nAcrobat Reader non installato correttamente.",
                   "Impossibile avviare il file\r\nFile non trovato: " + dir.path() + "/mancante.pdf."}));
    EXPECT_EQ(user.opened.size(), 2u);
}

TEST(FileInUso, LocksOfOtherHoldersCount)
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/DATI.XML";
    EXPECT_FALSE(FileInUso(f));
    writeFile(f);
    EXPECT_FALSE(FileInUso(f));

    int fd = ::open(QFile::encodeName(f).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(FileInUso(f)) << "merely open is not in use";
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(FileInUso(f));
    ::flock(fd, LOCK_UN);
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    EXPECT_TRUE(FileInUso(f));
    ::close(fd);
    EXPECT_FALSE(FileInUso(f));
}

TEST(LeggiFileTesto, Windows1252LinesJoinedWithCrLf)
{
    QTemporaryDir dir;
    const std::pair<QByteArray, QString> cases[] = {
        {"", ""},
        {"una riga", "una riga"},
        {"Perch\xe8 \x80 10\r\nriga2\nriga3\n", QString::fromUtf8("Perchè € 10\r\nriga2\r\nriga3")},
        {"a\r\n\r\nb\r\n", "a\r\n\r\nb"},
        {"\x93virgolette\x94 \x96 trattino", QString::fromUtf8("“virgolette” – trattino")},
    };
    for (const auto &[bytes, text] : cases) {
        writeFile(dir.path() + "/t.txt", bytes);
        EXPECT_EQ(LeggiFileTesto(dir.path() + "/t.txt"), text) << bytes.toStdString();
    }
    EXPECT_THROW(LeggiFileTesto(dir.path() + "/mancante.txt"), ErroreFile);
    try {
        LeggiFileTesto(dir.path() + "/mancante.txt");
    } catch (const ErroreFile &e) {
        EXPECT_TRUE(e.messaggio().contains("file non trovato")) << e.what();
    }
}

TEST(PercentualeFileUguali, SizesAndBytes)
{
    QTemporaryDir dir;
    const QString a = dir.path() + "/a", b = dir.path() + "/b";
    const struct {
        QByteArray x, y;
        double pct;
    } cases[] = {{"abcd", "abc", 0}, {"abcd", "abcd", 100}, {"abcd", "abXY", 50}, {"", "", 100}};
    for (const auto &c : cases) {
        writeFile(a, c.x);
        writeFile(b, c.y);
        EXPECT_DOUBLE_EQ(PercentualeFileUguali(a, b), c.pct) << c.x.toStdString() << "/" << c.y.toStdString();
    }
    EXPECT_THROW(PercentualeFileUguali(a, dir.path() + "/mancante"), ErroreFile);
}

TEST(DataCreazioneFile, SetThenReadBackAndMasks)
{
    QTemporaryDir dir;
    const QString f = dir.path() + "/RICEVUTA.PDF";
    writeFile(f);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-5);
    EXPECT_GE(DataCreazioneFile(f), before);
    EXPECT_GE(DataCreazioneFile(dir.path() + "/nessuno*.pdf"), before) << "nothing matches: now";

    const QDateTime set(QDate(2019, 3, 14), QTime(9, 26, 53, 500));
    ImpostaDataCreazioneFile(f, set);
    EXPECT_EQ(DataCreazioneFile(f), set);
    EXPECT_EQ(QFileInfo(f).lastModified(), set) << "the date is the modification time";
    EXPECT_EQ(DataCreazioneFile(dir.path() + "/ricevuta.*"), set) << "masks ignore case";
    EXPECT_THROW(ImpostaDataCreazioneFile(dir.path() + "/mancante", set), ErroreFile);
    EXPECT_THROW(ImpostaDataCreazioneFile(f, QDateTime()), ErroreFile);

    // A file dated by an earlier version keeps its date, until it is dated anew.
    const QByteArray vecchia =
        QByteArray::number(QDateTime(QDate(2018, 6, 1), QTime(8, 0)).toMSecsSinceEpoch());
    if (::setxattr(QFile::encodeName(f).constData(), "user.qualtavo.creazione", vecchia.constData(),
                   size_t(vecchia.size()), 0) != 0)
        GTEST_SKIP() << "no user extended attributes on this file system";
    EXPECT_EQ(DataCreazioneFile(f), QDateTime(QDate(2018, 6, 1), QTime(8, 0)));
    ImpostaDataCreazioneFile(f, set);
    EXPECT_EQ(DataCreazioneFile(f), set);
}

TEST(CopiaFileNuovo, AWholeCopyKeepsTheReceiptDateAndNeverTakesANameInUse)
{
    QTemporaryDir dir;
    const QString origine = dir.path() + "/ricevuta.pdf";
    writeFile(origine, QByteArray(300 * 1024, 'r'));
    const QDateTime data(QDate(2021, 1, 16), QTime(10, 30));
    ImpostaDataCreazioneFile(origine, data);
    const QString copia = dir.path() + "/RICEVUTA00001.PDF";
    CopiaFileNuovo(origine, copia);
    EXPECT_EQ(DataCreazioneFile(copia), data);
    QFile a(origine), b(copia);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    writeFile(origine, "nuova");
    EXPECT_THROW(CopiaFileNuovo(origine, copia), ErroreFile);
    EXPECT_EQ(QFileInfo(copia).size(), 300 * 1024) << "the file there stays as it was";
    EXPECT_THROW(CopiaFileNuovo(dir.path() + "/mancante.pdf", dir.path() + "/altra.pdf"), ErroreFile);
    EXPECT_THROW(CopiaFileNuovo(dir.path(), dir.path() + "/cartella.pdf"), ErroreFile);
    ::chmod(QFile::encodeName(dir.path()).constData(), 0500);
    try {
        CopiaFileNuovo(origine, dir.path() + "/negata.pdf");
        ADD_FAILURE() << "a read-only folder takes no copy";
    } catch (const ErroreFile &e) {
        EXPECT_TRUE(e.messaggio().startsWith("Impossibile copiare il file")) << e.messaggio().toStdString();
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
              (QStringList{"ricevuta.pdf", "RICEVUTA00001.PDF"}))
        << "no half copy is left behind";
}

TEST(ElencaFile, MasksDotEntriesAndRecursion)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    writeFile(d + "/a.PDF");
    writeFile(d + "/b.txt");
    writeFile(d + "/.nascosto");
    writeFile(d + "/sub/c.pdf");
    writeFile(d + "/.cache/d.pdf");

    QStringList all;
    ElencaFile(d, "*.*", all, false);
    for (const char *n : {".", "..", "a.PDF", "b.txt", ".nascosto", "sub", ".cache"})
        EXPECT_TRUE(all.contains(d + "/" + n)) << n;
    EXPECT_EQ(all.size(), 7);

    QStringList pdf;
    ElencaFile(d, "*.pdf", pdf, true);
    pdf.sort();
    EXPECT_EQ(pdf, QStringList({d + "/a.PDF", d + "/sub/c.pdf"})) << "hidden folders are not entered";

    EXPECT_EQ(ContaFile(d, "*.*", false), 5);
    EXPECT_EQ(ContaFile(d, "*.*", true), 6); // ".", ".." and c.pdf of sub
    EXPECT_EQ(ContaFile(d + "/mancante", "*.*", true), 0);

    QStringList content;
    ElencaContenutoCartella(d, content);
    content.sort();
    EXPECT_EQ(content, QStringList({d + "/.", d + "/..", d + "/a.PDF", d + "/b.txt", d + "/sub"}));

    SvuotaCartella(d);
    EXPECT_EQ(ContaFile(d, "*.*", false), 2) << "sub-folders stay";
}

TEST(CartelleSilenziose, ExistenceAndCreation)
{
    QTemporaryDir dir;
    const QString deep = dir.path() + "/a/b/c";
    EXPECT_FALSE(EsisteCartellaSilenziosa(deep));
    EXPECT_TRUE(CreaCartellaSilenziosa(deep));
    EXPECT_TRUE(CreaCartellaSilenziosa(deep));
    EXPECT_TRUE(EsisteCartellaSilenziosa(deep));
    EXPECT_FALSE(EsisteFileSilenzioso(deep)) << "a folder is no file";
    writeFile(deep + "/f");
    EXPECT_TRUE(EsisteFileSilenzioso(deep + "/f"));
    EXPECT_FALSE(CreaCartellaSilenziosa(deep + "/f/g"));
    EXPECT_THROW(CreaCartellaSilenziosa(""), std::invalid_argument);
}

TEST(DataDaFileTime, WindowsEpoch)
{
    // 2021-01-01 00:00:00 UTC in 100 ns units since 1601.
    EXPECT_EQ(DataDaFileTime(132539328000000000LL).toUTC(),
              QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));
}

TEST(ApriFileAssociato, MailsToOneAddressWithSubjectAndBodyOnly)
{
    ScriptedUserInteraction user;
    const QString buona =
        "mailto:assistenza@example.it?subject=Richiesta%20assistenza&body=R%26D%20%23%2025%25%0D%0Afine";
    ApriFileAssociato(buona);
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0].toString(QUrl::FullyEncoded), buona);
    EXPECT_TRUE(user.messages.empty());

    const char *rifiutate[] = {
        "mailto:a@example.it,b@example.it",           // more recipients
        "mailto:a@example.it?cc=b@example.it",        // more recipients
        "mailto:a@example.it?attach=/etc/passwd",     // a local file attached
        "mailto:a@example.it?attachment=%2Fhome%2Fx", // a local file attached
        "mailto:?body=x",                             // no address
        "mailto:a@example.it?body=x#frammento",
        "mailto:a b@example.it",
    };
    for (const char *m : rifiutate) {
        ScriptedUserInteraction u;
        ApriFileAssociato(QString::fromLatin1(m));
        EXPECT_TRUE(u.opened.empty()) << m;
        ASSERT_EQ(u.messages.size(), 1u) << m;
        EXPECT_EQ(u.messages[0].text, "Impossibile avviare il file\r\nIndirizzo di posta non valido.") << m;
    }
}
