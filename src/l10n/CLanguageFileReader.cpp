#include "l10n/CLanguageFileReader.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace l10n
    {
        void CLanguageFileReader::reset()
        {
            State = 0;
            Key.clear();
            Text.clear();
        }

        bool CLanguageFileReader::feed(wchar_t unit, std::wstring& key, std::wstring& text)
        {
            switch (State)
            {
            case 0: // between pairs
                if (unit == L'"')
                    State = 1;
                return false;
            case 1: // in the key
                if (unit == L'"')
                    State = 3;
                else
                {
                    Key.push_back(unit);
                    if (unit == L'\\')
                        State = 2;
                }
                return false;
            case 2: // after a backslash in the key
                Key.push_back(unit);
                State = 1;
                return false;
            case 3: // after the key
                if (unit == L':')
                    State = 4;
                return false;
            case 4: // before the text
                if (unit == L'"')
                    State = 5;
                return false;
            case 5: // in the text
                if (unit == L'"')
                    State = 7;
                else
                {
                    Text.push_back(unit);
                    if (unit == L'\\')
                        State = 6;
                }
                return false;
            case 6: // after a backslash in the text
                Text.push_back(unit);
                State = 5;
                return false;
            default: // pair complete: this unit is consumed unseen
            {
                const bool complete = !Key.empty() && !Text.empty();
                if (complete)
                {
                    key = unescapeText(Key);
                    text = unescapeText(Text);
                }
                reset();
                return complete;
            }
            }
        }
    }
}
