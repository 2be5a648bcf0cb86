#pragma once
#include <string>
#include "game/messages/CPlayerName.h"

namespace vostrel
{
    namespace command
    {
        // The longest player name, in characters: the menu's name fields, the names read from
        // "setup.xml" and every name a message carries.
        const unsigned MaxPlayerNameLength = messages::MaxPlayerNameLength;

        // A name as messages::CPlayerName holds it (the one place of the limit), as UTF-8;
        // toWideString (helpers/StringHelpers.h) widens one for display.
        std::string limitPlayerName(const std::string& utf8Name);
        // The same for a name as typed (wide text), as UTF-8.
        std::string playerNameToUtf8(const std::wstring& name);
        // The same as wide text.
        std::wstring limitPlayerNameW(const std::wstring& name);
    }
}
