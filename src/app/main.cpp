#include "platform/ui/qtuserinteraction.h"
#include "shell/appcontroller.h"
#include "shell/canalemessaggi.h"
#include "shell/selezioneadempimento.h"
#include "shell/ui/mainform.h"
#include "shell/ui/selezioneadempimentoform.h"
#include "shell/ui/splash.h"
#include "store/messaggi.h"
#include "store/settaggi.h"
#include "taxes/calcolocedolaresecca.h"
#include "taxes/ui/calcolocedolareseccaform.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qualtavo"));
    QApplication::setApplicationDisplayName(QStringLiteral("Qualtavo"));
    QApplication::setOrganizationName(QStringLiteral("Qualtavo"));
    qv::QtUserInteraction userInteraction;
    qv::Splash splash(userInteraction);
    qv::setUserInteraction(&splash);
    splash.mostra();
    QString errore;
    if (!qv::InizializzaSettaggi(&errore)) {
        qv::MostraErrore(errore);
        return 1;
    }
    qv::InstallaFinestraTipoAdempimento(qv::MostraSelezioneAdempimento);
    qv::InstallaFinestraCedolareSecca(qv::MostraCalcoloCedolareSecca);
    qv::AppController controller;
    qv::TMainForm w(controller);
    userInteraction.setProgressBar(w.cxProgressBar1());
    // Without a window manager to maximise it, the window still fills the screen.
    if (QScreen *schermo = QGuiApplication::primaryScreen())
        w.setGeometry(schermo->availableGeometry());
    w.showMaximized();
    splash.inPrimoPiano();
    controller.Avvia(QApplication::arguments().mid(1));
    qv::CanaleMessaggi canale;
    canale.gestore = [&controller](const QString &m) { return controller.MessaggioProgrammaFratello(m); };
    canale.avvia(); // without it the program works on; only the suite's notices are missed
    // The command-line document opens from the event loop, once the window is on screen.
    if (!controller.cFileNameParametro.isEmpty())
        QTimer::singleShot(100, &controller, [&controller] { controller.ApriParametro(); });
    QTimer::singleShot(2000, &w, [&splash] { splash.chiudi(); });
    return app.exec();
}
