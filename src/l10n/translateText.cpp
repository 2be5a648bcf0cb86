/*
 * Calls translate with the flag true; a null localizer returns the text unchanged.
 */
#include "l10n/translateText.h"
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace l10n
    {
        std::wstring translateText(const std::wstring& text, IL10n* localizer)
        {
            return localizer ? localizer->translate(text, true) : text;
        }
    }
}
