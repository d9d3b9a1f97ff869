#include "platform/componenttexts.h"

namespace qv
{

ComponentTexts &componentTexts()
{
    static ComponentTexts texts;
    return texts;
}

} // namespace qv
