#include "platform/filewriting.h"

#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

namespace qv
{

bool commitWhole(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        file.commit(); // with writing cancelled this only removes the temporary file
        return false;
    }
    return file.commit();
}

bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) { // no progress and no error: a device that takes nothing more
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace qv
