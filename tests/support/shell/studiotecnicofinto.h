#pragma once
// The technical-office suite as the tests stand in for it: a local socket of the user's that
// collects the message lines the program sends, and a temporary folder, both named in the
// suite's settings key ("CanaleMessaggi" of the user, "TempPath" of the machine). The test
// installs the settings files first (TempSettings).
#include <QLocalServer>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class StudioTecnicoFinto : public QObject
{
public:
    StudioTecnicoFinto();

    QString cartella() const { return dir_.filePath("temp"); }
    QString socket() const { return dir_.filePath("nuskosystray"); }
    // Stops listening, as a suite that is not running.
    void ferma() { server_.close(); }

    QStringList ricevuti;
    // Run for each message line received.
    std::function<void(const QString &)> risposta;

private:
    QTemporaryDir dir_;
    QLocalServer server_;
};
