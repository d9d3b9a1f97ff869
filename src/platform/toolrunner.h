#pragma once
// Runs an outside program the way the agency's tools are run: a program and a list of
// arguments (no shell, nothing re-parsed), a working folder, its own process group so that
// everything it starts can be ended together, and the secrets it needs on its standard input,
// one per line, or in a file of the user's own that is removed when the run ends. Secrets never
// go into the arguments or the environment, where other processes of the machine can read
// them (/proc/<pid>/cmdline and environ).
//
// Its output is not read and its exit code means nothing: the tools are judged by the files
// they leave (see AwaitOutput and LogJudge).
#include <QString>
#include <QStringList>

#include <memory>
#include <sys/types.h>

class QProcess;

namespace qv
{

enum class SecretChannel {
    Stdin, // each secret on a line of the standard input, which is then closed
    File,  // each secret on a line of a 0600 file; its path replaces kSecretFileArgument
};

inline const QString kSecretFileArgument = QStringLiteral("{file-segreti}");

struct ToolCommand {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    QStringList secrets;
    SecretChannel channel = SecretChannel::Stdin;
    // A private folder (mode 0700) for the secret file of the File channel.
    QString secretFolder;
};

class ToolRunner
{
public:
    ToolRunner();
    // Ends whatever of the group still runs and removes the secret file.
    ~ToolRunner();
    ToolRunner(const ToolRunner &) = delete;
    ToolRunner &operator=(const ToolRunner &) = delete;

    // False, with an Italian message, when the program cannot be started; nothing then runs.
    bool start(const ToolCommand &command, QString *error);

    pid_t processGroup() const { return group_; }
    // Some process of the group is still alive (zombies do not count).
    bool running() const;
    // Ends the whole group: a request to stop, then, after a short grace, a kill.
    void endGroup();
    // Removes the secret file of the File channel (also done when the group is ended).
    void removeSecretFile();
    QString secretFile() const { return secretFile_; }

    // The live processes of a process group, read from /proc.
    static QList<pid_t> groupProcesses(pid_t group);

private:
    std::unique_ptr<QProcess> process_;
    pid_t group_ = 0;
    QString secretFile_;
};

} // namespace qv
