/*
 * Joins a wide prefix and a wide suffix, either of which may be null, around the name.
 */
#include "audio/audioText.h"

namespace vostrel
{
    namespace audio
    {
        std::wstring audioText(const wchar_t* before, const std::string& name, const wchar_t* after)
        {
            std::wstring text(before != nullptr ? before : L"");
            for (char c : name)
                text += static_cast<wchar_t>(static_cast<unsigned char>(c));
            if (after != nullptr)
                text += after;
            return text;
        }
    }
}
