// The tool runner's wait window as the user sees it: "Annulla" ends the running group.
#include "platform/toolrunner.h"

#include "../strumenti.h"
#include "platform/ui/qtuserinteraction.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qv;
using namespace qvtest;

TEST_F(Strumenti, AnnullaInTheRealWaitWindowEndsTheGroup)
{
    kit->scenario({{"mode", "hang"}});
    QtUserInteraction qt;
    UserInteraction *prima = setUserInteraction(&qt);
    ToolRunner r;
    QString errore;
    ASSERT_TRUE(r.start(autentica(), &errore));
    bool premuto = false;
    QTimer::singleShot(300, [&] {
        auto *finestra = QApplication::activeModalWidget();
        ASSERT_NE(finestra, nullptr);
        EXPECT_TRUE(finestra->findChild<QLabel *>()->text().contains("Autenticazione"));
        if (const QString cartella = qEnvironmentVariable("QV_SCREENSHOTS"); !cartella.isEmpty())
            finestra->grab().save(cartella + "/attesa-strumento.png");
        QTest::mouseClick(finestra->findChild<QPushButton *>("cxButtonANNULLA"), Qt::LeftButton);
        premuto = true;
    });
    AwaitRequest a = attesaLog();
    a.text = "Autenticazione del file in corso";
    EXPECT_EQ(awaitOutput(r, a), AwaitResult::Cancelled);
    EXPECT_TRUE(premuto);
    EXPECT_TRUE(ToolRunner::groupProcesses(r.processGroup()).isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window went with the wait";
    setUserInteraction(prima);
}
