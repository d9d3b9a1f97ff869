#pragma once
// The program's user-interaction service on Qt Widgets: modal message boxes (plain text), the
// standard file dialogs, the status-bar progress bar of the main window, the override cursor,
// the clipboard and QDesktopServices.
#include "platform/userinteraction.h"

#include <QPointer>

class QProgressBar;
class QWidget;

namespace qv
{

class QtUserInteraction : public UserInteraction
{
public:
    // The progress bar shown by setProgress (the main window's status bar owns it).
    void setProgressBar(QProgressBar *bar);

    MessageButton showMessage(const MessageRequest &request) override;
    int chooseItem(const QString &title, const QString &prompt, const QStringList &items,
                   int current) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    QString folderName(const QString &title, const QString &folder) override;
    bool askText(const TextRequest &request, QString *answer) override;
    std::unique_ptr<WaitWindow> showWait(const QString &title, const QString &text) override;
    void setProgress(int value, int maximum) override;
    void beginBusy() override;
    void endBusy() override;
    QString clipboardText() override;
    void setClipboardText(const QString &text) override;
    bool openWithDefaultProgram(const QUrl &url) override;

private:
    static QWidget *parentWindow();
    QPointer<QProgressBar> progress_;
};

} // namespace qv
