#pragma once
#include <string>

namespace vostrel
{
    namespace l10n
    {
        // The state machine of the language-file format: pairs of a quoted key, a colon and a
        // quoted text; backslashes escape the next unit inside the quotes. Fed one UTF-16 unit
        // at a time. A pair is complete on the unit that follows its closing quote (that unit is
        // consumed), and only pairs with a non-empty key and text are handed out, unescaped.
        class CLanguageFileReader
        {
        public:
            // Feeds one unit; true when it completed a pair, which is then in keyOut and textOut.
            bool feed(wchar_t unit, std::wstring& keyOut, std::wstring& textOut);
            // Back to "between pairs", dropping a pair that is not complete.
            void reset();
            int getState() const { return state; }

        private:
            int state = 0;
            std::wstring key;
            std::wstring text;
        };
    }
}
