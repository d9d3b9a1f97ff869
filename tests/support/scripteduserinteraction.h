#pragma once
// A user-interaction service for tests: it records everything shown and answers from queues
// filled by the test. It installs itself while it lives:
//
//     ScriptedUserInteraction user;
//     user.answers.push_back(qv::MessageButton::No);
//     ... code under test ...
//     ASSERT_EQ(user.messages.size(), 1);
//     EXPECT_EQ(user.messages[0].text, "...");
//
// Without a queued answer a message is answered as Enter would (its default button), a choice
// keeps the current item, and file and folder dialogs are cancelled.
#include "platform/userinteraction.h"

#include <deque>
#include <optional>
#include <vector>

class ScriptedUserInteraction : public qv::UserInteraction
{
public:
    ScriptedUserInteraction();
    ~ScriptedUserInteraction() override;

    // What was shown, in order.
    std::vector<qv::MessageRequest> messages;
    std::vector<QString> choicePrompts;
    std::vector<qv::FileDialogRequest> fileDialogs;
    std::vector<QUrl> opened; // every openWithDefaultProgram call
    std::vector<std::pair<int, int>> progress;
    std::vector<qv::TextRequest> textQuestions;
    std::vector<QString> waits; // titles of the wait windows shown

    // Answers, taken from the front.
    std::deque<qv::MessageButton> answers;
    std::deque<int> choices;
    std::deque<QString> fileNames; // for open, save and folder dialogs alike
    bool openSucceeds = true;      // result of openWithDefaultProgram
    // Answers to text questions; an empty optional cancels. Without one the question is cancelled.
    std::deque<std::optional<QString>> textAnswers;
    // A wait window reports "Annulla" once cancelled() has been asked this many times; -1 never.
    int cancelWaitAfter = -1;

    int busyDepth = 0; // current nesting of the hourglass
    int busyCount = 0; // how many times it was shown
    QString clipboard;

    // The texts of all messages shown, for quick checks.
    QStringList texts() const;

    qv::MessageButton showMessage(const qv::MessageRequest &request) override;
    int chooseItem(const QString &title, const QString &prompt, const QStringList &items,
                   int current) override;
    QString openFileName(const qv::FileDialogRequest &request) override;
    QString saveFileName(const qv::FileDialogRequest &request) override;
    QString folderName(const QString &title, const QString &folder) override;
    void setProgress(int value, int maximum) override { progress.emplace_back(value, maximum); }
    void beginBusy() override { ++busyDepth, ++busyCount; }
    void endBusy() override { --busyDepth; }
    QString clipboardText() override { return clipboard; }
    void setClipboardText(const QString &text) override { clipboard = text; }
    bool openWithDefaultProgram(const QUrl &url) override;
    bool askText(const qv::TextRequest &request, QString *answer) override;
    std::unique_ptr<qv::WaitWindow> showWait(const QString &title, const QString &text) override;

private:
    QString nextFileName();
    qv::UserInteraction *previous_;
};
