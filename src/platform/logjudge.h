#pragma once
// Judges an outside tool's run by what it left: fixed phrases in its log, tried in order (the
// first rule with a phrase found wins), then the presence or absence of marker files, in order;
// with neither, the fallback. Exit codes are never read.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv
{

struct LogPhraseRule {
    QStringList phrases; // any of them
    int verdict = 0;
    Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
};

struct MarkerRule {
    QString file;
    int verdict = 0;
    bool whenPresent = true; // false: the rule applies when the file is missing
};

class LogJudge
{
public:
    QList<LogPhraseRule> phrases;
    QList<MarkerRule> markers;
    int fallback = 0;

    int judge(const QString &log) const;
};

} // namespace qv
