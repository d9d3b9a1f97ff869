#include "platform/awaitoutput.h"

#include "platform/toolrunner.h"
#include "platform/userinteraction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace qv
{

AwaitResult awaitOutput(ToolRunner &runner, const AwaitRequest &request)
{
    const std::unique_ptr<WaitWindow> window = ui().showWait(request.title, request.text);
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(request.pollMs);
    AwaitResult result = AwaitResult::Ready;
    auto check = [&] {
        if (window->cancelled()) {
            runner.endGroup();
            result = AwaitResult::Cancelled;
        } else if (!runner.running()) {
            // Whatever the program wrote is complete now: look once more, then judge.
            result = QFileInfo(request.file).isFile() ? AwaitResult::Ready : AwaitResult::NoOutput;
        } else if (clock.elapsed() >= request.timeLimitMs) {
            runner.endGroup();
            result = AwaitResult::TimedOut;
        } else {
            return;
        }
        poll.stop();
        loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    poll.start();
    loop.exec();
    runner.removeSecretFile();
    return result;
}

QString awaitFailureText(AwaitResult result, const AwaitRequest &request)
{
    const QString file = QDir::toNativeSeparators(request.file);
    switch (result) {
    case AwaitResult::Ready:
        return {};
    case AwaitResult::NoOutput:
        return QStringLiteral("Il programma esterno è terminato senza scrivere il file %1").arg(file);
    case AwaitResult::TimedOut:
        return QStringLiteral("Il programma esterno non ha scritto il file %1 entro %2 secondi ed è stato "
                              "interrotto")
            .arg(file)
            .arg(request.timeLimitMs / 1000);
    case AwaitResult::Cancelled:
        return QStringLiteral("Operazione annullata: il programma esterno è stato interrotto");
    }
    return {};
}

} // namespace qv
