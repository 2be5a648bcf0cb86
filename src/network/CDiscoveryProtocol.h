#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include <irrTypes.h>

namespace vostrel
{
    namespace serializer
    {
        class ISerializerFactory;
    }

    namespace network
    {
        // The datagrams of the LAN discovery, as records of a serialiser:
        //   request:  string "DiscoverServerRequest", string game id
        //   response: string "DiscoverServerResponse", u16 game port, string server name
        // Pure functions, so the parsing can be checked without sockets.
        class CDiscoveryProtocol
        {
        public:
            // Largest datagram read; a longer one is not taken at all.
            static constexpr std::size_t MaxDatagramSize = 1024;
            // Datagrams the discovery server takes in one poll round before it looks at its stop
            // flag.
            static constexpr int MaxDatagramsPerCycle = 256;
            static const char* const RequestText;
            static const char* const ResponseText;

            enum ERequestKind
            {
                ERK_MATCH, // a request for our game id
                ERK_OTHER_GAME, // a well-formed request for another game
                ERK_MALFORMED // anything else
            };

            // Empty when the factory is missing or writes no bytes.
            static std::vector<irr::u8> makeRequest(serializer::ISerializerFactory* factory, const std::string& gameId);
            // A name too long for one datagram of MaxDatagramSize bytes is cut (at a character
            // boundary of its UTF-8), so that every client can read the answer.
            static std::vector<irr::u8> makeResponse(serializer::ISerializerFactory* factory, irr::u16 gamePort,
                                                     const std::string& name);
            // The name cut to at most maxBytes bytes, never inside a UTF-8 sequence.
            static std::string fitName(const std::string& name, std::size_t maxBytes);

            // The game id comparison is exact (byte for byte, case-sensitive). Values after the
            // game id are ignored.
            static ERequestKind classifyRequest(serializer::ISerializerFactory* factory, const irr::u8* data,
                                                std::size_t size, const std::string& gameId);
            // True for a complete response (text, port and name); fills port and name.
            static bool parseResponse(serializer::ISerializerFactory* factory, const irr::u8* data, std::size_t size,
                                      irr::u16& gamePort, std::string& name);

            // An IPv4 address as ENet keeps it (network byte order in memory) to "a.b.c.d".
            static std::string formatAddress(irr::u32 hostInNetworkOrder);
            // The name a server is listed under: its own, or its address text when it sent "0.0.0.0"
            // or a name that shows nothing (empty, or only characters that draw nothing, such as
            // U+200B, U+2060, U+FEFF, U+3164 and U+FE0F: showsNothing).
            static std::string displayName(const std::string& name, const std::string& addressText);
        };
    }
}
