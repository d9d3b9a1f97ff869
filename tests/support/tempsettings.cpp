#include "tempsettings.h"

#include "platform/settings.h"

TempSettings::TempSettings()
{
    const char *vars[] = {"HOME",
                          "XDG_CONFIG_HOME",
                          "XDG_DATA_HOME",
                          "XDG_CACHE_HOME",
                          "XDG_CONFIG_DIRS",
                          "QUALTAVO_MACHINE_SETTINGS",
                          "QUALTAVO_USER_SETTINGS"};
    for (const char *v : vars)
        savedEnv_[v] = qgetenv(v);
    qputenv("HOME", QFile::encodeName(path("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("home/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("home/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(path("home/.cache")));
    qunsetenv("QUALTAVO_MACHINE_SETTINGS");
    qunsetenv("QUALTAVO_USER_SETTINGS");
    qv::Settings::setMachineFile(machineFile());
    qv::Settings::setUserFile(userFile());
}

TempSettings::~TempSettings()
{
    qv::Settings::setMachineFile({});
    qv::Settings::setUserFile({});
    for (const auto &[name, value] : savedEnv_) {
        if (value.isNull())
            qunsetenv(name.c_str());
        else
            qputenv(name.c_str(), value);
    }
}
