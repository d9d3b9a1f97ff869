#include "shell/canalemessaggi.h"

#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/appcontroller.h"
#include "store/pratica.h"
#include "tempsettings.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;

namespace
{

QString chiedi(QLocalSocket &client, const QByteArray &riga)
{
    client.write(riga);
    client.flush();
    if (!QTest::qWaitFor([&] { return client.canReadLine(); }, 3000))
        return QStringLiteral("<nessuna risposta>");
    return QString::fromUtf8(client.readLine()).trimmed();
}

TEST(CanaleMessaggi, TheSuiteMessageIsAnsweredAndReachesTheActivePratica)
{
    TempSettings settings;
    ProgramData installazione(settings.root());
    ScriptedUserInteraction user;
    AppController app;
    int importazioni = 0;
    app.ImportaDatiDaNuskoStudioTecnico = [&](Pratica &) { ++importazioni; };

    QTemporaryDir dir;
    CanaleMessaggi canale;
    canale.gestore = [&](const QString &m) { return app.MessaggioProgrammaFratello(m); };
    QString errore;
    ASSERT_TRUE(canale.avvia(dir.filePath("canale"), &errore)) << errore.toStdString();
    EXPECT_EQ(QFileInfo(dir.filePath("canale")).permissions() & (QFile::ReadOther | QFile::WriteOther), 0);

    QLocalSocket client;
    client.connectToServer(dir.filePath("canale"));
    ASSERT_TRUE(client.waitForConnected(3000));
    EXPECT_EQ(chiedi(client, "CALL_NUSKOSYSTRAY_TO_Q7V\n"), "-999") << "answered with no pratica open";
    EXPECT_EQ(importazioni, 0);

    ASSERT_NE(app.NuovaPratica(1), nullptr);
    EXPECT_EQ(chiedi(client, "CALL_NUSKOSYSTRAY_TO_Q7V\n"), "-999");
    EXPECT_EQ(importazioni, 1);
    EXPECT_EQ(chiedi(client, "ALTRO\n"), "");
    EXPECT_EQ(importazioni, 1);
    app.praticaAttiva()->setPraticaModificata(false);
    app.ChiudiTutte();

    // A stale socket of a program that ended abruptly does not stop the next start.
    CanaleMessaggi secondo;
    EXPECT_TRUE(secondo.avvia(dir.filePath("canale")));
}

TEST(CanaleMessaggi, SeparatorWarningWhenDecimalsAndThousandsAgree)
{
    EXPECT_TRUE(AppController::SeparatoriUguali(",", ","));
    EXPECT_FALSE(AppController::SeparatoriUguali(",", "."));
    EXPECT_FALSE(AppController::SeparatoriUguali("", ""));
}

} // namespace
