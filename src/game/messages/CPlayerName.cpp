#include "game/messages/CPlayerName.h"
#include <algorithm>
#include "helpers/StringHelpers.h"
#include "helpers/isCombiningMark.h"
#include "messages/readFields.h"

namespace vostrel
{
    namespace messages
    {
        namespace
        {
            // The embedding, override and isolate controls (U+202A-U+202E, U+2066-U+2069): a name
            // that ends in one would turn or embed the rest of every sentence it is put into (a
            // right-to-left override: "... wins the game" drawn as "emag eht sniw ..."). The
            // name's own letters, of either direction, and its marks order themselves.
            bool isBidiControl(wchar_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

            std::wstring cutPlayerName(std::wstring name)
            {
                name.erase(std::remove_if(name.begin(), name.end(), isBidiControl), name.end());
                // An accent typed as a base letter and a combining mark stays with its letter.
                return name.substr(0, cutAtCharacterBoundary(name.c_str(),
                                                             static_cast<unsigned>(std::min<std::size_t>(
                                                                 name.size(), MaxPlayerNameLength + 1)),
                                                             MaxPlayerNameLength));
            }
        }

        CPlayerName::CPlayerName(const std::string& utf8Name)
        {
            // Short ASCII stays as it is; anything else is decoded, cut and encoded again. A long
            // name is decoded only as far as the cut needs (a replay may hold megabytes of it).
            bool ascii = utf8Name.size() <= MaxPlayerNameLength;
            for (char c : utf8Name)
                ascii = ascii && static_cast<unsigned char>(c) < 0x80;
            if (ascii)
            {
                text = utf8Name;
                return;
            }
            // A code point takes at most 4 bytes: the first characters and the one after them.
            const std::size_t needed = 4 * (MaxPlayerNameLength + 1);
            text = toNarrowString(cutPlayerName(toWideString(utf8Name.substr(0, needed))));
        }

        CPlayerName::CPlayerName(const std::wstring& name) : text(toNarrowString(cutPlayerName(name))) {}

        std::wstring CPlayerName::wide() const { return toWideString(text); }

        bool readField(serializer::IDeSerializer* deserializer, CPlayerName& field)
        {
            std::string read;
            if (!readField(deserializer, read))
                return false;
            field = CPlayerName(read);
            return true;
        }
    }
}
