#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <unistd.h>

namespace qv
{

namespace
{

QString machineOverride;
QString userOverride;

QString groupOf(const QString &key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    return g;
}

QString fromEnvironment(const char *name)
{
    return qEnvironmentVariable(name);
}

// True when path can be written: the file itself when it exists, else the nearest existing
// folder above it (the missing levels are created on the first write).
bool canWrite(const QString &path)
{
    QFileInfo fi(path);
    if (fi.exists())
        return fi.isFile() && ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) == 0;
    QString dir = fi.absolutePath();
    while (!QFileInfo(dir).exists()) {
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir)
            return false;
        dir = up;
    }
    return QFileInfo(dir).isDir() && ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

} // namespace

void Settings::setMachineFile(const QString &path)
{
    machineOverride = path;
}
void Settings::setUserFile(const QString &path)
{
    userOverride = path;
}

QString Settings::machineFile()
{
    if (!machineOverride.isEmpty())
        return machineOverride;
    QString env = fromEnvironment("QUALTAVO_MACHINE_SETTINGS");
    if (!env.isEmpty())
        return env;
    QString dirs = fromEnvironment("XDG_CONFIG_DIRS");
    QString first = dirs.section(QLatin1Char(':'), 0, 0);
    if (first.isEmpty() || !QDir::isAbsolutePath(first))
        first = QStringLiteral("/etc/xdg");
    return first + QStringLiteral("/qualtavo/qualtavo.ini");
}

QString Settings::userFile()
{
    if (!userOverride.isEmpty())
        return userOverride;
    QString env = fromEnvironment("QUALTAVO_USER_SETTINGS");
    if (!env.isEmpty())
        return env;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/qualtavo/qualtavo.ini");
}

bool Settings::machineWritable()
{
    return canWrite(machineFile());
}

bool Settings::keyExists(SettingsScope scope, const QString &key)
{
    QSettings s(fileOf(scope), QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

std::optional<QString> Settings::value(SettingsScope scope, const QString &key, const QString &name)
{
    QSettings s(fileOf(scope), QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    if (!s.contains(name))
        return std::nullopt;
    return s.value(name).toString();
}

QString Settings::value(SettingsScope scope, const QString &key, const QString &name, const QString &fallback)
{
    return value(scope, key, name).value_or(fallback);
}

bool Settings::setValue(SettingsScope scope, const QString &key, const QString &name, const QString &value)
{
    const QString file = fileOf(scope);
    if (!canWrite(file))
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSettings writes through a temporary file moved into place, so a failed write leaves the
    // old file whole.
    QSettings s(file, QSettings::IniFormat);
    s.beginGroup(groupOf(key));
    s.setValue(name, value);
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace qv
