#include "game/limitPlayerName.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace command
    {
        std::wstring limitPlayerNameW(const std::wstring& name)
        {
            return name.size() > MaxPlayerNameLength ? name.substr(0, MaxPlayerNameLength) : name;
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
