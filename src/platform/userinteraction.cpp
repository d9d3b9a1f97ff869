#include "platform/userinteraction.h"

#include <stdexcept>

namespace qv
{

namespace
{
UserInteraction *installed = nullptr;
}

bool MessageRequest::has(MessageButton b) const
{
    for (const auto &bc : buttons)
        if (bc.button == b)
            return true;
    return false;
}

QString MessageRequest::caption(MessageButton b) const
{
    for (const auto &bc : buttons)
        if (bc.button == b)
            return bc.caption;
    return {};
}

MessageButton MessageRequest::enterResult() const
{
    if (defaultButton != MessageButton::None && has(defaultButton))
        return defaultButton;
    for (MessageButton b : {MessageButton::Ok, MessageButton::Yes, MessageButton::No, MessageButton::Cancel})
        if (has(b))
            return b;
    return MessageButton::None;
}

MessageButton MessageRequest::escapeResult() const
{
    for (MessageButton b :
         {MessageButton::Cancel, MessageButton::No, MessageButton::Ok, MessageButton::Close})
        if (has(b))
            return b;
    return buttons.isEmpty() ? MessageButton::None : buttons.first().button;
}

UserInteraction &ui()
{
    if (!installed)
        throw std::logic_error("no user interaction service installed");
    return *installed;
}

UserInteraction *setUserInteraction(UserInteraction *service)
{
    return std::exchange(installed, service);
}

} // namespace qv
