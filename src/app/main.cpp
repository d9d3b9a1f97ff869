#include "platform/ui/qtuserinteraction.h"
#include "shell/ui/mainform.h"
#include "store/messaggi.h"
#include "store/settaggi.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qualtavo"));
    QApplication::setOrganizationName(QStringLiteral("Qualtavo"));
    qv::QtUserInteraction userInteraction;
    qv::setUserInteraction(&userInteraction);
    QString errore;
    if (!qv::InizializzaSettaggi(&errore)) {
        qv::MostraErrore(errore);
        return 1;
    }
    qv::TMainForm w;
    w.show();
    return app.exec();
}
