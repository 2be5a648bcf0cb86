#pragma once
#include <string>
#include "messages/IMessage.h"

namespace vostrel
{
    namespace serializer
    {
        class IDeSerializer;
    }

    namespace messages
    {
        // The longest player name, in characters (code points).
        const unsigned MaxPlayerNameLength = 32;

        // A player's name as the program keeps it. Every name that enters the program becomes
        // one of these, and this is the one place where it is held to MaxPlayerNameLength
        // characters: the menu's name fields and the names read from "setup.xml" (through
        // limitPlayerName), the names the messages carry from the menu's inputs, the network
        // and a replay (the name fields of CRegisterPlayer and CPlayerRegistered), and the
        // server names of the LAN discovery. The cut falls before a base character (a base and
        // its combining marks are kept or dropped together); bytes that are no UTF-8 become
        // U+FFFD, and the bidirectional embedding, override and isolate controls (U+202A-U+202E,
        // U+2066-U+2069) are removed, so that a name put into a sentence never turns the rest
        // of it around. Names travel as UTF-8 in the messages' 8-bit strings (ASCII names byte for
        // byte as before).
        class CPlayerName
        {
        public:
            CPlayerName() = default;
            explicit CPlayerName(const std::string& utf8Name);
            explicit CPlayerName(const std::wstring& name);

            const std::string& utf8() const { return text; }
            std::wstring wide() const;

        private:
            std::string text;
        };

        // A message's name field: reads a string (as readField does) and keeps it as a name.
        // Borrows the deserialiser.
        bool readField(serializer::IDeSerializer* deserializer, CPlayerName& field);
    }
}
