/*
 * Three thin wrappers send UTF-8 or wide names through CPlayerName, so that the length cut and
 * character cleanup happen in one place.
 */
#include "game/limitPlayerName.h"

namespace vostrel
{
    namespace command
    {
        std::wstring limitPlayerNameW(const std::wstring& name) { return messages::CPlayerName(name).wide(); }

        std::string playerNameToUtf8(const std::wstring& name) { return messages::CPlayerName(name).utf8(); }

        std::string limitPlayerName(const std::string& utf8Name) { return messages::CPlayerName(utf8Name).utf8(); }
    }
}
