#include "platform/messaggi.h"

#include "scripteduserinteraction.h"

#include <gtest/gtest.h>

using namespace qv;
using B = MessageButton;

TEST(Messaggi, FullStopRule)
{
    const std::pair<QString, QString> cases[] = {
        {"", ""},
        {"Fatto", "Fatto."},
        {"Fatto.", "Fatto."},
        {"Sovrascrivere?", "Sovrascrivere?"},
        {"Attenzione!", "Attenzione!"},
        {"Valore (facoltativo)", "Valore (facoltativo)."},
        {"Anno 2021", "Anno 2021."},
        {"spazio ", "spazio ."},
        {"riga\r\n", "riga\r\n."},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(CompletaMessaggio(in), out) << in.toStdString();
}

TEST(Messaggi, RelabelRule)
{
    struct Case {
        QStringList oldCaptions, newCaptions;
        QStringList expected; // captions of OK, Si, No, Annulla
    } cases[] = {
        {{}, {}, {"OK", "&Si", "&No", "Annulla"}},
        {{"ok"}, {"Procedi"}, {"Procedi", "&Si", "&No", "Annulla"}},
        {{"SI", "no"}, {"&Sempre", "&Mai"}, {"OK", "&Sempre", "&Mai", "Annulla"}},
        {{"annulla", "ANNULLA"}, {"Primo", "Ultimo"}, {"OK", "&Si", "&No", "Ultimo"}}, // last match wins
        {{"&Si"}, {"X"}, {"OK", "&Si", "&No", "Annulla"}}, // "&" only on the button side
        {{"Aiuto"}, {"X"}, {"OK", "&Si", "&No", "Annulla"}},
    };
    for (const Case &c : cases) {
        auto buttons = PulsantiStandard(B::Ok | B::Yes | B::No | B::Cancel);
        RietichettaPulsanti(buttons, c.oldCaptions, c.newCaptions);
        QStringList got;
        for (const auto &b : buttons)
            got << b.caption;
        EXPECT_EQ(got, c.expected) << c.oldCaptions.join(",").toStdString();
    }
}

TEST(Messaggi, EachDialogHasItsKindTitleButtonsAndDefault)
{
    ScriptedUserInteraction user;
    MostraInformazione("Operazione completata");
    MostraErrore("");
    ConfermaOkAnnulla("Procedere?", B::Cancel);
    ConfermaSiNo("Salvare", B::No);
    ConfermaSiNoAnnulla("Salvare le modifiche?", B::Yes);
    AvvisoSiNo("Dati mancanti. Continuare?", B::Yes);
    ASSERT_EQ(user.messages.size(), 6u);

    struct Expect {
        MessageKind kind;
        const char *title;
        QStringList captions;
        B defaultButton;
        bool beep;
        const char *text;
    } expected[] = {
        {MessageKind::Information, "Informazione", {"OK"}, B::Ok, false, "Operazione completata."},
        {MessageKind::Error, "Errore", {"OK"}, B::Ok, true, ""},
        {MessageKind::Confirmation, "Conferma", {"OK", "Annulla"}, B::Cancel, false, "Procedere?"},
        {MessageKind::Confirmation, "Conferma", {"&Si", "&No"}, B::No, false, "Salvare."},
        {MessageKind::Confirmation,
         "Conferma",
         {"&Si", "&No", "Annulla"},
         B::Yes,
         false,
         "Salvare le modifiche?"},
        {MessageKind::Warning, "Attenzione", {"&Si", "&No"}, B::Yes, false, "Dati mancanti. Continuare?"},
    };
    for (size_t i = 0; i < 6; ++i) {
        const MessageRequest &m = user.messages[i];
        const Expect &e = expected[i];
        SCOPED_TRACE(e.text);
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.title, e.title);
        EXPECT_EQ(m.text, e.text);
        QStringList captions;
        for (const auto &b : m.buttons)
            captions << b.caption;
        EXPECT_EQ(captions, e.captions);
        EXPECT_EQ(m.enterResult(), e.defaultButton);
        EXPECT_EQ(m.beep, e.beep);
    }
}

