#pragma once
// Writing files so that a full disk shows. QSaveFile::commit() moves its temporary file into
// place even when the bytes still waiting in its buffer could not be written: a full disk then
// leaves a short or empty file reported as saved. These helpers check every write.
#include <QtGlobal>

class QSaveFile;

namespace qv
{

// Flushes the file and commits it only when every byte reached the file; otherwise the
// temporary file is dropped, the old file stays as it was, and the result is false.
bool commitWhole(QSaveFile &file);

// Writes all of data to fd, going on after partial or interrupted writes. False with errno
// set when the system refuses a write.
bool writeAll(int fd, const char *data, qint64 size);

} // namespace qv
