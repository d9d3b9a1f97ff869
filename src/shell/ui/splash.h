#pragma once
// The start-up picture. It stands in front of the user-interaction service while it is shown,
// so that a message or dialog during start-up hides it at once instead of opening behind it.
#include "platform/userinteraction.h"

#include <memory>

class QSplashScreen;

namespace qv
{

class Splash : public UserInteraction
{
public:
    explicit Splash(UserInteraction &inner);
    ~Splash() override;
    void mostra();
    // In front of the main window just shown (no window manager need be there to stack it).
    void inPrimoPiano();
    void chiudi();
    bool visibile() const;

    MessageButton showMessage(const MessageRequest &request) override;
    int chooseItem(const QString &title, const QString &prompt, const QStringList &items,
                   int current) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    QString folderName(const QString &title, const QString &folder) override;
    bool askText(const TextRequest &request, QString *answer) override;
    std::unique_ptr<WaitWindow> showWait(const QString &title, const QString &text) override;
    void setProgress(int value, int maximum) override { inner_.setProgress(value, maximum); }
    void beginBusy() override { inner_.beginBusy(); }
    void endBusy() override { inner_.endBusy(); }
    QString clipboardText() override { return inner_.clipboardText(); }
    void setClipboardText(const QString &text) override { inner_.setClipboardText(text); }
    bool openWithDefaultProgram(const QUrl &url) override { return inner_.openWithDefaultProgram(url); }

private:
    UserInteraction &inner_;
    std::unique_ptr<QSplashScreen> schermo_;
};

} // namespace qv
