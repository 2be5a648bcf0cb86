#include "game/limitPlayerName.h"
#include "serializer/decodeUtf8.h"
#include "serializer/encodeUtf8.h"

namespace vostrel
{
    namespace command
    {
        std::wstring limitPlayerNameW(const std::wstring& name)
        {
            return name.size() > MaxPlayerNameLength ? name.substr(0, MaxPlayerNameLength) : name;
        }

        std::wstring playerNameToWide(const std::string& utf8Name)
        {
            return serializer::decodeUtf8(reinterpret_cast<const irr::u8*>(utf8Name.data()), utf8Name.size());
        }

        std::string playerNameToUtf8(const std::wstring& name)
        {
            return serializer::encodeUtf8(limitPlayerNameW(name));
        }

        std::string limitPlayerName(const std::string& utf8Name)
        {
            bool ascii = utf8Name.size() <= MaxPlayerNameLength;
            for (char c : utf8Name)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii)
                return utf8Name;
            return playerNameToUtf8(playerNameToWide(utf8Name));
        }
    }
}
