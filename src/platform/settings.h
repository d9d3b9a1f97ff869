#pragma once
// The registry stand-in: two QSettings INI files, one for the machine and one for the user,
// holding the same key and value names the program has always used ("SOFTWARE\Brezzamar\qualtavo"
// with "BinPath", ... and the user's "MRU"). Keys are written with backslashes as in the
// registry; each file keeps them as nested groups.
//
// The files are found, in this order: a path set with setMachineFile/setUserFile (tests), the
// environment variables QUALTAVO_MACHINE_SETTINGS / QUALTAVO_USER_SETTINGS, the XDG defaults
// (first of $XDG_CONFIG_DIRS, else /etc/xdg, for the machine; $XDG_CONFIG_HOME for the user).
#include <QString>

#include <optional>

namespace qv
{

enum class SettingsScope { Machine, User };

// Key names of the program, as the registry had them.
inline const QString kChiaveProduttore = QStringLiteral("SOFTWARE\\Brezzamar");
inline const QString kChiaveProgramma = QStringLiteral("SOFTWARE\\Brezzamar\\qualtavo");
inline const QString kChiaveMRU = QStringLiteral("SOFTWARE\\Brezzamar\\qualtavo\\MRU");

class Settings
{
public:
    // Overrides of the file locations; an empty path returns to the environment and XDG defaults.
    static void setMachineFile(const QString &path);
    static void setUserFile(const QString &path);
    static QString machineFile();
    static QString userFile();

    // The machine file can be written (it exists and is writable, or it can be created). This is
    // what "administrator" means for the program.
    static bool machineWritable();

    // A key exists when it holds at least one value or sub-key.
    static bool keyExists(SettingsScope scope, const QString &key);
    // The value, or nothing when the key or the value is missing.
    static std::optional<QString> value(SettingsScope scope, const QString &key, const QString &name);
    static QString value(SettingsScope scope, const QString &key, const QString &name,
                         const QString &fallback);
    // Writes a value; false (nothing written) when the file cannot be written.
    static bool setValue(SettingsScope scope, const QString &key, const QString &name, const QString &value);

    static QString fileOf(SettingsScope scope)
    {
        return scope == SettingsScope::Machine ? machineFile() : userFile();
    }
};

} // namespace qv
