/*
 * Runs the application controller through whole sessions on real files: start-up, opening, saving,
 * closing, recovery after a crash, command routing and the update check. No window is shown. A
 * scripted user holds queued answers and file names, which a test must fill before the call that
 * consumes them, and records the messages, dialogs and opened addresses that are checked
 * afterwards. Callbacks on the controller stand in for the update check and for the commands of a
 * pratica. Outcomes are mostly checked twice, in the controller's state and in what is left on
 * disk, such as working folders, backups and stored settings.
 */
#include "shell/appcontroller.h"
#include "shell/serviziproduttore.h"

#include "platform/clientdataset.h"
#include "platform/packetfile.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "store/archiviopratica.h"
#include "store/cartellalavoro.h"
#include "store/nuovapratica.h"
#include "store/pacchettipratica.h"
#include "store/pratica.h"
#include "store/settaggi.h"
#include "store/tabelleprogramma.h"
#include "tempsettings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace qv;

namespace
{

const QString kImpossibile = QStringLiteral("Impossibile aprire il documento ");

// The parent folder is created first, so a test can name a path in a subfolder that does not exist
// yet. An existing file is overwritten. A failed ASSERT leaves only this helper: the test that
// called it is marked as failed but goes on.
void scriviFile(const QString &file, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

class Controller : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a half-built
    // installation.
    void SetUp() override { ASSERT_TRUE(installazione.ok()) << installazione.errore().toStdString(); }
    void TearDown() override
    {
        // Chiudi asks about saving when a pratica is modified. Clearing the flag first lets
        // ChiudiTutte close them all without a question, whatever state the test left behind and
        // whatever answers are still queued.
        for (Pratica *p : app.pratiche())
            p->setPraticaModificata(false);
        app.ChiudiTutte();
    }
    QString doc(const QString &nome) const { return cDataPath + "/" + nome; }
    // Names of the working folders now on disk; plain files in cTempPath are not counted. An open
    // pratica owns one folder, so an empty list after a close or a failed opening shows that
    // nothing was left behind.
    QStringList cartelleLavoro() const
    {
        return QDir(cTempPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

    // A saved document of a new residential lease.
    QString documento(const QString &nome)
    {
        // Creates, saves and closes, so the caller gets a path on disk with no window open on it.
        // The file name has to be queued before Salva, whose second argument true asks for a name.
        Pratica *p = app.NuovaPratica(1);
        if (!p) {
            ADD_FAILURE() << "no new pratica";
            return {};
        }
        user.fileNames.push_back(doc(nome));
        EXPECT_EQ(app.Salva(*p, true), EsitoSalvataggio::Salvato);
        EXPECT_TRUE(app.Chiudi(*p));
        return doc(nome);
    }

    // The order of these members matters. The installation is built inside the root of the
    // temporary settings, and the controller comes last, when settings, program data and scripted
    // user already exist. Destruction runs in reverse, so the controller goes first.
    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    AppController app;
};

TEST_F(Controller, StartUpLoadsTablesBuildsMenusAndSchedulesTheUpdateCheck)
{
    // The content "x" is no valid model, yet the entry is expected in the menu: the list is built
    // from file names and extensions, not from what the files hold.
    scriviFile(cSystemPath + "/CONTRATTI/Abitativo.XML", "x");
    scriviFile(cSystemPath + "/CONTRATTI/LEGGIMI.txt", "x");
    scriviFile(cTestiPath + "/Lettera al conduttore.rtf", "{\\rtf1 }");
    scriviFile(cTestiPath + "/note.txt", "x");
    int controlli = 0;
    // The argument tells a scheduled check from one asked for by the user. The returned text is
    // the outcome of the check; an empty one leaves nothing to act on.
    app.AvviaAggiornamento = [&](bool programmato) {
        EXPECT_TRUE(programmato);
        ++controlli;
        return QString();
    };
    // The document named here does not exist, and still no message is expected. Avvia only stores
    // the path in cFileNameParametro; opening it, and complaining about it, is left to
    // ApriParametro.
    ASSERT_TRUE(app.Avvia({doc("Da aprire.Q7V")})) << user.texts().join("|").toStdString();
    EXPECT_TRUE(user.messages.empty());
    EXPECT_TRUE(app.tabelle().ClientDataSetCOMUNI().active());
    EXPECT_TRUE(app.tabelle().ClientDataSetQUALITATERRENI().active());
    // The twelve shipped models and the one written here; other files are no models.
    QStringList contratti;
    for (const auto &v : app.vociContratti())
        contratti << v.caption;
    EXPECT_EQ(contratti.size(), 13);
    EXPECT_TRUE(contratti.contains("Abitativo"));
    EXPECT_FALSE(contratti.contains("LEGGIMI"));
    ASSERT_EQ(app.vociTestiBase().size(), 1);
    EXPECT_EQ(app.vociTestiBase()[0].caption, "Lettera al conduttore");
    EXPECT_EQ(app.vociTestiBase()[0].descrizione, cTestiPath + "/Lettera al conduttore.rtf");
    EXPECT_EQ(app.cFileNameParametro, doc("Da aprire.Q7V"));

    // First start: today and a monthly check are stored, no check runs.
    ClientDataSet pianificazione;
    loadFromFile(pianificazione, cSystemPath + "/AUTOUPDATE.CDS");
    pianificazione.first();
    EXPECT_EQ(pianificazione.value("LASTUPDATE").toDate(), QDate::currentDate());
    EXPECT_EQ(pianificazione.value("FREQUENZA"), Value(30));
    EXPECT_EQ(controlli, 0);

    // A check is due when the days passed reach the frequency: 30 of 30 runs it, 29 of 30 does
    // not. A frequency of 0 switches it off, even after 400 days.
    const struct {
        int giorniFa, frequenza, controlliAttesi;
    } casi[] = {{30, 30, 1}, {29, 30, 0}, {400, 0, 0}};
    for (const auto &c : casi) {
        controlli = 0;
        // The read-only flag is lifted before the edit, and the row must be posted before
        // saveToFile, so that the file holds the new date and frequency when
        // ProgrammaAggiornamenti reads it.
        pianificazione.setReadOnly(false);
        pianificazione.edit();
        pianificazione.setValue("LASTUPDATE", QDate::currentDate().addDays(-c.giorniFa));
        pianificazione.setValue("FREQUENZA", c.frequenza);
        pianificazione.post();
        saveToFile(pianificazione, cSystemPath + "/AUTOUPDATE.CDS", PacketFormat::Binary);
        ASSERT_TRUE(app.ProgrammaAggiornamenti());
        EXPECT_EQ(controlli, c.controlliAttesi) << c.giorniFa << " " << c.frequenza;
        // Read again from disk into a new dataset, because the stored date is what the next start
        // will see. It moves to today only if the check ran; otherwise the old date stays and the
        // days keep adding up.
        ClientDataSet dopo;
        loadFromFile(dopo, cSystemPath + "/AUTOUPDATE.CDS");
        dopo.first();
        EXPECT_EQ(dopo.value("LASTUPDATE").toDate(),
                  c.controlliAttesi ? QDate::currentDate() : QDate::currentDate().addDays(-c.giorniFa));
    }
}

TEST_F(Controller, StartUpStopsAtAMissingReferenceTable)
{
    // A base text is put in place so that the empty list checked below means the step was skipped,
    // not that there was nothing to list.
    scriviFile(cTestiPath + "/Lettera.rtf", "{\\rtf1 }");
    QFile::remove(cSystemPath + "/UFFICI.CDS");
    // The bytes of the schedule are taken before the start and compared after it. This proves that
    // a start stopped by a missing table does not reach the step that stores the date.
    const QByteArray pianificazione = [&] {
        QFile f(cSystemPath + "/AUTOUPDATE.CDS");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_FALSE(app.Avvia());
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_EQ(user.messages[0].kind, MessageKind::Error);
    EXPECT_TRUE(user.messages[0].text.contains("UFFICI.CDS"));
    EXPECT_TRUE(app.vociTestiBase().isEmpty()) << "the steps after the failure are skipped";
    QFile f(cSystemPath + "/AUTOUPDATE.CDS");
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), pianificazione);
}

TEST_F(Controller, CommandLineDocumentThatDoesNotExist)
{
    app.cFileNameParametro = doc("manca.Q7V");
    // The path is used up by the attempt even when it fails: the parameter is empty afterwards, so
    // a later call does not repeat the message.
    app.ApriParametro();
    EXPECT_EQ(user.texts(), QStringList{doc("manca.Q7V") + "\r\nParametro non valido."});
    EXPECT_EQ(app.nMdiChilds(), 0);
    EXPECT_TRUE(app.cFileNameParametro.isEmpty());
}

TEST_F(Controller, RecentFilesRules)
{
    // The list is stored as one text with a path on each line. The empty line in the middle is
    // dropped on reading, leaving two entries.
    Settings::setValue(SettingsScope::User, kChiaveMRU, "MAIN", "/a/Uno.Q7V\r\n\r\n/a/Due.Q7V");
    ASSERT_TRUE(app.Avvia());
    EXPECT_EQ(app.fileRecenti(), (QStringList{"/a/Uno.Q7V", "/a/Due.Q7V"}));

    for (const char *f : {"/b/1.Q7V", "/b/2.Q7V", "/b/3.Q7V", "/b/4.Q7V"})
        app.AggiungiFileRecente(f);
    // Newest first, and at most five. Two stored entries plus four added ones make six, so the
    // oldest, Due.Q7V, falls off the end.
    EXPECT_EQ(app.fileRecenti(), (QStringList{"/b/4.Q7V", "/b/3.Q7V", "/b/2.Q7V", "/b/1.Q7V", "/a/Uno.Q7V"}));
    // Paths are compared without regard to case. The entry already in second-to-last place among
    // the new ones is not duplicated: it moves to the front and takes the spelling given last.
    app.AggiungiFileRecente("/B/2.q7v");
    EXPECT_EQ(app.fileRecenti(), (QStringList{"/B/2.q7v", "/b/4.Q7V", "/b/3.Q7V", "/b/1.Q7V", "/a/Uno.Q7V"}));

    // A new pratica does not enter the list; the name chosen on saving it does.
    Pratica *p = app.NuovaPratica(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(app.fileRecenti().first(), "/B/2.q7v");
    user.fileNames.push_back(doc("Rossi.Q7V"));
    ASSERT_EQ(app.Salva(*p, true), EsitoSalvataggio::Salvato);
    EXPECT_EQ(app.fileRecenti().first(), doc("Rossi.Q7V"));
    EXPECT_EQ(app.fileRecenti().size(), 5);
    EXPECT_EQ(LeggiFileRecenti(), app.fileRecenti()) << "written at once: a killed program keeps it";
    app.RimuoviFileRecente("/b/4.Q7V");
    EXPECT_EQ(LeggiFileRecenti(), app.fileRecenti());

    app.Termina();
    // The same line-separated format that the start reads, so the list survives from one run to
    // the next.
    EXPECT_EQ(Settings::value(SettingsScope::User, kChiaveMRU, "MAIN", {}), app.fileRecenti().join("\r\n"));
}

TEST_F(Controller, OpenValidDocumentAndTheSameOneAgain)
{
    const QString rossi = documento("Rossi.Q7V");
    EXPECT_TRUE(cartelleLavoro().isEmpty()) << "closing removed the working folder";
    // Attached before the first opening, so the single signal expected below covers both calls to
    // Apri: only the request for an already open document raises it.
    QSignalSpy avanti(&app, &AppController::attivaRichiesta);

    Pratica *p = app.Apri(rossi);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(AppController::TitoloPratica(*p), "Rossi");
    EXPECT_TRUE(p->ClientDataSetDATI.active());
    EXPECT_EQ(app.praticaAttiva(), p);
    EXPECT_EQ(app.fileRecenti().first(), rossi);
    EXPECT_EQ(user.busyDepth, 0);

    // The spelling differs in case from the saved file, so the match has to ignore case and be
    // made against the open pratiche. A second unpacking would show up as a second working folder
    // below.
    EXPECT_EQ(app.Apri(cDataPath + "/ROSSI.q7v"), p) << "brought to the front, not opened twice";
    EXPECT_EQ(app.nMdiChilds(), 1);
    EXPECT_EQ(avanti.count(), 1);
    EXPECT_EQ(cartelleLavoro().size(), 1);
}

TEST_F(Controller, DocumentsThatCannotBeOpened)
{
    // A ZIP without DATI.XML, a file that is no ZIP, and a listed document since deleted.
    const QString cartella = CreaCartellaLavoro();
    // SalvaPratica packs whatever the folder holds, which gives a well-formed archive that lacks
    // the data file. The folder is then deleted, because the loop expects no working folder at all
    // after each failure.
    scriviFile(cartella + "/ALTRO.TXT", "niente dati");
    SalvaPratica(cartella, doc("Senza dati.Q7V"));
    QDir(cartella).removeRecursively();
    scriviFile(doc("Testo.Q7V"), "questo non è un archivio");

    for (const QString &percorso : {doc("Senza dati.Q7V"), doc("Testo.Q7V"), doc("Cancellato.Q7V")}) {
        user.messages.clear();
        // Listed first, so that its disappearance after the failed opening can be seen. A document
        // that cannot be opened is dropped from the recent files.
        app.AggiungiFileRecente(percorso);
        EXPECT_EQ(app.Apri(percorso), nullptr);
        ASSERT_EQ(user.messages.size(), 1);
        // Only the beginning is compared, since the reason that may follow the path is not the
        // same for the three documents.
        EXPECT_TRUE(user.messages[0].text.startsWith(kImpossibile + percorso))
            << user.messages[0].text.toStdString();
        EXPECT_FALSE(app.fileRecenti().contains(percorso));
        EXPECT_TRUE(cartelleLavoro().isEmpty()) << percorso.toStdString();
        // The busy cursor has to be released on the failure path as well; a depth above zero would
        // leave the program looking blocked.
        EXPECT_EQ(user.busyDepth, 0);
    }
    EXPECT_EQ(app.nMdiChilds(), 0);
}

TEST_F(Controller, NewPraticaNamesAndAnExistingNewDocumentIsNeverUnpacked)
{
    EXPECT_EQ(app.NomeNuovaPratica(), doc("Nuova pratica.Q7V"));
    EXPECT_EQ(app.NomeImportazioneRLI(), doc("Nuova pratica.Q7V"));
    scriviFile(doc("Nuova pratica.Q7V"), "un documento dell'utente");
    // With a file of the plain name on disk, the name for an import moves on to a free one, so the
    // import cannot land on the user's document.
    EXPECT_EQ(app.NomeImportazioneRLI(), doc("Nuova pratica (2).Q7V"));

    Pratica *prima = app.NuovaPratica(1);
    ASSERT_NE(prima, nullptr);
    // NuovaPratica keeps the plain name although such a file exists. It is only a provisional name
    // in memory: the pratica is built from new data, with one record, and the file is not read.
    EXPECT_EQ(prima->cNomeFilePraticaQ7, doc("Nuova pratica.Q7V"));
    EXPECT_EQ(prima->ClientDataSetDATI.recordCount(), 1);
    app.NuovaPratica(7);
    Pratica *terza = app.NuovaPratica(10);
    ASSERT_NE(terza, nullptr);
    // The first pratica carries no number, so the third one is shown as (2).
    EXPECT_EQ(AppController::TitoloPratica(*terza), "Nuova pratica (2)");
    EXPECT_EQ(app.NomeImportazioneRLI(), doc("Nuova pratica (3).Q7V"));
    EXPECT_TRUE(app.fileRecenti().isEmpty());

    QFile f(doc("Nuova pratica.Q7V"));
    f.open(QIODevice::ReadOnly);
    // The user's file must still hold its own bytes after three new pratiche, one of which has the
    // same name.
    EXPECT_EQ(f.readAll(), "un documento dell'utente");
}

TEST_F(Controller, RliImportAsksFirstThenRunsCommand52)
{
    std::vector<int> comandi;
    app.EseguiComandoPratica = [&](Pratica &, CodiceComandoPratica codice, const QString &) {
        comandi.push_back(int(codice));
    };
    // Only the first call has an answer queued. On the second the queue is empty and the scripted
    // user falls back on its default, which here accepts the question and lets the import go on.
    user.answers.push_back(MessageButton::No);
    EXPECT_EQ(app.ImportaDaFileRLI(), nullptr);
    EXPECT_EQ(app.nMdiChilds(), 0);
    Pratica *p = app.ImportaDaFileRLI();
    ASSERT_NE(p, nullptr);
    // The command is sent once, and only after the accepted question: the refused call has created
    // no pratica and adds nothing to the list.
    EXPECT_EQ(comandi, std::vector<int>{52});
    EXPECT_EQ(user.messages[1].text,
              "Creare una nuova pratica ed avviare la procedura di importazione da file .RLI?");
}

TEST_F(Controller, SaveOfANewPraticaAlwaysAsksForTheName)
{
    Pratica *p = app.NuovaPratica(1);
    ASSERT_NE(p, nullptr);
    p->setPraticaModificata(true);
    // No file name is queued, which the scripted user treats as a cancelled dialog. The pratica
    // must then stay modified and nothing may be written under the provisional name.
    EXPECT_EQ(app.Salva(*p, false), EsitoSalvataggio::Annullato);
    ASSERT_EQ(user.fileDialogs.size(), 1);
    EXPECT_EQ(user.fileDialogs[0].folder, cDataPath);
    EXPECT_TRUE(p->lPraticaModificata());
    EXPECT_FALSE(QFile::exists(doc("Nuova pratica.Q7V")));

    QSignalSpy titolo(&app, &AppController::titoloCambiato);
    user.fileNames.push_back(doc("Bianchi.Q7V"));
    ASSERT_EQ(app.Salva(*p, false), EsitoSalvataggio::Salvato);
    EXPECT_EQ(p->cNomeFilePraticaQ7, doc("Bianchi.Q7V"));
    // One signal for one change of name. Its second argument is the new title, the file name
    // without folder and extension.
    ASSERT_EQ(titolo.count(), 1);
    EXPECT_EQ(titolo[0][1].toString(), "Bianchi");
    EXPECT_FALSE(p->lPraticaModificata());
    EXPECT_TRUE(QFile::exists(doc("Bianchi.Q7V")));

    // Now it has a name: "Salva" writes it again and keeps the previous one as the backup.
    ASSERT_EQ(app.Salva(*p, false), EsitoSalvataggio::Salvato);
    // Still two dialogs, the cancelled one and the one that gave Bianchi: a pratica that already
    // has a name is saved without asking.
    EXPECT_EQ(user.fileDialogs.size(), 2);
    EXPECT_TRUE(QFile::exists(doc("Bianchi.~Q7")));
    EXPECT_EQ(user.busyDepth, 0);

    // Saving another pratica over a document open in a window is refused.
    Pratica *altra = app.NuovaPratica(2);
    ASSERT_NE(altra, nullptr);
    user.messages.clear();
    // The name differs from the open document only in case, and this is enough for a refusal. The
    // second pratica keeps the name it had, so a later save asks again.
    user.fileNames.push_back(doc("BIANCHI.Q7V"));
    EXPECT_EQ(app.Salva(*altra, true), EsitoSalvataggio::Annullato);
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].text.contains("è aperto in un'altra finestra"));
    EXPECT_EQ(altra->cNomeFilePraticaQ7, doc("Nuova pratica (1).Q7V"));
}

TEST_F(Controller, FilesInUseAreListedAndTheWindowStaysOpen)
{
    Pratica *p = app.Apri(documento("Verdi.Q7V"));
    ASSERT_NE(p, nullptr);
    const QString tenuto = p->cArchivioPath + "/contratto.pdf";
    scriviFile(tenuto, "%PDF");
    const int fd = ::open(QFile::encodeName(tenuto).constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // An flock lock belongs to the open file description, so this one conflicts with a second
    // opening of the file even inside the same process. That makes the test able to play the part
    // of another application.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    p->setPraticaModificata(true);
    user.messages.clear();

    // No answer is queued, so the question about saving gets the scripted default, Yes. The save
    // runs but leaves out the locked file, and closing has to stop there: going on would delete
    // the working folder with the only copy of contratto.pdf.
    EXPECT_FALSE(app.Chiudi(*p)) << "Yes to saving, but a file was left out";
    ::close(fd);
    ASSERT_EQ(user.messages.size(), 2);
    EXPECT_EQ(user.messages[0].text, "Salvare le modifiche a Verdi?");
    EXPECT_EQ(user.messages[1].text,
              "Attenzione, i seguenti files risultano in uso e non sono stati salvati nel documento:\r\n\r\n"
              "- contratto.pdf\r\n\r\nEffettuare nuovamente il salvataggio dopo aver chiuso le relative "
              "applicazioni.");
    EXPECT_EQ(app.nMdiChilds(), 1);
    // The flag stays set, so the next attempt to close asks about saving again.
    EXPECT_TRUE(p->lPraticaModificata());
    EXPECT_TRUE(QFile::exists(tenuto));
}

TEST_F(Controller, CloseWithAndWithoutChanges)
{
    const QString neri = documento("Neri.Q7V");
    Pratica *p = app.Apri(neri);
    ASSERT_NE(p, nullptr);
    const QString cartella = p->cArchivioPath;
    p->setPraticaModificata(true);
    user.messages.clear();

    // Cancel stops the closing before anything is saved or removed. The pratica also stays
    // modified, which the last step of this test relies on.
    user.answers.push_back(MessageButton::Cancel);
    EXPECT_FALSE(app.Chiudi(*p));
    EXPECT_TRUE(QFileInfo(cartella).isDir());

    // A new pratica answered Yes whose save dialog is cancelled stays open with its folder.
    Pratica *nuova = app.NuovaPratica(1);
    nuova->setPraticaModificata(true);
    const QString cartellaNuova = nuova->cArchivioPath;
    user.answers.push_back(MessageButton::Yes);
    // Yes leads to the save dialog because the pratica has no name yet. With no file name queued
    // the dialog is cancelled, and a save that did not happen must not let the folder go.
    EXPECT_FALSE(app.Chiudi(*nuova));
    EXPECT_TRUE(QFileInfo(cartellaNuova + "/DATI.XML").exists());
    user.answers.push_back(MessageButton::No);
    EXPECT_TRUE(app.Chiudi(*nuova)) << "changes explicitly discarded";
    EXPECT_FALSE(QFileInfo::exists(cartellaNuova));

    // The document was opened from a file, so Yes saves without a dialog. The backup checked below
    // exists only if that save really replaced the earlier file.
    user.answers.push_back(MessageButton::Yes);
    EXPECT_TRUE(app.Chiudi(*p));
    EXPECT_FALSE(QFileInfo::exists(cartella));
    EXPECT_TRUE(QFile::exists(doc("Neri.~Q7"))) << "saved on closing";
    EXPECT_EQ(app.nMdiChilds(), 0);
}

// A run that ended abruptly left working folders behind: each is offered back, never removed
// unasked; a folder of a program still running is left alone.
TEST_F(Controller, FoldersLeftByACrashAreOfferedBack)
{
    // Builds a working folder as a finished or a running program would leave it. Both kinds carry
    // the pid of this process. The abandoned ones have a second field, "1", that does not match
    // it, so the pid alone does not make a folder count as in use.
    auto lasciata = [&](int n, const QString &documento, bool viva) {
        const QString c = cTempPath + "/" + QString::number(n);
        EXPECT_TRUE(QDir().mkpath(c));
        CreaNuovaPratica(c, 1);
        if (viva)
            EXPECT_TRUE(RegistraProprietarioCartella(c, documento));
        else
            EXPECT_TRUE(ScriviProprietarioCartella(c, {QCoreApplication::applicationPid(), "1", documento}));
        return c;
    };
    const QString riaperta = lasciata(1, doc("Rossi.Q7V"), false);
    const QString eliminata = lasciata(2, doc("Verdi.Q7V"), false);
    const QString tenuta = lasciata(3, doc("Bianchi.Q7V"), false);
    const QString ripensata = lasciata(4, doc("Neri.Q7V"), false);
    const QString inUso = lasciata(5, doc("Gialli.Q7V"), true);
    // The answers are consumed in folder order. Folder 1: Yes, reopen. Folder 2: No, then Ok to
    // the deletion. Folder 3: Cancel, keep. Folder 4: No, then Cancel at the confirmation, keep.
    // Folder 5 is in use and asks nothing. That makes six messages, and number 2, counting from 0,
    // is the confirmation for folder 2.
    user.answers = {MessageButton::Yes, MessageButton::No, MessageButton::Ok, MessageButton::Cancel,
                    MessageButton::No, MessageButton::Cancel};
    ASSERT_TRUE(app.Avvia());

    ASSERT_EQ(user.messages.size(), 6u) << user.texts().join("|").toStdString();
    EXPECT_TRUE(user.messages[0].text.contains(QDir::toNativeSeparators(doc("Rossi.Q7V"))));
    EXPECT_TRUE(user.messages[0].text.contains("Sì: riapre la pratica con le modifiche non salvate."));
    EXPECT_TRUE(user.messages[2].text.startsWith("Eliminare definitivamente la cartella"));
    // Cancel is the default, so pressing Enter without reading does not delete unsaved work.
    EXPECT_EQ(user.messages[2].defaultButton, MessageButton::Cancel);
    ASSERT_EQ(app.nMdiChilds(), 1);
    Pratica *p = app.pratiche().front();
    EXPECT_EQ(p->cArchivioPath, riaperta);
    EXPECT_EQ(p->cNomeFilePraticaQ7, doc("Rossi.Q7V"));
    EXPECT_TRUE(p->lPraticaModificata()) << "what the folder holds was never saved";
    EXPECT_TRUE(ProprietarioAttivo(*LeggiProprietarioCartella(riaperta))) << "ours now";
    EXPECT_FALSE(QDir(eliminata).exists());
    EXPECT_TRUE(QDir(tenuta).exists());
    EXPECT_TRUE(QDir(ripensata).exists());
    EXPECT_TRUE(QDir(inUso).exists());

    // Saved under a name, the folder's record follows it.
    user.answers = {MessageButton::Yes};
    user.fileNames.push_back(doc("Rossi 2025.Q7V"));
    ASSERT_EQ(app.Salva(*p, true), EsitoSalvataggio::Salvato);
    EXPECT_EQ(LeggiProprietarioCartella(riaperta)->documento, doc("Rossi 2025.Q7V"));
    EXPECT_FALSE(p->lPraticaModificata());
}

TEST_F(Controller, ExitClosesOnlyTheActivePratica)
{
    Pratica *a = app.NuovaPratica(1);
    Pratica *b = app.NuovaPratica(2);
    ASSERT_TRUE(a && b);
    // The pratica created last would otherwise be the active one. Activating the first shows that
    // Esci goes by the active window and not by the order of creation.
    app.setPraticaAttiva(a);
    // False means that the main window stays open, since another pratica is still there. Neither
    // pratica is modified, so no question comes up.
    EXPECT_FALSE(app.Esci());
    ASSERT_EQ(app.pratiche(), std::vector<Pratica *>{b});
    EXPECT_TRUE(app.Esci()) << "the last pratica closed: the main window closes with it";
    EXPECT_TRUE(app.pratiche().empty());
    EXPECT_TRUE(app.Esci()) << "no pratica left: the main window closes";
}

TEST_F(Controller, RoutingTableAgainstTheCommandNumbers)
{
    std::vector<int> numeri;
    for (const VoceComando &v : AppController::TabellaComandi()) {
        // Each caption is looked up again through CodiceComando, which catches two entries with
        // the same text but different numbers.
        EXPECT_EQ(AppController::CodiceComando(QString::fromUtf8(v.voce)), v.codice) << v.voce;
        numeri.push_back(v.codice);
    }
    // Sorted so that the table may list its entries in menu order. The comparison with the full
    // sequence catches a missing number, a repeated one and one that should not be there: 52
    // numbers less the nine left out make 43 entries.
    std::sort(numeri.begin(), numeri.end());
    std::vector<int> attesi;
    for (int n = 1; n <= 52; ++n)
        if (n != 25 && n != 26 && n != 33 && n != 37 && n != 44 && n != 46 && n != 49 && n != 50 && n != 52)
            attesi.push_back(n);
    EXPECT_EQ(numeri, attesi) << "each number once; 25 is the base-text entries";
    const struct {
        const char *voce;
        int codice;
    } campioni[] = {{"Sposta giù", 9},
                    {"Calcolo convenienza \"cedolare secca\" ...", 34},
                    {"Stampa Comunicazione di ospitalità cittadino straniero ...", 36},
                    {"Registrazione telematica del contratto ..", 24},
                    {"Registrazione telematica del contratto (RLI) ...", 42},
                    {"Stampa Modello F24 ...", 51},
                    {"Nuova pratica", 0}};
    // The samples are captions that are easy to get wrong: accents, inner quotes, and two
    // registrations told apart only by "(RLI)" and the number of dots. A caption that is not in
    // the table gives 0.
    for (const auto &c : campioni)
        EXPECT_EQ(AppController::CodiceComando(QString::fromUtf8(c.voce)), c.codice) << c.voce;
}

TEST_F(Controller, RoutingWithAndWithoutAPratica)
{
    std::vector<std::pair<int, QString>> inviati;
    app.EseguiComandoPratica = [&](Pratica &, CodiceComandoPratica codice, const QString &file) {
        inviati.emplace_back(int(codice), file);
    };
    scriviFile(cSystemPath + "/DOCUMENTAZIONE/Documentazione da richiedere locatore.pdf", "%PDF");

    // Without a pratica no command is sent. Of these three calls only the one for the locatore has
    // an effect, opening the matching PDF of the documentation.
    app.InstradaComando("Locatore");
    app.InstradaComando("Stampa Modello F23 ...");
    app.InstradaComando("Lettera", cTestiPath + "/Lettera.rtf");
    EXPECT_TRUE(inviati.empty());
    ASSERT_EQ(user.opened.size(), 1);
    EXPECT_TRUE(user.opened[0].toLocalFile().endsWith("Documentazione da richiedere locatore.pdf"));

    app.NuovaPratica(1);
    app.InstradaComando("Locatore");
    app.InstradaComando("Stampa Modello F23 ...");
    // An entry that comes with a file is sent as command 25 together with its path, whatever its
    // caption. The other two carry an empty path.
    app.InstradaComando("Lettera", cTestiPath + "/Lettera.RTF");
    EXPECT_EQ(inviati,
              (std::vector<std::pair<int, QString>>{{47, {}}, {13, {}}, {25, cTestiPath + "/Lettera.RTF"}}));
    // Still the one document opened earlier: with a pratica active, "Locatore" becomes command 47
    // and no longer opens the PDF.
    EXPECT_EQ(user.opened.size(), 1);
}

TEST_F(Controller, EnabledEntriesFollowTheActivePratica)
{
    StatoVoci s = app.Abilitazioni();
    EXPECT_FALSE(s.modifica || s.stampe || s.operazioni || s.salva || s.chiudi || s.copia || s.elenchi ||
                 s.registrazioneTelematica);
    EXPECT_FALSE(app.PuoAvviareScadenziario() == false);

    Pratica *p = app.NuovaPratica(1);
    ASSERT_NE(p, nullptr);
    // The two flags describe the state of the window at that moment. With both off, cutting is
    // disabled and the lists are available; with both on, it is the other way round.
    s = app.Abilitazioni({false, false});
    EXPECT_TRUE(s.modifica && s.stampe && s.operazioni && s.salva && s.salvaConNome && s.chiudi && s.copia &&
                s.incolla && s.elenchi && s.registrazioneTelematica);
    EXPECT_FALSE(s.taglia);
    s = app.Abilitazioni({true, true});
    EXPECT_TRUE(s.taglia);
    EXPECT_FALSE(s.elenchi);
    // The schedule can be started only while no pratica is open, as the check before the first
    // NuovaPratica shows.
    EXPECT_FALSE(app.PuoAvviareScadenziario());

    Pratica *comodato = app.NuovaPratica(10);
    ASSERT_NE(comodato, nullptr);
    // The kind of contract counts too: type 10 has no telematic registration, whereas type 1 had
    // it above.
    EXPECT_FALSE(app.Abilitazioni().registrazioneTelematica);
}

} // namespace

TEST_F(Controller, ADownloadedUpdateIsShownInItsFolderNeverRunAndTheProgramEnds)
{
    QTemporaryDir cartella;
    const QString pacchetto = cartella.filePath("setup203a.deb");
    scriviFile(pacchetto, "pacchetto");
    // Made executable on purpose, so the program could start it. The test then shows that only its
    // folder is opened.
    QFile::setPermissions(pacchetto, QFile::permissions(pacchetto) | QFileDevice::ExeOwner);
    QStringList passi;
    app.NascondiSplash = [&] { passi << "splash nascosto"; };
    // Due today: the splash goes before the check's window, the result is acted on after the
    // schedule is saved.
    auto scadenza = [&] {
        ClientDataSet ds;
        loadFromFile(ds, cSystemPath + "/AUTOUPDATE.CDS");
        ds.setReadOnly(false);
        ds.first();
        ds.isEmpty() ? ds.append() : ds.edit();
        ds.setValue("LASTUPDATE", QDate::currentDate().addDays(-31));
        ds.setValue("FREQUENZA", 30);
        ds.post();
        saveToFile(ds, cSystemPath + "/AUTOUPDATE.CDS", PacketFormat::Binary);
    };
    // Only a result that names an existing file ends the program. Empty text, the two status
    // words, a missing file and a folder all let it go on without a message.
    const struct {
        QString risultato;
        bool termina;
    } casi[] = {{"", false},
                {"NOUPDATE", false},
                {"ANNULLAOP", false},
                {cartella.filePath("setup999.deb"), false}, // reported but not there
                {cartella.path(), false},                   // a folder is no package
                {pacchetto, true}};
    for (const auto &c : casi) {
        scadenza();
        passi.clear();
        user.messages.clear();
        user.opened.clear();
        // The flag and the recorded lists outlive a round, so they are cleared to keep one case
        // from passing on the results of the one before.
        app.lTerminaProgramma = false;
        app.AvviaAggiornamento = [&](bool programmato) {
            EXPECT_TRUE(programmato);
            ClientDataSet ds;
            // Reading the file from inside the check fixes the order of the steps: while the check
            // runs, the date on disk is still the old one, and it becomes today's only afterwards.
            loadFromFile(ds, cSystemPath + "/AUTOUPDATE.CDS");
            ds.first();
            EXPECT_NE(ds.value("LASTUPDATE").toDate(), QDate::currentDate()) << "not saved yet";
            passi << "controllo";
            return c.risultato;
        };
        ASSERT_TRUE(app.ProgrammaAggiornamenti());
        EXPECT_EQ(passi, QStringList({"splash nascosto", "controllo"})) << c.risultato.toStdString();
        EXPECT_EQ(app.lTerminaProgramma, c.termina) << c.risultato.toStdString();
        ClientDataSet ds;
        loadFromFile(ds, cSystemPath + "/AUTOUPDATE.CDS");
        ds.first();
        EXPECT_EQ(ds.value("LASTUPDATE").toDate(), QDate::currentDate());
        if (!c.termina) {
            EXPECT_TRUE(user.opened.empty()) << c.risultato.toStdString();
            EXPECT_TRUE(user.messages.empty()) << c.risultato.toStdString();
            continue;
        }
        // The folder is opened, never the package itself, and the user is told where it is.
        ASSERT_EQ(user.opened.size(), 1u);
        // The canonical path is compared because the temporary folder may be reached through a
        // symbolic link, and then the two spellings would differ.
        EXPECT_EQ(user.opened[0], QUrl::fromLocalFile(QFileInfo(cartella.path()).canonicalFilePath()));
        ASSERT_EQ(user.messages.size(), 1u);
        EXPECT_TRUE(user.messages[0].text.contains(pacchetto)) << user.messages[0].text.toStdString();
    }
}

TEST_F(Controller, TheMakersPagesOpenFromTheInstallationsAddress)
{
    ApriPaginaProduttore("/qualtavo/faq/");
    // With no site configured the user gets a message and no address is opened, rather than a bare
    // path being passed on.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_TRUE(user.messages[0].text.contains("non configurato"));
    EXPECT_TRUE(user.opened.empty());

    // Site and path are joined with a single slash, whether or not the site ends in one, and a
    // site without a scheme gets https.
    const std::pair<QString, QString> casi[] = {
        {"https://www.esempio.it/", "https://www.esempio.it/qualtavo/faq/"},
        {"www.esempio.it", "https://www.esempio.it/qualtavo/faq/"},
    };
    for (const auto &[sito, atteso] : casi) {
        ASSERT_TRUE(Settings::setValue(SettingsScope::Machine, kChiaveProgramma, "SitoWeb", sito));
        user.opened.clear();
        ApriPaginaProduttore("/qualtavo/faq/"); // an older installation's "SitoWeb" serves too
        ASSERT_EQ(user.opened.size(), 1u) << sito.toStdString();
        EXPECT_EQ(user.opened[0], QUrl(atteso));
    }
    user.opened.clear();
    ApriPaginaProduttore("/qualtavo/factsheet/tuttelenovita/");
    ASSERT_EQ(user.opened.size(), 1u);
    EXPECT_EQ(user.opened[0], QUrl("https://www.esempio.it/qualtavo/factsheet/tuttelenovita/"));
    // Still the one message from the unconfigured call at the start: the successful openings add
    // none.
    EXPECT_EQ(user.messages.size(), 1u);
}
