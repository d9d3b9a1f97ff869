#pragma once
// The program's user-interaction service on Qt Widgets: modal message boxes (plain text), the
// standard file dialogs, the status-bar progress bar of the main window, the override cursor,
// the clipboard and QDesktopServices.
#include "platform/userinteraction.h"

#include <QPointer>

#include <functional>

class QProgressBar;
class QWidget;

namespace qv
{

class QtUserInteraction : public UserInteraction
{
public:
    // The progress bar shown by setProgress (the main window's status bar owns it).
    void setProgressBar(QProgressBar *bar);
    // The window that shows a choice from a list (the program's own list dialog); the answer
    // is the chosen position, -1 when cancelled. Without one every choice is cancelled.
    using ItemChooser = std::function<int(const QString &title, const QString &prompt,
                                          const QStringList &items, int current)>;
    void setItemChooser(ItemChooser chooser) { chooser_ = std::move(chooser); }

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
    ItemChooser chooser_;
};

} // namespace qv
