#pragma once
#include <string>
#include <irrTypes.h>

namespace vostrel
{
    namespace l10n
    {
        class IL10n;
    }

    namespace command
    {
        // The default name of a player by id, in the default language: "Player One", "Player Two"
        // ("Player <n>" for any other id). "setup.xml", the messages and the replay keep a
        // default name in this form; it is translated only where it is shown.
        std::wstring defaultPlayerName(irr::u8 playerId);

        // True for a name that shows nothing: empty, or only spaces, line breaks, tabs and the
        // invisible format characters (zero-width spaces and joiners, direction marks).
        bool isBlankName(const std::wstring& name);

        // The id (1 or 2) whose default name this is, in the default language or as the current
        // language shows it; 0 for any other name. Borrowed localizer; null compares the
        // default language only.
        irr::u8 findDefaultPlayerName(const std::wstring& name, l10n::IL10n* localizer);

        // The name as it is shown: a default name (exactly as kept) in the current language, any
        // other name as it is (a name the player chose is never translated). Borrowed localizer;
        // null shows the name as it is.
        std::wstring showPlayerName(const std::wstring& name, l10n::IL10n* localizer);
    }
}
