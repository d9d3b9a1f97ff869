#pragma once
// The program's message dialogs: fixed Italian titles and button captions, and the rule that
// a sentence ends with a full stop. All go through the user-interaction service.
#include "platform/userinteraction.h"

#include <QStringList>

namespace qv
{

// A text that is not empty and ends in none of ".", "?" and "!" gets a full stop.
QString CompletaMessaggio(const QString &testo);

// The standard buttons of a set with their captions, in this order: OK "OK", Yes "&Si", No
// "&No", Cancel "Annulla", Abort "&Interrompi", Retry "&Riprova", Ignore "&Ignora", All "&Tutto",
// NoToAll "No a tutto", YesToAll "Si a tutto", Help "Aiuto", Close "&Chiudi".
QList<MessageButtonCaption> PulsantiStandard(MessageButtons pulsanti);
// Relabels buttons: a caption whose first "&" removed, upper-cased, equals an upper-cased old
// caption becomes the matching new caption (the last match wins).
void RietichettaPulsanti(QList<MessageButtonCaption> &pulsanti, const QStringList &vecchie,
                         const QStringList &nuove);
QString TitoloMessaggio(MessageKind tipo);

void MostraInformazione(const QString &testo);
void MostraErrore(const QString &testo); // beeps first
bool ConfermaOkAnnulla(const QString &testo, MessageButton predefinito = MessageButton::Ok);
bool ConfermaSiNo(const QString &testo, MessageButton predefinito = MessageButton::Yes);
MessageButton ConfermaSiNoAnnulla(const QString &testo, MessageButton predefinito = MessageButton::Yes);
bool AvvisoSiNo(const QString &testo, MessageButton predefinito = MessageButton::Yes);
MessageButton MessaggioPulsantiPersonalizzati(const QString &testo, MessageKind tipo, MessageButtons pulsanti,
                                              const QStringList &vecchie, const QStringList &nuove,
                                              const QString &titolo);

} // namespace qv
