#pragma once
// The one way core code reaches the user: messages and questions, choices from a list, file
// and folder names, progress, the hourglass, the clipboard and "open this with its program".
// The program installs the Qt implementation (platform/ui/qtuserinteraction.h); tests install a
// scripted one that records what was shown and answers as told.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace qv
{

enum class MessageKind { Warning, Error, Information, Confirmation };

// Buttons of a message; a set of them is an int of these bits.
enum class MessageButton : int {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Yes = 4,
    No = 8,
    Abort = 16,
    Retry = 32,
    Ignore = 64,
    All = 128,
    NoToAll = 256,
    YesToAll = 512,
    Help = 1024,
    Close = 2048,
};
using MessageButtons = int;
inline MessageButtons operator|(MessageButton a, MessageButton b)
{
    return int(a) | int(b);
}
inline MessageButtons operator|(MessageButtons a, MessageButton b)
{
    return a | int(b);
}
inline bool hasButton(MessageButtons set, MessageButton b)
{
    return (set & int(b)) != 0;
}

struct MessageButtonCaption {
    MessageButton button;
    QString caption; // "&" marks the keyboard accelerator
};

// Everything a message dialog shows. The text is plain text, never markup.
struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    QList<MessageButtonCaption> buttons;               // in the order shown
    MessageButton defaultButton = MessageButton::None; // None: the first of OK, Si, No, Annulla
    bool beep = false;                                 // the system beep sounds before it opens

    bool has(MessageButton b) const;
    QString caption(MessageButton b) const; // empty when the button is not there
    // The button that Enter chooses, and the one that Escape or the close box chooses
    // (Annulla where there is one, else No, else OK, else Chiudi, else the first).
    MessageButton enterResult() const;
    MessageButton escapeResult() const;
};

struct FileDialogRequest {
    QString title;
    QString folder;           // initial folder
    QString fileName;         // proposed name (save) or selected name (open)
    QString filter;           // "Documento PDF (*.pdf *.PDF);;Tutti i file (*)"
    QString defaultExtension; // without the dot; added to a typed name that has none
};

// A question answered with a line of text; a masked one shows dots instead of what is typed
// (passwords, passphrases). With a maximum length the line takes no more characters than that,
// so that nothing typed is cut unseen afterwards.
struct TextRequest {
    QString title;
    QString prompt;
    QString text; // proposed answer
    bool masked = false;
    int maxLength = 0; // 0: no limit
};

// The window shown while the program waits for an outside program: a text and the button
// "Annulla". It closes when the object goes.
class WaitWindow
{
public:
    virtual ~WaitWindow() = default;
    // The user pressed "Annulla" (or closed the window).
    virtual bool cancelled() const = 0;
};

class UserInteraction
{
public:
    virtual ~UserInteraction() = default;

    // Shows a modal message and returns the button that closed it.
    virtual MessageButton showMessage(const MessageRequest &request) = 0;
    // A choice from a list: the index chosen, -1 when cancelled.
    virtual int chooseItem(const QString &title, const QString &prompt, const QStringList &items,
                           int current) = 0;
    // File and folder names: empty when cancelled.
    virtual QString openFileName(const FileDialogRequest &request) = 0;
    virtual QString saveFileName(const FileDialogRequest &request) = 0;
    virtual QString folderName(const QString &title, const QString &folder) = 0;
    // A line of text: false when cancelled (*answer is then left as it was).
    virtual bool askText(const TextRequest &request, QString *answer) = 0;
    // Shows the wait window until the returned object is destroyed; the caller polls cancelled()
    // while it processes events.
    virtual std::unique_ptr<WaitWindow> showWait(const QString &title, const QString &text) = 0;

    // Progress of a long task in the main window's status bar; maximum 0 hides it.
    virtual void setProgress(int value, int maximum) = 0;
    // Hourglass cursor, nested: each begin needs its end (see BusyCursor).
    virtual void beginBusy() = 0;
    virtual void endBusy() = 0;

    virtual QString clipboardText() = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // Opens a local file or an address with the program the desktop associates with it; false
    // when nothing could open it. Callers check what they pass (see ApriFileAssociato).
    virtual bool openWithDefaultProgram(const QUrl &url) = 0;
};

// The installed service. Throws std::logic_error when none is installed: a core routine that
// needs the user outside a program or a test is a programming error.
UserInteraction &ui();
// Installs a service (not owned) and returns the previous one; nullptr uninstalls.
UserInteraction *setUserInteraction(UserInteraction *service);

// Shows the hourglass for its lifetime, also when an exception passes through.
class BusyCursor
{
public:
    BusyCursor() { ui().beginBusy(); }
    ~BusyCursor() { ui().endBusy(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace qv
