#pragma once
// A user-interaction service for benchmarks: nothing may ask the user there, so every message
// is answered OK and kept (the last one tells what went wrong), every dialog is cancelled.
#include "platform/userinteraction.h"

class Silenziosa : public qv::UserInteraction
{
public:
    QString ultimo;
    qv::MessageButton showMessage(const qv::MessageRequest &r) override
    {
        ultimo = r.text;
        return qv::MessageButton::Ok;
    }
    int chooseItem(const QString &, const QString &, const QStringList &, int) override { return -1; }
    QString openFileName(const qv::FileDialogRequest &) override { return {}; }
    QString saveFileName(const qv::FileDialogRequest &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    void setProgress(int, int) override {}
    void beginBusy() override {}
    void endBusy() override {}
    QString clipboardText() override { return {}; }
    void setClipboardText(const QString &) override {}
    bool openWithDefaultProgram(const QUrl &) override { return false; }
    // A text question gets `risposta` when one is set, else it is cancelled.
    QString risposta;
    bool askText(const qv::TextRequest &, QString *answer) override
    {
        if (risposta.isNull())
            return false;
        *answer = risposta;
        return true;
    }
    std::unique_ptr<qv::WaitWindow> showWait(const QString &, const QString &) override
    {
        struct Attesa : qv::WaitWindow {
            bool cancelled() const override { return false; }
        };
        return std::make_unique<Attesa>();
    }
};
