/*
 * Runs the pair reader's state machine: each unit moves the state and adds to the raw key or text,
 * and the unit after the text's closing quote hands out the pair through unescapeText and resets.
 */
#include "l10n/CLanguageFileReader.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace l10n
    {
        void CLanguageFileReader::reset()
        {
            state = 0;
            key.clear();
            text.clear();
        }

        bool CLanguageFileReader::feed(wchar_t unit, std::wstring& keyOut, std::wstring& textOut)
        {
            switch (state)
            {
            // Anything outside quotes, such as commas or newlines, is skipped until an opening
            // quote.
            case 0: // between pairs
                if (unit == L'"')
                    state = 1;
                return false;
            case 1: // in the key
                if (unit == L'"')
                    state = 3;
                else
                {
                    key.push_back(unit);
                    // The backslash stays in the raw key, and state 2 appends the next unit as it
                    // is, so an escaped quote does not end the key.
                    if (unit == L'\\')
                        state = 2;
                }
                return false;
            case 2: // after a backslash in the key
                key.push_back(unit);
                state = 1;
                return false;
            case 3: // after the key
                // Any unit but a colon is ignored here, as is any unit but a quote in state 4.
                if (unit == L':')
                    state = 4;
                return false;
            case 4: // before the text
                if (unit == L'"')
                    state = 5;
                return false;
            case 5: // in the text
                if (unit == L'"')
                    state = 7;
                else
                {
                    text.push_back(unit);
                    if (unit == L'\\')
                        state = 6;
                }
                return false;
            case 6: // after a backslash in the text
                text.push_back(unit);
                state = 5;
                return false;
            default: // pair complete: this unit is consumed unseen
            {
                // Example: feeding "a":"b" and then a newline returns true on the newline, with
                // key a and text b; "":"b" resets the same way but returns false.
                const bool complete = !key.empty() && !text.empty();
                if (complete)
                {
                    keyOut = unescapeText(key);
                    textOut = unescapeText(text);
                }
                reset();
                return complete;
            }
            }
        }
    }
}
