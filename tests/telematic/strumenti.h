#pragma once
// The agency's authentication script of the fake toolkit run through the tool runner: the
// toolkit laid out with its configuration written, the command with its secrets, the wait for
// its log, and what other processes of the machine can read of the running group.
#include "kitfinto.h"
#include "platform/awaitoutput.h"
#include "platform/toolrunner.h"
#include "scripteduserinteraction.h"
#include "telematic/argconfigwriter.h"
#include "telematic/toolkitlayout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace qvtest
{

using namespace qv;

inline const QString kPassword = "Segr3to-Dell'Ambiente";
inline const QString kPin = "PIN4711";

inline QByteArray leggi(const QString &f)
{
    QFile file(f);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class Strumenti : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit = std::make_unique<KitFinto>(dir.path() + "/comune");
        layout = ToolkitLayout(kit->comune());
        QDir().mkpath(kit->cartella("certificato_utente/RSSMRA80A01H501U"));
        QFile(kit->cartella("certificato_utente/RSSMRA80A01H501U/UTEF.P12")).open(QIODevice::WriteOnly);
        QFile dcm(kit->cartella("file_da_autenticare/PRATICA.dcm"));
        dcm.open(QIODevice::WriteOnly);
        dcm.write("<rli/>");
        dcm.close();
        QString errore;
        ASSERT_TRUE(ArgConfigWriter::Scrivi(
            layout.fileConfigurazione(EsecuzioneKit::Autentica),
            ArgConfigWriter::Autentica(layout, kit->cartella("certificato_utente/RSSMRA80A01H501U")),
            &errore));
    }

    ToolCommand autentica(QStringList segreti = {kPassword}) const
    {
        ToolCommand c;
        c.program = layout.script(EsecuzioneKit::Autentica);
        c.workingDirectory = layout.prog();
        c.secrets = segreti;
        return c;
    }
    AwaitRequest attesaLog(int limite = 20'000) const
    {
        AwaitRequest r;
        r.file = layout.log(EsecuzioneKit::Autentica);
        r.timeLimitMs = limite;
        return r;
    }

    // Everything another process of the machine can read of the group: argument lists and
    // environments.
    QByteArray visibileDaAltri(pid_t gruppo) const
    {
        QByteArray tutto;
        for (pid_t pid : ToolRunner::groupProcesses(gruppo))
            for (const char *f : {"cmdline", "environ"})
                tutto += leggi(QStringLiteral("/proc/%1/%2").arg(pid).arg(QString::fromLatin1(f)));
        return tutto;
    }

    QTemporaryDir dir;
    std::unique_ptr<KitFinto> kit;
    ToolkitLayout layout{QString()};
    ScriptedUserInteraction user;
};

} // namespace qvtest
