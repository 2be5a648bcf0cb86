#pragma once
#include <string>

namespace vostrel
{
    namespace l10n
    {
        class IL10n;

        // The text in the localizer's current language; without a localizer, the text unchanged.
        std::wstring translateText(const std::wstring& text, IL10n* localizer);
    }
}
