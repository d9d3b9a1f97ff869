/*
 * Runs the base-text functions on real files in a temporary folder and checks the return value,
 * what the scripted user was asked or told, and what is left on disk. cTestiPath is a global
 * shared with the code under test, so the tests that create, delete, read or save texts build a
 * Testi, which points the global at its own folder and puts the old path back at the end. A
 * scripted answer must be queued before the call that asks for it, and recorded messages are
 * cleared between steps so that counts and index 0 refer to the latest step. The last test works
 * on the letters in the source tree instead.
 */
#include "shell/testibase.h"

#include "discopieno.h"
#include "platform/rtfreader.h"
#include "scripteduserinteraction.h"
#include "store/settaggi.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives, and outside the anonymous one below.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace
{

// A base-text folder of its own, with two texts.
struct Testi {
    // Deletes the folder when destroyed, which happens after the destructor body has already put
    // cTestiPath back.
    QTemporaryDir dir;
    // Initialised before the constructor body runs, so it holds the path from before the
    // redirection.
    QString salvato = cTestiPath;
    ScriptedUserInteraction user;
    int menu = 0; // how many times the menus were rebuilt
    // Captures this, so a copied Testi would still count in the original object; keep one instance
    // per test and pass it by reference.
    std::function<void()> aggiorna = [this] { ++menu; };

    Testi()
    {
        cTestiPath = dir.path();
        // The two extensions differ in case on purpose: the listing, copying and deleting tests
        // then cover both .rtf and .RTF.
        scrivi("Delega per la registrazione del contratto.rtf", "{\\rtf1\\ansi Delega $DATI-DELEGATO$\\par}");
        scrivi("Lettera al conduttore.RTF", "{\\rtf1\\ansi Gentile conduttore\\par}");
    }
    ~Testi() { cTestiPath = salvato; }

    // Truncates an existing file, which lets a test reuse one name for several contents. The QFile
    // closes on return, so the bytes are on disk for the next call. ASSERT_TRUE needs a void
    // function and leaves only this one, not the calling test.
    void scrivi(const QString &nome, const QByteArray &testo)
    {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }
    // A file that cannot be opened gives the same empty array as an empty file, so absence is
    // checked with QFile::exists instead.
    QByteArray leggi(const QString &nome)
    {
        QFile f(dir.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(TestiBase, TypedNamesStayPlainFileNamesInTheFolder)
{
    const struct {
        const char *nome;
        bool valido;
    } casi[] = {
        {"Lettera disdetta", true},
        {"Lettera d'uso (bozza) n. 2", true},
        {"Comunicazione à la carte", true},
        {"", false},
        {"   ", false},
        {".", false},
        {"..", false},
        {"/", false},
        {"\\", false},
        {"../Lettera", false},
        {"sotto/Lettera", false},
        {"C:\\Lettera", false},
        {".nascosta", false},
        {"Lettera\tdisdetta", false},
        {"Lettera\ndisdetta", false},
        {" Lettera", false},
        {"Lettera ", false},
    };
    // ControllaNomeTestoBase returns the reason for refusing a name, and an empty string means the
    // name is accepted; hence isEmpty() is compared with valido.
    for (const auto &c : casi)
        EXPECT_EQ(ControllaNomeTestoBase(QString::fromUtf8(c.nome)).isEmpty(), c.valido) << c.nome;
    // 300 letters exceed the 255 that common file systems allow in one file name, so length alone
    // must be a reason for refusal.
    EXPECT_FALSE(ControllaNomeTestoBase(QString(300, QLatin1Char('a'))).isEmpty());
}

TEST(TestiBase, ANewTextIsACopyUnderAFreeName)
{
    Testi t;
    // Names are listed without their extension, whichever case it has, and in alphabetical order.
    EXPECT_EQ(ElencoTestiBase(), (QStringList{"Delega per la registrazione del contratto", "Lettera al conduttore"}));

    // "Lettera disdetta" from the delegation: the file copied, the menus rebuilt.
    t.user.textAnswers.push_back(QStringLiteral("Lettera disdetta"));
    // The source is named as in the list, without extension. The new file ends in .RTF even though
    // this source ends in .rtf, and the result is its full path.
    const QString nuovo = CreaTestoBase(QStringLiteral("Delega per la registrazione del contratto"), t.aggiorna);
    EXPECT_EQ(nuovo, t.dir.filePath("Lettera disdetta.RTF"));
    EXPECT_EQ(t.leggi("Lettera disdetta.RTF"), t.leggi("Delega per la registrazione del contratto.rtf"));
    EXPECT_EQ(t.menu, 1);
    ASSERT_EQ(t.user.textQuestions.size(), 1u);
    EXPECT_EQ(t.user.textQuestions[0].title, "Nuovo testo base");
    EXPECT_EQ(t.user.textQuestions[0].prompt, "Nome del testo base:");
    EXPECT_TRUE(t.user.messages.empty());

    // Names already there, in any case and extension case, and unsafe names: nothing written.
    for (const char *nome : {"lettera AL CONDUTTORE", "LETTERA DISDETTA", "../fuori", "", "\x01"}) {
        // Cleared on each round so that the count of one below belongs to this name alone.
        t.user.messages.clear();
        t.user.textAnswers.push_back(QString::fromUtf8(nome));
        EXPECT_TRUE(CreaTestoBase(QStringLiteral("Lettera al conduttore"), t.aggiorna).isEmpty()) << nome;
        // The empty name must create nothing either, but whether it brings a message is left open
        // here.
        if (*nome) {
            ASSERT_EQ(t.user.messages.size(), 1u) << nome;
        }
    }
    // Still holds the message of the last round, the control character "\x01"; reordering the
    // names above would change what is found here.
    EXPECT_EQ(t.user.messages[0].text, "Il nome del testo base non può contenere caratteri di controllo.");
    // The refused "LETTERA DISDETTA" had the other text as its source, so an overwrite would show
    // up as different bytes.
    EXPECT_EQ(t.leggi("Lettera disdetta.RTF"), t.leggi("Delega per la registrazione del contratto.rtf"));
    // "../fuori" taken from the text folder would have landed in its parent, so that is where the
    // stray file is looked for.
    EXPECT_FALSE(QFile::exists(QFileInfo(t.dir.path()).absolutePath() + "/fuori.RTF"));
    t.user.messages.clear();
    t.user.textAnswers.push_back(QStringLiteral("Lettera al conduttore"));
    CreaTestoBase(QStringLiteral("Delega per la registrazione del contratto"), t.aggiorna);
    EXPECT_EQ(t.user.texts(), QStringList{"Testo base già esistente. Impossibile proseguire."});

    // Cancelled: nothing asked further.
    t.user.messages.clear();
    // std::nullopt stands for a cancelled question, distinct from the empty name that was
    // confirmed above.
    t.user.textAnswers.push_back(std::nullopt);
    EXPECT_TRUE(CreaTestoBase(QStringLiteral("Lettera al conduttore"), t.aggiorna).isEmpty());
    EXPECT_TRUE(t.user.messages.empty());
    // Only the one successful creation has rebuilt the menus; refusals and the cancel leave the
    // count alone.
    EXPECT_EQ(t.menu, 1);
    // Two seeded texts plus "Lettera disdetta.RTF" make 3. A copy differing only in case would be
    // a fourth file on a case-sensitive file system.
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files).size(), 3);
}

TEST(TestiBase, AnEmptyFolderOrAFailedCopyIsTold)
{
    Testi t;
    QFile::remove(t.dir.filePath("Delega per la registrazione del contratto.rtf"));
    QFile::remove(t.dir.filePath("Lettera al conduttore.RTF"));
    EXPECT_TRUE(CreaTestoBase({}, t.aggiorna).isEmpty());
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_TRUE(t.user.messages[0].text.startsWith("La cartella dei testi base non contiene alcun testo"));
    // The empty folder is reported before any name is asked for, which is why no answer was
    // queued.
    EXPECT_TRUE(t.user.textQuestions.empty());

    // A folder marked read-only stays so, for every user.
    t.scrivi("Lettera.rtf", "{\\rtf1 x}");
    // Mode 0500 lets the owner list and read the folder but not create files in it, so the source
    // is found and the copy fails.
    ASSERT_EQ(::chmod(QFile::encodeName(t.dir.path()).constData(), 0500), 0);
    t.user.messages.clear();
    t.user.textAnswers.push_back(QStringLiteral("Copia"));
    EXPECT_TRUE(CreaTestoBase(QStringLiteral("Lettera"), t.aggiorna).isEmpty());
    ::chmod(QFile::encodeName(t.dir.path()).constData(), 0700);
    // The permissions are restored before this line because a failing ASSERT leaves the test at
    // once, and QTemporaryDir could not empty a folder still at 0500.
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].kind, MessageKind::Error);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would also fail
    // the test.
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Lettera.rtf"});
    EXPECT_EQ(t.menu, 0);
}

