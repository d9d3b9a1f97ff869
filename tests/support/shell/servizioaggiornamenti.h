#pragma once
// An installation that talks to a loopback update service: the maker's site is the test HTTPS
// server, the update key is a pair made for the test, and the service answers from `risposta`
// and serves `pacchetto` signed with the test key (or as the test sets it up).
#include "httpsserver.h"
#include "platform/settings.h"
#include "programdata.h"
#include "scripteduserinteraction.h"
#include "shell/serviziproduttore.h"
#include "store/settaggi.h"
#include "tempsettings.h"

#include <QDir>
#include <QStandardPaths>

#include <sodium.h>

struct ServizioAggiornamenti {
    ServizioAggiornamenti()
    {
        if (sodium_init() < 0)
            qFatal("libsodium");
        crypto_sign_keypair(pubblica, segreta);
        pacchetto = QByteArray(300000, '\0');
        for (qsizetype i = 0; i < pacchetto.size(); ++i)
            pacchetto[i] = char((i * 7919) >> 3);
        firma = firmaDi(pacchetto);
        imposta(qv::kValoreSitoProduttore, server.hostAndPort());
        imposta(qv::kValoreChiaveAggiornamenti, QString::fromLatin1(chiave().toBase64()));
        risposta = "Anno:2022<br>Versione:2.03a<br>" + server.url("/pkg/setup.exe").toEncoded();
        server.handler = [this](const CapturedRequest &r) { return rispondi(r); };
    }

    QByteArray chiave() const
    {
        return QByteArray(reinterpret_cast<const char *>(pubblica), sizeof pubblica);
    }
    QByteArray firmaDi(const QByteArray &dati) const
    {
        unsigned char s[crypto_sign_BYTES];
        crypto_sign_detached(s, nullptr, reinterpret_cast<const unsigned char *>(dati.constData()),
                             static_cast<unsigned long long>(dati.size()), segreta);
        return QByteArray(reinterpret_cast<const char *>(s), sizeof s);
    }
    static void imposta(const QString &nome, const QString &valore)
    {
        qv::Settings::setValue(qv::SettingsScope::Machine, qv::kChiaveProgramma, nome, valore);
    }

    ScriptedReply rispondi(const CapturedRequest &r)
    {
        ScriptedReply out;
        if (r.path() == "/vyxbin/update.aspx") {
            out.status = statoRisposta;
            out.body = risposta;
        } else if (r.path() == "/pkg/setup.exe") {
            out.body = servito.isNull() ? pacchetto : servito;
            out.pieces = pezzi;
            out.pauseMs = pausa;
            out.withoutLength = senzaLunghezza;
            out.cutAfter = interrompiDopo;
        } else if (r.path() == "/pkg/setup.exe.sig" && conFirma) {
            out.body = firma;
        } else {
            out.status = 404;
        }
        return out;
    }

    // The requests that asked for a path.
    int richieste(const QByteArray &percorso) const
    {
        int n = 0;
        for (const CapturedRequest &r : server.requests)
            n += r.path() == percorso;
        return n;
    }
    QString download() const { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); }
    QStringList fileInDownload() const { return QDir(download()).entryList(QDir::Files); }
    QStringList fileTemporanei() const { return QDir(qv::cTempPath).entryList(QDir::Files); }

    TempSettings settings;
    ProgramData installazione{settings.root()};
    ScriptedUserInteraction user;
    HttpsServer server;
    unsigned char pubblica[crypto_sign_PUBLICKEYBYTES];
    unsigned char segreta[crypto_sign_SECRETKEYBYTES];
    QByteArray pacchetto, firma, risposta;
    QByteArray servito; // served in place of the signed package when set
    int statoRisposta = 200;
    bool conFirma = true;
    int pezzi = 4, pausa = 10;
    bool senzaLunghezza = false;
    qsizetype interrompiDopo = -1;
};
