#include "platform/messaggi.h"

namespace qv
{

QString CompletaMessaggio(const QString &testo)
{
    if (testo.isEmpty())
        return testo;
    const QChar last = testo.back();
    if (last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!'))
        return testo;
    return testo + QLatin1Char('.');
}

QString TitoloMessaggio(MessageKind tipo)
{
    switch (tipo) {
    case MessageKind::Warning:
        return QStringLiteral("Attenzione");
    case MessageKind::Error:
        return QStringLiteral("Errore");
    case MessageKind::Information:
        return QStringLiteral("Informazione");
    case MessageKind::Confirmation:
        return QStringLiteral("Conferma");
    }
    return {};
}

QList<MessageButtonCaption> PulsantiStandard(MessageButtons pulsanti)
{
    static const MessageButtonCaption all[] = {
        {MessageButton::Ok, QStringLiteral("OK")},
        {MessageButton::Yes, QStringLiteral("&Si")},
        {MessageButton::No, QStringLiteral("&No")},
        {MessageButton::Cancel, QStringLiteral("Annulla")},
        {MessageButton::Abort, QStringLiteral("&Interrompi")},
        {MessageButton::Retry, QStringLiteral("&Riprova")},
        {MessageButton::Ignore, QStringLiteral("&Ignora")},
        {MessageButton::All, QStringLiteral("&Tutto")},
        {MessageButton::NoToAll, QStringLiteral("No a tutto")},
        {MessageButton::YesToAll, QStringLiteral("Si a tutto")},
        {MessageButton::Help, QStringLiteral("Aiuto")},
        {MessageButton::Close, QStringLiteral("&Chiudi")},
    };
    QList<MessageButtonCaption> out;
    for (const auto &bc : all)
        if (hasButton(pulsanti, bc.button))
            out << bc;
    return out;
}

void RietichettaPulsanti(QList<MessageButtonCaption> &pulsanti, const QStringList &vecchie,
                         const QStringList &nuove)
{
    const qsizetype n = qMin(vecchie.size(), nuove.size());
    for (auto &bc : pulsanti) {
        QString plain = bc.caption;
        int amp = plain.indexOf(QLatin1Char('&'));
        if (amp >= 0)
            plain.remove(amp, 1);
        plain = plain.toUpper();
        QString nuova = bc.caption;
        for (qsizetype i = 0; i < n; ++i)
            if (plain == vecchie[i].toUpper())
                nuova = nuove[i];
        bc.caption = nuova;
    }
}

namespace
{

MessageRequest richiesta(MessageKind tipo, const QString &titolo, const QString &testo,
                         MessageButtons pulsanti)
{
    MessageRequest r;
    r.kind = tipo;
    r.title = titolo;
    r.text = CompletaMessaggio(testo);
    r.buttons = PulsantiStandard(pulsanti);
    return r;
}

MessageButton mostra(MessageKind tipo, const QString &testo, MessageButtons pulsanti,
                     MessageButton predefinito, bool beep = false)
{
    MessageRequest r = richiesta(tipo, TitoloMessaggio(tipo), testo, pulsanti);
    r.defaultButton = predefinito;
    r.beep = beep;
    return ui().showMessage(r);
}

} // namespace

void MostraInformazione(const QString &testo)
{
    mostra(MessageKind::Information, testo, int(MessageButton::Ok), MessageButton::Ok);
}

void MostraErrore(const QString &testo)
{
    mostra(MessageKind::Error, testo, int(MessageButton::Ok), MessageButton::Ok, true);
}

bool ConfermaOkAnnulla(const QString &testo, MessageButton predefinito)
{
    return mostra(MessageKind::Confirmation, testo, MessageButton::Ok | MessageButton::Cancel, predefinito) ==
           MessageButton::Ok;
}

bool ConfermaSiNo(const QString &testo, MessageButton predefinito)
{
    return mostra(MessageKind::Confirmation, testo, MessageButton::Yes | MessageButton::No, predefinito) ==
           MessageButton::Yes;
}

MessageButton ConfermaSiNoAnnulla(const QString &testo, MessageButton predefinito)
{
    return mostra(MessageKind::Confirmation, testo,
                  MessageButton::Yes | MessageButton::No | MessageButton::Cancel, predefinito);
}

bool AvvisoSiNo(const QString &testo, MessageButton predefinito)
{
    return mostra(MessageKind::Warning, testo, MessageButton::Yes | MessageButton::No, predefinito) ==
           MessageButton::Yes;
}

MessageButton MessaggioPulsantiPersonalizzati(const QString &testo, MessageKind tipo, MessageButtons pulsanti,
                                              const QStringList &vecchie, const QStringList &nuove,
                                              const QString &titolo)
{
    MessageRequest r = richiesta(tipo, titolo, testo, pulsanti);
    RietichettaPulsanti(r.buttons, vecchie, nuove);
    return ui().showMessage(r);
}

} // namespace qv
