/*
 * Runs a local socket server and records its name and a folder in the settings. Each client's
 * bytes are cut into lines, which are stored in ricevuti and then passed to risposta.
 */
#include "studiotecnicofinto.h"

#include "platform/settings.h"
#include "shell/canalemessaggi.h"
#include "shell/studiotecnico.h"

#include <QDir>
#include <QLocalSocket>

using namespace qv;

StudioTecnicoFinto::StudioTecnicoFinto()
{
    QDir().mkpath(cartella());
    Settings::setValue(SettingsScope::User, kChiaveStudioTecnico, kValoreCanaleStudioTecnico, socket());
    Settings::setValue(SettingsScope::Machine, kChiaveStudioTecnico, kValoreCartellaStudioTecnico, cartella());
    server_.listen(socket());
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            // canReadLine() leaves a partial line in the buffer until its newline arrives.
            auto leggi = [this, s] {
                while (s->canReadLine()) {
                    const QString riga = QString::fromUtf8(s->readLine()).trimmed();
                    ricevuti << riga;
                    if (risposta)
                        risposta(riga);
                }
            };
            connect(s, &QLocalSocket::readyRead, this, leggi);
            // Data may have arrived before readyRead was connected, so the reader also runs once
            // directly.
            leggi();
        }
    });
}
