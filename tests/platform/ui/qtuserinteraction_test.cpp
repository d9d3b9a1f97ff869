#include "platform/ui/qtuserinteraction.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using B = MessageButton;

namespace
{

// Runs `inspect` on the message box once it is open, then presses `key` in it.
B showAndPress(const MessageRequest &r, Qt::Key key, std::function<void(QMessageBox *)> inspect = {})
{
    QtUserInteraction service;
    bool seen = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || seen)
            return;
        seen = true;
        if (inspect)
            inspect(box);
        QTest::keyClick(box, key);
    });
    timer.start();
    const B result = service.showMessage(r);
    EXPECT_TRUE(seen);
    return result;
}

MessageRequest request(const QString &text, QList<MessageButtonCaption> buttons, B def)
{
    MessageRequest r;
    r.kind = MessageKind::Confirmation;
    r.title = "Conferma";
    r.text = text;
    r.buttons = buttons;
    r.defaultButton = def;
    return r;
}

} // namespace

TEST(QtUserInteraction, MessageBoxShowsPlainTextCaptionsAndDefault)
{
    const auto r =
        request("<b>Rossi & figli</b>?", {{B::Yes, "&Si"}, {B::No, "&No"}, {B::Cancel, "Annulla"}}, B::No);
    const B got = showAndPress(r, Qt::Key_Return, [](QMessageBox *box) {
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), "<b>Rossi & figli</b>?");
        EXPECT_EQ(box->windowTitle(), "Conferma");
        QStringList captions;
        for (auto *b : box->buttons())
            captions << b->text();
        captions.sort();
        EXPECT_EQ(captions, QStringList({"&No", "&Si", "Annulla"}));
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), "&No");
    });
    EXPECT_EQ(got, B::No);
}

TEST(QtUserInteraction, EscapeChoosesAnnullaThenNo)
{
    EXPECT_EQ(showAndPress(request("a", {{B::Yes, "&Si"}, {B::No, "&No"}, {B::Cancel, "Annulla"}}, B::Yes),
                           Qt::Key_Escape),
              B::Cancel);
    EXPECT_EQ(showAndPress(request("b", {{B::Yes, "&Si"}, {B::No, "&No"}}, B::Yes), Qt::Key_Escape), B::No);
    EXPECT_EQ(showAndPress(request("c", {{B::Ok, "OK"}, {B::Cancel, "Annulla"}}, B::Cancel), Qt::Key_Return),
              B::Cancel);
}

TEST(QtUserInteraction, EveryButtonClosesTheMessageWithItsOwnAnswer)
{
    const QList<MessageButtonCaption> pulsanti = {{B::Abort, "&Interrompi"},   {B::Retry, "&Riprova"},
                                                  {B::Ignore, "&Ignora"},      {B::Help, "Aiuto"},
                                                  {B::All, "&Tutto"},          {B::NoToAll, "No a tutto"},
                                                  {B::YesToAll, "Si a tutto"}, {B::Close, "&Chiudi"}};
    for (const auto &scelto : pulsanti) {
        QtUserInteraction service;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton *b : box->buttons())
                if (b->text() == scelto.caption)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        timer.start();
        EXPECT_EQ(service.showMessage(request("scegli", pulsanti, B::None)), scelto.button)
            << scelto.caption.toStdString();
    }
}

TEST(QtUserInteraction, TextQuestionIsTypedMaskedAndCancelKeepsTheAnswer)
{
    QtUserInteraction service;
    for (bool masked : {true, false}) {
        QTimer::singleShot(20, [masked] {
            auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto *edit = d->findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
            EXPECT_EQ(d->labelText(), "Giorni da oggi:");
            QTest::keyClicks(edit, "90");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        QString risposta = "prima";
        ASSERT_TRUE(
            service.askText({"Calcolo giorno di scadenza", "Giorni da oggi:", {}, masked}, &risposta));
        EXPECT_EQ(risposta, "90");
    }
    QTimer::singleShot(20, [] {
        auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->findChild<QLineEdit *>(), "x");
        for (QPushButton *b : d->findChildren<QPushButton *>())
            if (b->text() == "Annulla")
                QTest::mouseClick(b, Qt::LeftButton);
    });
    QString risposta = "prima";
    EXPECT_FALSE(service.askText({"T", "P", {}, true}, &risposta));
    EXPECT_EQ(risposta, "prima");

    // A maximum length: the line takes no more, whatever is typed.
    QTimer::singleShot(20, [] {
        auto *d = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        auto *edit = d->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), "72");
        edit->end(false);
        QTest::keyClicks(edit, "01999");
        QTest::keyClick(edit, Qt::Key_Return);
    });
    TextRequest corta{"Codice negozio Mod. 69", "Codice negozio:", "72"};
    corta.maxLength = 4;
    ASSERT_TRUE(service.askText(corta, &risposta));
    EXPECT_EQ(risposta, "7201");
}

TEST(QtUserInteraction, WaitWindowReportsAnnullaAndTheCloseBox)
{
    QtUserInteraction service;
    for (bool pulsante : {true, false}) {
        auto attesa = service.showWait("Attendere", "Autenticazione del file in corso");
        QApplication::processEvents();
        auto *w = QApplication::activeModalWidget();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), "Attendere");
        EXPECT_FALSE(attesa->cancelled());
        if (pulsante)
            QTest::mouseClick(w->findChild<QPushButton *>("cxButtonANNULLA"), Qt::LeftButton);
        else
            w->close();
        EXPECT_TRUE(attesa->cancelled());
        EXPECT_TRUE(w->isVisible()) << "it stays until the wait ends";
        attesa.reset();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}
