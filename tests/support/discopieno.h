#pragma once
// A full disk stand-in: while the object lives, the system refuses to let any file of this
// process grow beyond `bytes` (writes fail part-way with EFBIG, as they fail with ENOSPC on a
// full disk). Pipes and the terminal are not files, so the test's own output goes on.
#include <QtGlobal>

#include <csignal>
#include <sys/resource.h>

class DiscoPieno
{
public:
    explicit DiscoPieno(qint64 bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit low = old_;
        low.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~DiscoPieno()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

private:
    struct rlimit old_;
    void (*oldHandler_)(int);
};
