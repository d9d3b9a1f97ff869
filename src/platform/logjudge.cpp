#include "platform/logjudge.h"

#include <QFileInfo>

namespace qv
{

int LogJudge::judge(const QString &log) const
{
    for (const LogPhraseRule &r : phrases)
        for (const QString &p : r.phrases)
            if (log.contains(p, r.sensitivity))
                return r.verdict;
    for (const MarkerRule &m : markers)
        if (QFileInfo(m.file).isFile() == m.whenPresent)
            return m.verdict;
    return fallback;
}

} // namespace qv
