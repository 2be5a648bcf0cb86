#include "game/limitPlayerName.h"
#include "helpers/StringHelpers.h"
#include "helpers/isCombiningMark.h"

namespace vostrel
{
    namespace command
    {
        std::wstring limitPlayerNameW(const std::wstring& name)
        {
            // An accent typed as a base letter and a combining mark stays with its letter.
            return name.substr(
                0, cutAtCharacterBoundary(name.c_str(), static_cast<unsigned>(name.size()), MaxPlayerNameLength));
        }

        std::string playerNameToUtf8(const std::wstring& name) { return toNarrowString(limitPlayerNameW(name)); }

        std::string limitPlayerName(const std::string& utf8Name)
        {
            bool ascii = utf8Name.size() <= MaxPlayerNameLength;
            for (char c : utf8Name)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii)
                return utf8Name;
            return playerNameToUtf8(toWideString(utf8Name));
        }
    }
}
