#include "shell/ui/splash.h"

#include "shell/ui/mainform.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QSplashScreen>

namespace qv
{

namespace
{

QPixmap immagine()
{
    QPixmap pm(480, 280);
    QPainter p(&pm);
    QLinearGradient sfondo(0, 0, 0, pm.height());
    sfondo.setColorAt(0, QColor(0x2c, 0x4f, 0x7c));
    sfondo.setColorAt(1, QColor(0x5b, 0x7d, 0xa8));
    p.fillRect(pm.rect(), sfondo);
    p.setPen(Qt::white);
    QFont titolo = QApplication::font();
    titolo.setPointSize(34);
    titolo.setBold(true);
    p.setFont(titolo);
    p.drawText(QRect(0, 70, pm.width(), 70), Qt::AlignCenter, QStringLiteral("Qualtavo"));
    QFont testo = QApplication::font();
    testo.setPointSize(12);
    p.setFont(testo);
    p.drawText(QRect(0, 145, pm.width(), 30), Qt::AlignCenter,
               QStringLiteral("Gestione dei contratti di locazione"));
    p.drawText(QRect(0, 230, pm.width() - 16, 30), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromLatin1(TMainForm::kVersione));
    return pm;
}

} // namespace

Splash::Splash(UserInteraction &inner) : inner_(inner) {}

Splash::~Splash() = default;

void Splash::mostra()
{
    schermo_ = std::make_unique<QSplashScreen>(immagine());
    schermo_->show();
    QApplication::processEvents();
}

void Splash::inPrimoPiano()
{
    if (schermo_)
        schermo_->raise();
}

void Splash::chiudi()
{
    schermo_.reset();
}

bool Splash::visibile() const
{
    return schermo_ != nullptr;
}

MessageButton Splash::showMessage(const MessageRequest &request)
{
    chiudi();
    return inner_.showMessage(request);
}

int Splash::chooseItem(const QString &title, const QString &prompt, const QStringList &items, int current)
{
    chiudi();
    return inner_.chooseItem(title, prompt, items, current);
}

QString Splash::openFileName(const FileDialogRequest &request)
{
    chiudi();
    return inner_.openFileName(request);
}

QString Splash::saveFileName(const FileDialogRequest &request)
{
    chiudi();
    return inner_.saveFileName(request);
}

QString Splash::folderName(const QString &title, const QString &folder)
{
    chiudi();
    return inner_.folderName(title, folder);
}

bool Splash::askText(const TextRequest &request, QString *answer)
{
    chiudi();
    return inner_.askText(request, answer);
}

std::unique_ptr<WaitWindow> Splash::showWait(const QString &title, const QString &text)
{
    chiudi();
    return inner_.showWait(title, text);
}

} // namespace qv