TEST(TestiBase, ProtectedTextsAreNeverDeleted)
{
    Testi t;
    t.scrivi("Comunicazione cedolare secca.rtf", "{\\rtf1 x}");
    // No answer is queued: a protected text is refused outright, with the single message checked
    // below and no confirmation.
    EXPECT_FALSE(EliminaTestoBase(QStringLiteral("Comunicazione cedolare secca"), t.aggiorna));
    EXPECT_EQ(t.user.texts(), QStringList{"Impossibile eliminare il testo base selezionato."});
    EXPECT_TRUE(QFile::exists(t.dir.filePath("Comunicazione cedolare secca.rtf")));
    for (const char *nome :
         {"Comunicazione aggiornamento ISTAT", "Comunicazione cedolare secca", "Delega per la registrazione del contratto",
          "Informativa relativa al trattamento dei dati personali",
          "Comunicazione aggiornamento ISTAT e registrazione del contratto"})
        EXPECT_TRUE(IsTestoProtetto(QString::fromUtf8(nome))) << nome;
    // The names are compared exactly.
    EXPECT_FALSE(IsTestoProtetto(QStringLiteral("comunicazione cedolare secca")));
    EXPECT_FALSE(IsTestoProtetto(QStringLiteral("Lettera al conduttore")));

    // Another text: asked with Annulla preselected, kept on Annulla, deleted on OK.
    t.user.messages.clear();
    t.user.answers.push_back(MessageButton::Cancel);
    EXPECT_FALSE(EliminaTestoBase(QStringLiteral("Lettera al conduttore"), t.aggiorna));
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].text, "Eliminare il testo base \"Lettera al conduttore\"?");
    EXPECT_EQ(t.user.messages[0].defaultButton, MessageButton::Cancel);
    EXPECT_TRUE(QFile::exists(t.dir.filePath("Lettera al conduttore.RTF")));
    t.user.answers.push_back(MessageButton::Ok);
    EXPECT_TRUE(EliminaTestoBase(QStringLiteral("Lettera al conduttore"), t.aggiorna));
    EXPECT_FALSE(QFile::exists(t.dir.filePath("Lettera al conduttore.RTF")));
    // Of the three attempts only the confirmed one rebuilt the menus; the protected and the
    // cancelled one did not.
    EXPECT_EQ(t.menu, 1);
}

