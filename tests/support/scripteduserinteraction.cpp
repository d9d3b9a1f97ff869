#include "scripteduserinteraction.h"

ScriptedUserInteraction::ScriptedUserInteraction() : previous_(qv::setUserInteraction(this)) {}

ScriptedUserInteraction::~ScriptedUserInteraction()
{
    qv::setUserInteraction(previous_);
}

QStringList ScriptedUserInteraction::texts() const
{
    QStringList t;
    for (const auto &m : messages)
        t << m.text;
    return t;
}

qv::MessageButton ScriptedUserInteraction::showMessage(const qv::MessageRequest &request)
{
    messages.push_back(request);
    if (answers.empty())
        return request.enterResult();
    qv::MessageButton a = answers.front();
    answers.pop_front();
    return a;
}

int ScriptedUserInteraction::chooseItem(const QString &, const QString &prompt, const QStringList &,
                                        int current)
{
    choicePrompts.push_back(prompt);
    if (choices.empty())
        return current;
    int c = choices.front();
    choices.pop_front();
    return c;
}

QString ScriptedUserInteraction::nextFileName()
{
    if (fileNames.empty())
        return {};
    QString f = fileNames.front();
    fileNames.pop_front();
    return f;
}

QString ScriptedUserInteraction::openFileName(const qv::FileDialogRequest &request)
{
    fileDialogs.push_back(request);
    return nextFileName();
}

QString ScriptedUserInteraction::saveFileName(const qv::FileDialogRequest &request)
{
    fileDialogs.push_back(request);
    return nextFileName();
}

QString ScriptedUserInteraction::folderName(const QString &title, const QString &folder)
{
    fileDialogs.push_back({title, folder, {}, {}, {}});
    return nextFileName();
}

bool ScriptedUserInteraction::openWithDefaultProgram(const QUrl &url)
{
    opened.push_back(url);
    return openSucceeds;
}

bool ScriptedUserInteraction::askText(const qv::TextRequest &request, QString *answer)
{
    textQuestions.push_back(request);
    if (textAnswers.empty())
        return false;
    std::optional<QString> a = textAnswers.front();
    textAnswers.pop_front();
    if (!a)
        return false;
    // The line takes no more than its maximum, as the dialog's does.
    *answer = request.maxLength > 0 ? a->left(request.maxLength) : *a;
    return true;
}

namespace
{
class ScriptedWait : public qv::WaitWindow
{
public:
    explicit ScriptedWait(int after) : left_(after) {}
    bool cancelled() const override
    {
        if (left_ < 0)
            return false;
        if (left_ == 0)
            return true;
        --left_;
        return false;
    }

private:
    mutable int left_;
};
} // namespace

std::unique_ptr<qv::WaitWindow> ScriptedUserInteraction::showWait(const QString &title, const QString &)
{
    waits.push_back(title);
    return std::make_unique<ScriptedWait>(cancelWaitAfter);
}
