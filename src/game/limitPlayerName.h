#pragma once
#include <string>

namespace vostrel
{
    namespace command
    {
        // The longest player name, in characters: the menu's name fields, the names read from
        // "setup.xml" and the names the game logic registers (local or from the network).
        const unsigned MaxPlayerNameLength = 32;

        // Player names travel as UTF-8 in the messages' 8-bit strings (ASCII names stay byte
        // for byte as before); toWideString (helpers/StringHelpers.h) widens one for display. The name cut as
        // limitPlayerNameW cuts it; bytes that are no UTF-8 become U+FFFD.
        std::string limitPlayerName(const std::string& utf8Name);
        // The same for a name as typed (wide text), as UTF-8.
        std::string playerNameToUtf8(const std::wstring& name);
        // A wide name cut to at most MaxPlayerNameLength characters (code points), before a base
        // character: a base and its combining marks are kept or dropped together.
        std::wstring limitPlayerNameW(const std::wstring& name);
    }
}
