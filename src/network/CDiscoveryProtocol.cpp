/*
 * Builds and reads the two LAN discovery datagrams as typed serialiser records: a request carrying
 * the game id, and a response carrying the game port and the server name. makeRequest and
 * makeResponse write the records and copy the writer's buffer out. classifyRequest and
 * parseResponse read a datagram back, checking each value's type before reading it and the
 * reader's validity after. Both readers go through readerOver, which refuses null, empty or
 * over-long input. formatAddress and displayName turn a responder's address and name into the text
 * a server list shows.
 */
#include "network/CDiscoveryProtocol.h"
#include <cstring>
#include <memory>
#include "helpers/StringHelpers.h"
#include "helpers/showsNothing.h"
#include "serializer/IDeSerializer.h"
#include "serializer/ISerializer.h"
#include "serializer/ISerializerFactory.h"

namespace vostrel
{
    namespace network
    {
        // These marker strings open every datagram, and they differ, so a request is never taken
        // for a response or the other way round.
        const char* const CDiscoveryProtocol::RequestText = "DiscoverServerRequest";
        const char* const CDiscoveryProtocol::ResponseText = "DiscoverServerResponse";

        namespace
        {
            // Copies the writer's bytes out so they outlive the writer. A writer with no buffer,
            // or with nothing written, gives an empty vector, which callers treat as failure.
            std::vector<irr::u8> bytesOf(const serializer::ISerializer& writer)
            {
                if (writer.getBuffer() == nullptr || writer.getBufferSize() == 0)
                    return {};
                return std::vector<irr::u8>(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
            }

            std::unique_ptr<serializer::IDeSerializer> readerOver(serializer::ISerializerFactory* factory,
                                                                  const irr::u8* data, std::size_t size)
            {
                // A size over MaxDatagramSize is refused before any parsing; this matches the
                // largest buffer the discovery server reads into.
                if (factory == nullptr || data == nullptr || size == 0 || size > CDiscoveryProtocol::MaxDatagramSize)
                    return nullptr;
                std::unique_ptr<serializer::IDeSerializer> reader(factory->createDeSerializer(data, size));
                // A reader that is invalid from the start counts as no reader, so callers only
                // need to check for null.
                if (reader == nullptr || !reader->isValid())
                    return nullptr;
                return reader;
            }
        }

        std::string CDiscoveryProtocol::fitName(const std::string& name, std::size_t maxBytes)
        {
            // A name that fits, including one exactly maxBytes long, is returned whole.
            if (name.size() <= maxBytes)
                return name;
            std::size_t length = maxBytes;
            // Never cut inside a UTF-8 sequence: back off over its continuation bytes and its lead byte.
            if (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            {
                // Example: "aé" is the bytes 61 C3 A9; cut to 2, name[2] is the continuation byte
                // A9. The loop steps back to 1, where C3 is a lead byte, and stops, so substr
                // keeps only "a".
                while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
                    --length;
            }
            return name.substr(0, length);
        }

        std::vector<irr::u8> CDiscoveryProtocol::makeRequest(serializer::ISerializerFactory* factory,
                                                             const std::string& gameId)
        {
            if (factory == nullptr)
                return {};
            std::unique_ptr<serializer::ISerializer> writer(factory->createSerializer());
            if (writer == nullptr)
                return {};
            writer->writeString(RequestText);
            writer->writeString(gameId);
            return bytesOf(*writer);
        }

        std::vector<irr::u8> CDiscoveryProtocol::makeResponse(serializer::ISerializerFactory* factory,
                                                              irr::u16 gamePort, const std::string& name)
        {
            if (factory == nullptr)
                return {};
            std::unique_ptr<serializer::ISerializer> writer(factory->createSerializer());
            if (writer == nullptr)
                return {};
            writer->writeString(ResponseText);
            writer->writeU16(gamePort);
            // The bytes written so far (marker and port) plus the name's string header are what
            // the name must leave room for. A name of exactly 1024 minus that many bytes fills the
            // datagram.
            const std::size_t overhead = writer->getBufferSize() + 5; // the name's type byte and u32 length
            // If the overhead alone reached MaxDatagramSize, the name is cut to nothing instead of
            // the subtraction wrapping round.
            writer->writeString(fitName(name, MaxDatagramSize > overhead ? MaxDatagramSize - overhead : 0));
            return bytesOf(*writer);
        }

        CDiscoveryProtocol::ERequestKind CDiscoveryProtocol::classifyRequest(serializer::ISerializerFactory* factory,
                                                                             const irr::u8* data, std::size_t size,
                                                                             const std::string& gameId)
        {
            std::unique_ptr<serializer::IDeSerializer> reader = readerOver(factory, data, size);
            // Each nextIs check guards the read that follows it, so a value of the wrong type
            // makes the datagram malformed rather than being read as a string.
            if (reader == nullptr || !reader->nextIs(serializer::EVT_STRING))
                return ERK_MALFORMED;
            if (reader->readString() != RequestText || !reader->isValid() || !reader->nextIs(serializer::EVT_STRING))
                return ERK_MALFORMED;
            const std::string requested = reader->readString();
            if (!reader->isValid())
                return ERK_MALFORMED;
            // Only a request that is well formed up to its game id gets ERK_OTHER_GAME.
            return requested == gameId ? ERK_MATCH : ERK_OTHER_GAME;
        }

        bool CDiscoveryProtocol::parseResponse(serializer::ISerializerFactory* factory, const irr::u8* data,
                                               std::size_t size, irr::u16& gamePort, std::string& name)
        {
            std::unique_ptr<serializer::IDeSerializer> reader = readerOver(factory, data, size);
            if (reader == nullptr || !reader->nextIs(serializer::EVT_STRING))
                return false;
            if (reader->readString() != ResponseText || !reader->isValid() || !reader->nextIs(serializer::EVT_U16))
                return false;
            const irr::u16 port = reader->readU16();
            if (!reader->isValid() || !reader->nextIs(serializer::EVT_STRING))
                return false;
            std::string serverName = reader->readString();
            if (!reader->isValid())
                return false;
            // The outputs are written only here, after every value has read cleanly, so a failed
            // parse leaves the caller's port and name untouched.
            gamePort = port;
            name = std::move(serverName);
            return true;
        }

        std::string CDiscoveryProtocol::formatAddress(irr::u32 hostInNetworkOrder)
        {
            irr::u8 bytes[4];
            std::memcpy(bytes, &hostInNetworkOrder, 4);
            return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
                   std::to_string(bytes[3]);
        }

        std::string CDiscoveryProtocol::displayName(const std::string& name, const std::string& addressText)
        {
            if (name == "0.0.0.0" || showsNothing(toWideString(name)))
                return addressText;
            return name;
        }
    }
}
