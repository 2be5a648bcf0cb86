/*
 * Maps player ids to their default names in the default language and tests names against them,
 * translating a name only when it equals a kept default. The blank test walks each character
 * against fixed Unicode ranges of whitespace, control and invisible format characters.
 */
#include "game/defaultPlayerName.h"
#include "l10n/IL10n.h"

namespace vostrel
{
    namespace command
    {
        std::wstring defaultPlayerName(irr::u8 playerId)
        {
            if (playerId == 1)
                return L"Player One";
            if (playerId == 2)
                return L"Player Two";
            // For example, id 3 gives "Player 3" and id 0 gives "Player 0". The finders below
            // never match these, since they try only ids 1 and 2.
            return L"Player " + std::to_wstring(playerId);
        }

        bool isBlankName(const std::wstring& name)
        {
            for (wchar_t c : name)
            {
                const unsigned code = static_cast<unsigned>(c);
                const bool blank = code <= 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0x00AD || code == 0x1680 ||
                                   code == 0x180E || (code >= 0x2000 && code <= 0x200F) ||
                                   (code >= 0x2028 && code <= 0x202F) || (code >= 0x205F && code <= 0x206F) ||
                                   code == 0x3000 || code == 0xFEFF;
                if (!blank)
                    return false;
            }
            // An empty name loops zero times and counts as blank.
            return true;
        }

        irr::u8 findDefaultPlayerName(const std::wstring& name, l10n::IL10n* localizer)
        {
            for (irr::u8 id : {irr::u8(1), irr::u8(2)})
            {
                const std::wstring kept = defaultPlayerName(id);
                // The kept form is compared first, so a name stored untranslated matches even when
                // a localizer is given.
                if (name == kept || (localizer != nullptr && name == localizer->translate(kept, true)))
                    return id;
            }
            return 0;
        }

        std::wstring showPlayerName(const std::wstring& name, l10n::IL10n* localizer)
        {
            for (irr::u8 id : {irr::u8(1), irr::u8(2)})
                if (name == defaultPlayerName(id))
                    return localizer != nullptr ? localizer->translate(name, true) : name;
            return name;
        }
    }
}
