#pragma once
// Files and folders only their owner may read: credentials, certificates of a security
// environment, pages that carry a password. Every file is written whole under a temporary
// name in its folder, flushed to the disk and renamed into place, so that a reader never
// sees half a file and a failure leaves the old one as it was.
#include <QByteArray>
#include <QString>

namespace qv
{

// Creates the folder and the parents it lacks; the folders it creates get mode 0700 (those
// that exist keep theirs). False, with an Italian message, when one cannot be created.
bool makePrivateDirs(const QString &folder, QString *error);
// Writes bytes to path with mode 0600 (see above). False with an Italian message.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error);
// Copies a file to target with mode 0600, whole or not at all. False with an Italian message.
bool copyPrivateFile(const QString &source, const QString &target, QString *error);

} // namespace qv
