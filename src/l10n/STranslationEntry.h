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
            STranslationEntry() : Key(), Flag(true) {}
            STranslationEntry(const std::wstring& key, bool flag) : Key(key), Flag(flag) {}

            std::wstring Key;
            // True for entries made by a language file, else the flag of the translate call.
            bool Flag;
            std::map<std::wstring, std::wstring> Translations;
        };
    }
}
