#include "platform/toolrunner.h"

#include "platform/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

namespace qv
{

namespace
{

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QByteArray secretLines(const QStringList &secrets)
{
    QByteArray out;
    for (const QString &s : secrets)
        out += s.toUtf8() + '\n';
    return out;
}

void wipe(QByteArray &b)
{
    if (!b.isEmpty())
        sodium_memzero(b.data(), size_t(b.size()));
}

// The process group and state of a /proc/<pid>/stat line; false when it cannot be read.
bool readStat(const QString &pid, pid_t *group, char *state)
{
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = f.readAll();
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 3 || fields[0].isEmpty())
        return false;
    *state = fields[0].at(0);
    bool ok = false;
    *group = pid_t(fields[2].toLong(&ok));
    return ok;
}

} // namespace

ToolRunner::ToolRunner() = default;

ToolRunner::~ToolRunner()
{
    if (running())
        endGroup();
    removeSecretFile();
}

QList<pid_t> ToolRunner::groupProcesses(pid_t group)
{
    QList<pid_t> members;
    if (group <= 0)
        return members;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries) {
        bool number = false;
        const long pid = e.toLong(&number);
        if (!number)
            continue;
        pid_t g = 0;
        char state = 0;
        if (readStat(e, &g, &state) && g == group && state != 'Z' && state != 'X')
            members << pid_t(pid);
    }
    return members;
}

bool ToolRunner::start(const ToolCommand &command, QString *error)
{
    if (process_)
        return fail(error, QStringLiteral("Un programma esterno è già in esecuzione"));
    const QFileInfo program(command.program);
    if (!program.isFile() || !program.isExecutable())
        return fail(error, QStringLiteral("Programma non trovato o non eseguibile: %1")
                               .arg(QDir::toNativeSeparators(command.program)));
    if (!command.workingDirectory.isEmpty() && !QFileInfo(command.workingDirectory).isDir())
        return fail(error, QStringLiteral("Cartella di lavoro non trovata: %1")
                               .arg(QDir::toNativeSeparators(command.workingDirectory)));

    QStringList arguments = command.arguments;
    QByteArray secrets = secretLines(command.secrets);
    if (command.channel == SecretChannel::File) {
        if (command.secretFolder.isEmpty() || !QFileInfo(command.secretFolder).isDir())
            return fail(error, QStringLiteral("Manca la cartella riservata per le credenziali"));
        QByteArray path = QFile::encodeName(command.secretFolder) + "/credenziali-XXXXXX";
        const int fd = ::mkostemp(path.data(), O_CLOEXEC); // 0600
        if (fd < 0)
            return fail(error, QStringLiteral("Impossibile preparare le credenziali per il programma: %1")
                                   .arg(systemErrorText(errno)));
        secretFile_ = QFile::decodeName(path);
        qsizetype done = 0;
        while (done < secrets.size()) {
            const ssize_t n = ::write(fd, secrets.constData() + done, size_t(secrets.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += n;
        }
        ::close(fd);
        wipe(secrets);
        if (done != secrets.size()) {
            removeSecretFile();
            return fail(error, QStringLiteral("Impossibile preparare le credenziali per il programma"));
        }
        arguments.replaceInStrings(kSecretFileArgument, secretFile_);
        secrets.clear();
    }

    process_ = std::make_unique<QProcess>();
    process_->setProgram(command.program);
    process_->setArguments(arguments);
    if (!command.workingDirectory.isEmpty())
        process_->setWorkingDirectory(command.workingDirectory);
    // Nobody reads what the tools print: a full pipe must never stop them.
    process_->setStandardOutputFile(QProcess::nullDevice());
    process_->setStandardErrorFile(QProcess::nullDevice());
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    process_->start(QIODevice::ReadWrite);
    if (!process_->waitForStarted(10'000)) {
        const QString why = process_->errorString();
        process_.reset();
        wipe(secrets);
        removeSecretFile();
        return fail(
            error,
            QStringLiteral("Impossibile avviare %1: %2").arg(QDir::toNativeSeparators(command.program), why));
    }
    group_ = pid_t(process_->processId());
    ::setpgid(group_, group_); // the child did it too; whichever comes first wins the race
    if (!secrets.isEmpty()) {
        process_->write(secrets);
        process_->waitForBytesWritten(5'000);
        wipe(secrets);
    }
    process_->closeWriteChannel();
    return true;
}

bool ToolRunner::running() const
{
    if (group_ <= 0)
        return false;
    if (process_ && process_->state() != QProcess::NotRunning)
        return true;
    return !groupProcesses(group_).isEmpty();
}

void ToolRunner::endGroup()
{
    if (group_ <= 0 || group_ == ::getpgrp())
        return; // never our own group
    // A request to stop, two seconds to obey, then a kill that cannot be refused.
    for (int signal : {SIGTERM, SIGKILL}) {
        if (!running())
            break;
        ::kill(-group_, signal);
        for (int i = 0; i < 100 && running(); ++i) {
            if (process_)
                process_->waitForFinished(20);
            else
                QThread::msleep(20);
        }
    }
    removeSecretFile();
}

void ToolRunner::removeSecretFile()
{
    if (!secretFile_.isEmpty())
        QFile::remove(secretFile_);
    secretFile_.clear();
}

} // namespace qv
