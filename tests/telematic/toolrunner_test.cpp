/*
 * Starts scripts of a fake toolkit through ToolRunner and checks the whole life of the process
 * group: how the secrets reach it, when its output counts as complete, how it is ended and what
 * stays behind. Most tests set a scenario on the kit, start a command and pass the runner with an
 * expected log to awaitOutput, whose AwaitResult is the verdict. What a running group exposes can
 * be read only between start and awaitOutput, so those checks sit between the two calls.
 */
#include "platform/toolrunner.h"

#include "strumenti.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qv;
using namespace qvtest;

TEST_F(Strumenti, SecretsGoOnStdinNeverIntoArgumentsEnvironmentOrConfiguration)
{
    // Five chunks 200 ms apart keep the script alive for the better part of a second, long enough
    // to look at the running group.
    kit->scenario({{"mode", "slow"}, {"chunks", "5"}, {"chunk_ms", "200"}});
    ToolRunner r;
    QString errore;
    ASSERT_TRUE(r.start(autentica({kPassword, kPin}), &errore)) << errore.toStdString();
    // While it runs: what the group shows to the machine holds no secret.
    QElapsedTimer t;
    t.start();
    // The group may not be listed the moment start returns, so this polls for up to two seconds.
    while (ToolRunner::groupProcesses(r.processGroup()).isEmpty() && t.elapsed() < 2000)
        QThread::msleep(10);
    const QByteArray visibile = visibileDaAltri(r.processGroup());
    // An empty snapshot would let the checks for absent secrets pass without having looked at
    // anything.
    ASSERT_FALSE(visibile.isEmpty());
    EXPECT_TRUE(visibile.contains("runAutentica.sh"));
    for (const QString &s : {kPassword, kPin}) {
        EXPECT_FALSE(visibile.contains(s.toUtf8())) << s.toStdString();
        EXPECT_FALSE(leggi(layout.fileConfigurazione(EsecuzioneKit::Autentica)).contains(s.toUtf8()));
    }
    ASSERT_EQ(awaitOutput(r, attesaLog()), AwaitResult::Ready);
    const QStringList report = kit->righeReport();
    ASSERT_EQ(report.size(), 1);
    // The kit reports only a digest of what it read on stdin. A match proves that the password and
    // the PIN arrived in this order, each ended by a newline, and keeps both out of the report.
    const QByteArray atteso =
        QCryptographicHash::hash((kPassword + "\n" + kPin + "\n").toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    EXPECT_TRUE(report[0].endsWith("stdin_sha256=" + QString::fromLatin1(atteso))) << report[0].toStdString();
    EXPECT_TRUE(report[0].contains("cartella=" + layout.prog())) << "started in its prog folder";
}

TEST_F(Strumenti, ASlowWriterIsReadyOnlyAfterItsLastChunk)
{
    kit->scenario({{"mode", "slow"}, {"chunks", "4"}, {"chunk_ms", "250"}});
    ToolRunner r;
    QString errore;
    ASSERT_TRUE(r.start(autentica(), &errore));
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(awaitOutput(r, attesaLog()), AwaitResult::Ready);
    // Four chunks have three pauses of 250 ms between them, so a result before 750 ms would mean
    // that a partial log was accepted.
    EXPECT_GE(t.elapsed(), 3 * 250);
    EXPECT_TRUE(leggi(attesaLog().file).endsWith("FINE OPERAZIONE DI AUTENTICAZIONE\r\n"))
        << "the whole log, not its first pieces";
    EXPECT_TRUE(QFileInfo::exists(kit->cartella("file_da_inviare/PRATICA.ccf"))) << "markers before the log";
    EXPECT_FALSE(r.running());
}

TEST_F(Strumenti, HangEndsTheWholeGroupAtTheTimeLimitOrOnCancel)
{
    kit->scenario({{"mode", "hang"}});
    for (bool annulla : {false, true}) {
        // Each pass leaves one way out: with cancelling off the 600 ms limit must strike, while
        // the cancelling pass has a limit of 60 seconds that cannot come first.
        user.cancelWaitAfter = annulla ? 3 : -1;
        ToolRunner r;
        QString errore;
        ASSERT_TRUE(r.start(autentica(), &errore));
        QElapsedTimer t;
        t.start();
        // The wait must not begin before the child exists, or the later check would not prove that
        // the child is ended together with the tool.
        while (ToolRunner::groupProcesses(r.processGroup()).size() < 2 && t.elapsed() < 3000)
            QThread::msleep(10);
        ASSERT_EQ(ToolRunner::groupProcesses(r.processGroup()).size(), 2) << "the tool and its child";
        const AwaitResult esito = awaitOutput(r, attesaLog(annulla ? 60'000 : 600));
        EXPECT_EQ(esito, annulla ? AwaitResult::Cancelled : AwaitResult::TimedOut);
        EXPECT_TRUE(ToolRunner::groupProcesses(r.processGroup()).isEmpty()) << "nothing of the group is left";
        EXPECT_FALSE(QFileInfo::exists(attesaLog().file));
        EXPECT_FALSE(awaitFailureText(esito, attesaLog()).isEmpty());
        EXPECT_LT(t.elapsed(), 10'000);
    }
    EXPECT_EQ(user.waits.size(), 2u);
}

TEST_F(Strumenti, AProgramThatEndsWithoutItsFileIsNoOutputAtOnce)
{
    ToolRunner r;
    QString errore;
    ToolCommand c = autentica();
    c.program = layout.script(EsecuzioneKit::Download); // finds no downloadMF.cfg: writes only its own log
    ASSERT_TRUE(r.start(c, &errore));
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(awaitOutput(r, attesaLog()), AwaitResult::NoOutput);
    EXPECT_LT(t.elapsed(), 5'000);
}

TEST_F(Strumenti, SecretFileIsPrivateWhileItRunsAndGoneAfter)
{
    kit->scenario({{"mode", "slow"}, {"chunks", "3"}, {"chunk_ms", "200"}});
    QTemporaryDir riservata;
    ToolCommand c = autentica();
    // On the file channel the runner writes the secret under secretFolder and puts that file's
    // path where kSecretFileArgument stands in the arguments.
    c.channel = SecretChannel::File;
    c.secretFolder = riservata.path();
    c.arguments = {"--segreti", kSecretFileArgument};
    ToolRunner r;
    QString errore;
    ASSERT_TRUE(r.start(c, &errore)) << errore.toStdString();
    const QString file = r.secretFile();
    ASSERT_TRUE(QFileInfo::exists(file));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The mask drops the file type bits and keeps the permissions: 0600 is read and write for the
    // owner and nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(leggi(file), (kPassword + "\n").toUtf8());
    const QByteArray visibile = visibileDaAltri(r.processGroup());
    EXPECT_TRUE(visibile.contains(QFile::encodeName(file))) << "the path, not the secret";
    EXPECT_FALSE(visibile.contains(kPassword.toUtf8()));
    ASSERT_EQ(awaitOutput(r, attesaLog()), AwaitResult::Ready);
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(Strumenti, AMissingProgramIsAnItalianMessageAndNothingRuns)
{
    ToolCommand c = autentica();
    c.program = layout.prog() + "/manca.sh";
    ToolRunner r;
    QString errore;
    EXPECT_FALSE(r.start(c, &errore));
    EXPECT_TRUE(errore.startsWith("Programma non trovato")) << errore.toStdString();
    EXPECT_FALSE(r.running());
}