TEST(TestiBase, OnlyReadableRtfIsOpenedAndSavingIsWhole)
{
    Testi t;
    QByteArray rtf;
    EXPECT_TRUE(LeggiTestoBase(t.dir.filePath("Lettera al conduttore.RTF"), &rtf));
    EXPECT_EQ(rtf, t.leggi("Lettera al conduttore.RTF"));

    // A file the RTF reader cannot read is not opened, and so never written over.
    for (const QByteArray &guasto : {QByteArray("non sono un RTF"), QByteArray("{\\rtf1 dati\\bin99999 persi}")}) {
        // The first sample has no RTF header. The second starts correctly, but \bin99999 announces
        // 99999 raw bytes and only the 6 of "persi}" follow, so the data is cut short.
        t.scrivi("Guasto.rtf", guasto);
        t.user.messages.clear();
        EXPECT_FALSE(LeggiTestoBase(t.dir.filePath("Guasto.rtf"), &rtf)) << guasto.constData();
        ASSERT_EQ(t.user.messages.size(), 1u);
        EXPECT_TRUE(t.user.messages[0].text.startsWith("Il testo base \"Guasto\" non è un documento RTF leggibile"))
            << t.user.messages[0].text.toStdString();
    }

    EXPECT_TRUE(SalvaTestoBase(t.dir.filePath("Lettera al conduttore.RTF"), "{\\rtf1 nuovo}"));
    EXPECT_EQ(t.leggi("Lettera al conduttore.RTF"), "{\\rtf1 nuovo}");
    // A full disk: the old text stays whole, and the user is told.
    t.user.messages.clear();
    {
        // The inner block ends this object's life right after the failing save, before the folder
        // is checked.
        DiscoPieno pieno(8);
        EXPECT_FALSE(SalvaTestoBase(t.dir.filePath("Lettera al conduttore.RTF"), "{\\rtf1 testo che non entra}"));
    }
    EXPECT_EQ(t.leggi("Lettera al conduttore.RTF"), "{\\rtf1 nuovo}");
    // The 3 files are the two seeded texts and Guasto.rtf from the loop above.
    EXPECT_EQ(QDir(t.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3); // no half file left
    ASSERT_EQ(t.user.messages.size(), 1u);
    EXPECT_EQ(t.user.messages[0].kind, MessageKind::Error);
}

// The four letters the program ships: each reads back, names a protected base text and holds
// only the letter variables the composer knows, so that a typo in a token fails here.
TEST(TestiBase, TheShippedLettersHoldOnlyKnownVariables)
{
    // QV_SOURCE_DIR must be a string literal supplied by the build, since it is joined to the path
    // at compile time.
    const QDir testi(QStringLiteral(QV_SOURCE_DIR "/data/TESTI"));
    // Sorting by name makes the exact list comparison below independent of the file system's
    // order.
    const QStringList file = testi.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(file, (QStringList{"Comunicazione aggiornamento ISTAT e registrazione del contratto.rtf",
                                 "Comunicazione cedolare secca.rtf", "Delega per la registrazione del contratto.rtf",
                                 "Informativa relativa al trattamento dei dati personali.rtf"}));
    // A fixed count: adding or removing a letter variable means updating this number too.
    EXPECT_EQ(NomiVariabiliLettere().size(), 79);
    // removeDuplicates changes the list and returns how many entries it dropped, so it runs on a
    // copy and must return 0.
    EXPECT_EQ(QStringList(NomiVariabiliLettere()).removeDuplicates(), 0);
    // The opting lessor exists in the flat-rate letter only: elsewhere its variables stop the
    // composition.
    const QStringList soloCedolare = {"INTESTAZIONE-LOCATORE-CEDOLARE", "LOCATORE-CEDOLARE", "ILSOTTOSCRITTO-CEDOLARE",
                                      "DELSOTTOSCRITTO-CEDOLARE", "TITOLO-LOCATORE-CEDOLARE"};
    // Captures the name between two dollars, with no space or dollar inside: "$DATI-DELEGATO$"
    // gives "DATI-DELEGATO".
    const QRegularExpression token(QStringLiteral("\\$([^$\\s]*)\\$"));
    for (const QString &nome : file) {
        QFile f(testi.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
        QTextDocument doc;
        QString errore;
        ASSERT_TRUE(readRtf(f.readAll(), doc, &errore)) << nome.toStdString() << errore.toStdString();
        const QString testo = doc.toPlainText();
        // chopped(4) removes ".rtf", because protected names are compared without extension.
        EXPECT_TRUE(IsTestoProtetto(nome.chopped(4))) << nome.toStdString();
        // An odd number of dollars means a token was left unclosed, which the expression above
        // would simply not match.
        EXPECT_EQ(testo.count(QLatin1Char('$')) % 2, 0) << nome.toStdString();
        int trovati = 0;
        for (auto it = token.globalMatch(testo); it.hasNext(); ++trovati) {
            const QString variabile = it.next().captured(1);
            EXPECT_TRUE(NomiVariabiliLettere().contains(variabile)) << nome.toStdString() << ": " << variabile.toStdString();
            if (!nome.startsWith(QLatin1String("Comunicazione cedolare secca"))) {
                EXPECT_FALSE(soloCedolare.contains(variabile)) << nome.toStdString() << ": " << variabile.toStdString();
            }
        }
        // Keeps the loop from passing on nothing: at least 6 tokens must have been found and
        // checked.
        EXPECT_GT(trovati, 5) << nome.toStdString();
        // Brackets enclose the argument of forms such as PrimaLetteraMaiuscola[...], so each one
        // opened needs its closing one.
        EXPECT_EQ(testo.count(QStringLiteral("[")), testo.count(QStringLiteral("]"))) << nome.toStdString();
        EXPECT_FALSE(testo.contains(QStringLiteral("’"))) << nome.toStdString();
    }
    QFile informativa(testi.filePath("Informativa relativa al trattamento dei dati personali.rtf"));
    ASSERT_TRUE(informativa.open(QIODevice::ReadOnly));
    QTextDocument doc;
    // The result is not checked again, as the loop has already asserted that this same file reads.
    readRtf(informativa.readAll(), doc);
    EXPECT_TRUE(doc.toPlainText().contains(
        QStringLiteral("PrimaLetteraMaiuscola[$ILSOTTOSCRITTO$], presa visione dell'informativa di cui sopra")));
}

} // namespace
