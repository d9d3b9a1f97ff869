#pragma once
// Points the machine and user settings files and the XDG folders at a fresh temporary folder
// for the lifetime of the object, and puts everything back afterwards.
#include <QTemporaryDir>

#include <map>
#include <string>

class TempSettings
{
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings &) = delete;
    TempSettings &operator=(const TempSettings &) = delete;

    QString root() const { return dir_.path(); }
    QString machineFile() const { return root() + "/etc/qualtavo.ini"; }
    QString userFile() const { return root() + "/config/qualtavo.ini"; }
    QString path(const QString &relative) const { return root() + "/" + relative; }

private:
    QTemporaryDir dir_;
    std::map<std::string, QByteArray> savedEnv_;
};
