#pragma once
#include <map>
#include <string>

namespace vostrel
{
    namespace l10n
    {
        // One dictionary entry: the default-language text and its translations by language.
        struct STranslationEntry
        {
            STranslationEntry() : key(), flag(true) {}
            STranslationEntry(const std::wstring& newKey, bool newFlag) : key(newKey), flag(newFlag) {}

            std::wstring key;
            // True for entries made by a language file, else the flag of the translate call.
            bool flag;
            std::map<std::wstring, std::wstring> translations;
        };
    }
}
