#include "shell/ui/mainform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qualtavo"));
    QApplication::setOrganizationName(QStringLiteral("Qualtavo"));
    qv::TMainForm w;
    w.show();
    return app.exec();
}