TEST(Messaggi, AnswersBecomeResults)
{
    ScriptedUserInteraction user;
    // Enter at once on the default button.
    EXPECT_FALSE(ConfermaOkAnnulla("Procedere?", B::Cancel));
    EXPECT_TRUE(ConfermaOkAnnulla("Procedere?", B::Ok));
    EXPECT_FALSE(ConfermaSiNo("Procedere?", B::No));

    user.answers = {B::Yes, B::No, B::Cancel, B::Yes, B::No};
    EXPECT_EQ(ConfermaSiNoAnnulla("Salvare?"), B::Yes);
    EXPECT_EQ(ConfermaSiNoAnnulla("Salvare?"), B::No);
    EXPECT_EQ(ConfermaSiNoAnnulla("Salvare?"), B::Cancel);
    EXPECT_TRUE(AvvisoSiNo("Continuare?", B::No));
    EXPECT_FALSE(ConfermaSiNo("Continuare?", B::Yes));

    // Escape: Annulla where there is one, else No, else OK.
    ConfermaSiNoAnnulla("a");
    ConfermaSiNo("b");
    MostraInformazione("c");
    const size_t n = user.messages.size();
    EXPECT_EQ(user.messages[n - 3].escapeResult(), B::Cancel);
    EXPECT_EQ(user.messages[n - 2].escapeResult(), B::No);
    EXPECT_EQ(user.messages[n - 1].escapeResult(), B::Ok);
}

TEST(Messaggi, CustomButtonsKeepKindAndTakeTitleAndCaptions)
{
    ScriptedUserInteraction user;
    user.answers = {B::No};
    const B r =
        MessaggioPulsantiPersonalizzati("Come procedere", MessageKind::Warning, B::Yes | B::No | B::Cancel,
                                        {"si", "no"}, {"&Aggiorna", "&Ricrea"}, "Documento esistente");
    EXPECT_EQ(r, B::No);
    ASSERT_EQ(user.messages.size(), 1u);
    const MessageRequest &m = user.messages[0];
    EXPECT_EQ(m.kind, MessageKind::Warning);
    EXPECT_EQ(m.title, "Documento esistente");
    EXPECT_EQ(m.text, "Come procedere.");
    EXPECT_EQ(m.caption(B::Yes), "&Aggiorna");
    EXPECT_EQ(m.caption(B::No), "&Ricrea");
    EXPECT_EQ(m.caption(B::Cancel), "Annulla");
    EXPECT_EQ(m.defaultButton, B::None);
}

TEST(Messaggi, CustomMessagesOfferEveryButtonWithItsCaption)
{
    ScriptedUserInteraction user;
    const std::pair<B, QString> pulsanti[] = {
        {B::Ok, "OK"},
        {B::Yes, "&Si"},
        {B::No, "&No"},
        {B::Cancel, "Annulla"},
        {B::Abort, "&Interrompi"},
        {B::Retry, "&Riprova"},
        {B::Ignore, "&Ignora"},
        {B::All, "&Tutto"},
        {B::NoToAll, "No a tutto"},
        {B::YesToAll, "Si a tutto"},
        {B::Help, "Aiuto"},
        {B::Close, "&Chiudi"},
    };
    MessageButtons tutti = 0;
    for (const auto &[b, caption] : pulsanti)
        tutti |= int(b);
    user.answers.push_back(B::Retry);
    const B r = MessaggioPulsantiPersonalizzati("Il file è in uso", MessageKind::Error, tutti,
                                                {"riprova", "chiudi", "no a tutto"},
                                                {"&Ancora", "&Esci", "Nessuno"}, "File in uso");
    EXPECT_EQ(r, B::Retry);
    ASSERT_EQ(user.messages.size(), 1u);
    const MessageRequest &m = user.messages[0];
    ASSERT_EQ(m.buttons.size(), 12);
    QStringList ordine, attese;
    for (const auto &[b, caption] : pulsanti) {
        const QString nuova = b == B::Retry     ? "&Ancora"
                              : b == B::Close   ? "&Esci"
                              : b == B::NoToAll ? "Nessuno"
                                                : caption;
        EXPECT_EQ(m.caption(b), nuova) << caption.toStdString();
        attese << nuova;
    }
    for (const auto &bc : m.buttons)
        ordine << bc.caption;
    EXPECT_EQ(ordine, attese);
    EXPECT_EQ(m.title, "File in uso");
    EXPECT_EQ(m.escapeResult(), B::Cancel);

    // Escape without Annulla, No or OK closes with Chiudi.
    MessageRequest chiudi;
    chiudi.buttons = PulsantiStandard(B::Retry | B::Close);
    EXPECT_EQ(chiudi.escapeResult(), B::Close);
}
