#include "telematic/accessoentratel.h"

#include "platform/messaggi.h"
#include "platform/oneshotpage.h"
#include "platform/userinteraction.h"
#include "telematic/toolkitlayout.h"

#include <QCoreApplication>

namespace qv
{

namespace
{
QString attributo(const QString &t)
{
    return t.toHtmlEscaped().replace(QLatin1Char('\''), QLatin1String("&#39;"));
}
} // namespace

QByteArray PaginaAccessoEntratel(const QString &indirizzo, const QString &utente, const QString &password,
                                 const QString &pin)
{
    const QString pagina =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"referrer\" content=\"no-referrer\">\n<title>Accesso Entratel</title>\n</head>\n"
            "<body onload=\"document.forms['logonForm'].submit()\">\n"
            "<form name=\"logonForm\" id=\"logonForm\" method=\"post\" action=\"%1\" "
            "style=\"display:none\">\n"
            "<fieldset>\n<legend>Inserisci le credenziali Fisconline - Entratel</legend>\n"
            "<label for=\"j_username\">Nome utente:</label>\n"
            "<input type=\"text\" id=\"j_username\" name=\"j_username\" maxlength=\"16\" value=\"%2\">\n"
            "<label for=\"j_password\">Password:</label>\n"
            "<input type=\"password\" id=\"j_password\" name=\"j_password\" value=\"%3\">\n"
            "<label for=\"codicepin\">Codice pin:</label>\n"
            "<input type=\"password\" id=\"codicepin\" name=\"codicepin\" value=\"%4\">\n"
            "<input type=\"submit\" value=\"OK\">\n</fieldset>\n</form>\n</body>\n</html>\n")
            .arg(attributo(indirizzo), attributo(utente), attributo(password), attributo(pin));
    return pagina.toUtf8();
}

bool ApriAccessoEntratel(const QString &utente, const QString &password, const QString &pin)
{
    QString errore;
    const QString indirizzo = ToolkitLayout::IndirizzoAccessoEntratel(&errore);
    if (indirizzo.isEmpty()) {
        MostraErrore(errore);
        return false;
    }
    auto *server = new OneShotPageServer(PaginaAccessoEntratel(indirizzo, utente, password, pin),
                                         "text/html; charset=utf-8", 30'000, QCoreApplication::instance());
    QObject::connect(server, &OneShotPageServer::finished, server, &QObject::deleteLater);
    if (!server->listen(&errore)) {
        delete server;
        MostraErrore(errore);
        return false;
    }
    if (!ui().openWithDefaultProgram(server->url())) {
        delete server;
        MostraErrore(QStringLiteral("Impossibile aprire il browser per l'accesso ad Entratel"));
        return false;
    }
    return true;
}

} // namespace qv
