#pragma once
// Waits for the output file of an outside program started by ToolRunner: a poll every 100 ms
// with the user interface kept alive, a wait window with "Annulla", and a time limit. The file
// is ready when it exists and every process of the program's group has ended, so that nothing
// is still writing it. A time limit or a cancel ends the group and is never a success.
#include <QString>

namespace qv
{

class ToolRunner;

enum class AwaitResult {
    Ready,     // the file is there and the program has ended
    NoOutput,  // the program ended without writing the file
    TimedOut,  // the time limit passed: the program was ended
    Cancelled, // the user pressed "Annulla": the program was ended
};

struct AwaitRequest {
    QString file;
    int timeLimitMs = 300'000;
    int pollMs = 100;
    QString title = QStringLiteral("Attendere");
    QString text;
};

AwaitResult awaitOutput(ToolRunner &runner, const AwaitRequest &request);
// The Italian message of a failed wait (empty for Ready).
QString awaitFailureText(AwaitResult result, const AwaitRequest &request);

} // namespace qv
