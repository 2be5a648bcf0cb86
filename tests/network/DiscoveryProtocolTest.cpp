/*
 * Tests the discovery datagram format: requests and responses are built byte for byte, received
 * requests are sorted into match, other game or malformed, and responses are parsed only when
 * complete. Address text, the listed name and the cutting of long host names are checked too. The
 * helpers text, cat and build make the expected or damaged datagrams, either by hand or through
 * CSerializerBin. Each test hands its own CSerializerFactoryBin to the static CDiscoveryProtocol
 * functions; with a null factory they give empty output or a refusal.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "network/CDiscoveryProtocol.h"
#include "serializer/CSerializerBin.h"
#include "serializer/CSerializerFactoryBin.h"

using vostrel::network::CDiscoveryProtocol;
using vostrel::serializer::CSerializerBin;
using vostrel::serializer::CSerializerFactoryBin;
using Bytes = std::vector<irr::u8>;

namespace
{
    Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
    Bytes cat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // Every datagram starts with these four bytes; changing any of them, as badHeader does with
    // byte 3, makes a request malformed.
    const Bytes Header{0x6D, 0x73, 0x67, 0x00};

    // Writes the values with a fresh CSerializerBin and copies its buffer out. Requests built this
    // way classify as ERK_MATCH, so the writer's buffer starts with the same header the protocol
    // checks.
    template <class Write>
    Bytes build(Write write)
    {
        CSerializerBin writer;
        write(writer);
        return Bytes(writer.getBuffer(), writer.getBuffer() + writer.getBufferSize());
    }
}

TEST(DiscoveryProtocol, RequestAndResponseHaveTheFixedWireForm)
{
    CSerializerFactoryBin factory;
    const Bytes request =
        cat({Header, {0x01, 0, 0, 0, 0x15}, text("DiscoverServerRequest"), {0x01, 0, 0, 0, 0x07}, text("Drozzle")});
    // 4 header bytes + (5 + 21) for DiscoverServerRequest + (5 + 7) for Drozzle = 42; the last
    // byte before each text, 0x15 and 0x07, equals that text's length.
    EXPECT_EQ(request.size(), 42u);
    EXPECT_EQ(CDiscoveryProtocol::makeRequest(&factory, "Drozzle"), request);

    // The port 46093 is 0xB40D, so it goes out high byte first after one 0x04 byte; 4 + (5 + 22) +
    // 3 + (5 + 4) = 43 bytes.
    const Bytes response = cat({Header,
                                {0x01, 0, 0, 0, 0x16},
                                text("DiscoverServerResponse"),
                                {0x04, 0xB4, 0x0D},
                                {0x01, 0, 0, 0, 0x04},
                                text("Host")});
    EXPECT_EQ(response.size(), 43u);
    EXPECT_EQ(CDiscoveryProtocol::makeResponse(&factory, 46093, "Host"), response);

    // Without a factory nothing can be written, so both builders return an empty vector.
    EXPECT_TRUE(CDiscoveryProtocol::makeRequest(nullptr, "Drozzle").empty());
    EXPECT_TRUE(CDiscoveryProtocol::makeResponse(nullptr, 1, "x").empty());
}

TEST(DiscoveryProtocol, ClassifiesRequests)
{
    CSerializerFactoryBin factory;
    const Bytes valid = CDiscoveryProtocol::makeRequest(&factory, "Drozzle");
    // Dropping 3 bytes cuts into the text Drozzle, leaving the record short of its stated length.
    Bytes cut = valid;
    cut.resize(cut.size() - 3);
    Bytes oversized = valid;
    // Zero padding up to one byte past MaxDatagramSize; the size alone must make the request
    // malformed.
    oversized.resize(CDiscoveryProtocol::MaxDatagramSize + 1, 0);
    Bytes badHeader = valid;
    badHeader[3] = 1;

    struct Case
    {
        const char* what;
        Bytes bytes;
        CDiscoveryProtocol::ERequestKind expected;
    };
    const std::vector<Case> cases{
        {"our game", valid, CDiscoveryProtocol::ERK_MATCH},
        {"trailing values are ignored", build([](CSerializerBin& w) {
             w.writeString("DiscoverServerRequest");
             w.writeString("Drozzle");
             w.writeU8(7);
         }),
         CDiscoveryProtocol::ERK_MATCH},
        {"game id compared exactly", CDiscoveryProtocol::makeRequest(&factory, "drozzle"),
         CDiscoveryProtocol::ERK_OTHER_GAME},
        {"another game", CDiscoveryProtocol::makeRequest(&factory, "Drozzle2"), CDiscoveryProtocol::ERK_OTHER_GAME},
        {"game id missing", build([](CSerializerBin& w) { w.writeString("DiscoverServerRequest"); }),
         CDiscoveryProtocol::ERK_MALFORMED},
        {"game id not a string", build([](CSerializerBin& w) {
             w.writeString("DiscoverServerRequest");
             w.writeU16(7);
         }),
         CDiscoveryProtocol::ERK_MALFORMED},
        {"a response is no request", CDiscoveryProtocol::makeResponse(&factory, 46093, "Drozzle"),
         CDiscoveryProtocol::ERK_MALFORMED},
        {"cut short", cut, CDiscoveryProtocol::ERK_MALFORMED},
        {"bad header", badHeader, CDiscoveryProtocol::ERK_MALFORMED},
        {"header only", Header, CDiscoveryProtocol::ERK_MALFORMED},
        {"not a record", text("DiscoverServerRequest Drozzle"), CDiscoveryProtocol::ERK_MALFORMED},
        {"longer than a datagram may be", oversized, CDiscoveryProtocol::ERK_MALFORMED},
        {"empty", {}, CDiscoveryProtocol::ERK_MALFORMED},
    };
    // Every case is classified against the game id Drozzle; the streamed text names the failing
    // case.
    for (const Case& c : cases)
        EXPECT_EQ(CDiscoveryProtocol::classifyRequest(&factory, c.bytes.data(), c.bytes.size(), "Drozzle"), c.expected)
            << c.what;
    EXPECT_EQ(CDiscoveryProtocol::classifyRequest(nullptr, valid.data(), valid.size(), "Drozzle"),
              CDiscoveryProtocol::ERK_MALFORMED);
}

TEST(DiscoveryProtocol, ParsesOnlyCompleteResponses)
{
    CSerializerFactoryBin factory;
    Bytes portTypeWithHighBit = CDiscoveryProtocol::makeResponse(&factory, 46093, "Host");
    // Index 31 follows the 4-byte header, the 5-byte prefix and the 22 characters of
    // DiscoverServerResponse, so it is the byte before the port; 0x84 differs from 0x04 only in
    // bit 7.
    portTypeWithHighBit[4 + 5 + 22] = 0x84; // looks like a u16 to a 7-bit check, but is not one

    struct Case
    {
        const char* what;
        Bytes bytes;
        bool ok;
        irr::u16 port;
        std::string name;
    };
    const std::vector<Case> cases{
        {"complete", CDiscoveryProtocol::makeResponse(&factory, 46093, "Host"), true, 46093, "Host"},
        {"empty name", CDiscoveryProtocol::makeResponse(&factory, 1, ""), true, 1, ""},
        {"no name", build([](CSerializerBin& w) {
             w.writeString("DiscoverServerResponse");
             w.writeU16(46093);
         }),
         false, 0, ""},
        {"name not a string", build([](CSerializerBin& w) {
             w.writeString("DiscoverServerResponse");
             w.writeU16(46093);
             w.writeU8(1);
         }),
         false, 0, ""},
        {"port as u32", build([](CSerializerBin& w) {
             // The same number written with a wider type must not pass as a u16 port.
             w.writeString("DiscoverServerResponse");
             w.writeU32(46093);
             w.writeString("Host");
         }),
         false, 0, ""},
        {"port type byte with bit 7", portTypeWithHighBit, false, 0, ""},
        {"a request is no response", CDiscoveryProtocol::makeRequest(&factory, "Drozzle"), false, 0, ""},
        {"header only", Header, false, 0, ""},
        {"junk", text("hello"), false, 0, ""},
    };
    for (const Case& c : cases)
    {
        irr::u16 port = 0;
        // Preset so that a refused parse is seen to leave the name untouched.
        std::string name = "unchanged";
        EXPECT_EQ(CDiscoveryProtocol::parseResponse(&factory, c.bytes.data(), c.bytes.size(), port, name), c.ok)
            << c.what;
        if (c.ok)
        {
            EXPECT_EQ(port, c.port) << c.what;
            EXPECT_EQ(name, c.name) << c.what;
        }
        else
        {
            EXPECT_EQ(name, "unchanged") << c.what;
        }
    }
}

TEST(DiscoveryProtocol, AddressTextAndListedName)
{
    const irr::u8 bytes[4] = {192, 168, 1, 20};
    irr::u32 host = 0;
    // Copying the bytes keeps them in memory order, so formatAddress must read them in that order
    // for 192.168.1.20.
    std::memcpy(&host, bytes, 4); // ENet keeps the address in network byte order
    EXPECT_EQ(CDiscoveryProtocol::formatAddress(host), "192.168.1.20");
    EXPECT_EQ(CDiscoveryProtocol::formatAddress(0), "0.0.0.0");
    EXPECT_EQ(CDiscoveryProtocol::formatAddress(0xFFFFFFFFu), "255.255.255.255");

    EXPECT_EQ(CDiscoveryProtocol::displayName("", "10.0.0.2"), "10.0.0.2");
    EXPECT_EQ(CDiscoveryProtocol::displayName("0.0.0.0", "10.0.0.2"), "10.0.0.2");
    EXPECT_EQ(CDiscoveryProtocol::displayName("Host", "10.0.0.2"), "Host");
    EXPECT_EQ(CDiscoveryProtocol::displayName("0.0.0.0 ", "10.0.0.2"), "0.0.0.0 ");
}

// Every cut-short datagram is refused, and random damage to a valid one never reads out of
// bounds (the sanitizer build checks) nor yields a response with a wrong name length.
TEST(DiscoveryProtocol, DamagedDatagramsAreRefusedSafely)
{
    CSerializerFactoryBin factory;
    const Bytes request = CDiscoveryProtocol::makeRequest(&factory, "Drozzle");
    const Bytes response = CDiscoveryProtocol::makeResponse(&factory, 46093, "Host");
    // Every length from 0 to one short of the full request, so every truncation point is tried.
    for (std::size_t n = 0; n < request.size(); ++n)
        EXPECT_EQ(CDiscoveryProtocol::classifyRequest(&factory, request.data(), n, "Drozzle"),
                  CDiscoveryProtocol::ERK_MALFORMED)
            << n;
    for (std::size_t n = 0; n < response.size(); ++n)
    {
        irr::u16 port = 0;
        std::string name;
        EXPECT_FALSE(CDiscoveryProtocol::parseResponse(&factory, response.data(), n, port, name)) << n;
    }

    // A fixed seed gives the same damage sequence on every run; next returns 15 bits of the state.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 20000; ++round)
    {
        // Odd rounds damage the request, even rounds the response.
        Bytes damaged = (round & 1) ? request : response;
        // One to four bytes are overwritten, then 0 to 2 bytes are dropped from the end.
        const int flips = 1 + static_cast<int>(next() % 4);
        for (int f = 0; f < flips; ++f)
            damaged[next() % damaged.size()] = static_cast<irr::u8>(next());
        damaged.resize(damaged.size() - next() % 3);
        // The result is ignored; the call only has to finish without reading past the buffer.
        CDiscoveryProtocol::classifyRequest(&factory, damaged.data(), damaged.size(), "Drozzle");
        irr::u16 port = 0;
        std::string name;
        if (CDiscoveryProtocol::parseResponse(&factory, damaged.data(), damaged.size(), port, name))
        {
            // A name that was accepted can only have come from bytes inside the datagram.
            EXPECT_LE(name.size(), damaged.size());
        }
    }
}

// A host name too long for one datagram is cut by the sender so that the answer fits, never
// inside a UTF-8 sequence; the client then reads the cut name.
TEST(DiscoveryProtocol, LongNamesAreCutToFitOneDatagram)
{
    CSerializerFactoryBin factory;
    struct Case
    {
        std::string name;
        std::size_t kept;
    };
    const std::string ascii(1000, 'L');
    // 985 bytes of name fit beside the 39 bytes of the rest; a two-byte character that would
    // straddle the end is left out whole.
    const std::string umlauts = std::string(984, 'x') + "\xc3\xa4\xc3\xa4";
    // 983 + 3 bytes for the euro sign = 986, one past 985, so the whole three-byte character and
    // the yy after it are dropped.
    const std::string euro = std::string(983, 'x') + "\xe2\x82\xac" + "yy";
    // The umlaut case keeps 984 bytes, because the 985th byte starts a two-byte character that has
    // no room to finish.
    const Case cases[] = {{"Host", 4}, {std::string(985, 'L'), 985}, {ascii, 985}, {umlauts, 984}, {euro, 983}};
    for (const Case& c : cases)
    {
        const Bytes response = CDiscoveryProtocol::makeResponse(&factory, 46093, c.name);
        EXPECT_LE(response.size(), CDiscoveryProtocol::MaxDatagramSize) << c.name.size();
        irr::u16 port = 0;
        std::string name;
        ASSERT_TRUE(CDiscoveryProtocol::parseResponse(&factory, response.data(), response.size(), port, name))
            << c.name.size();
        EXPECT_EQ(port, 46093);
        EXPECT_EQ(name, c.name.substr(0, c.kept));
    }
    // A three-byte character cannot fit in 2 bytes, so nothing is kept.
    EXPECT_EQ(CDiscoveryProtocol::fitName("\xe2\x82\xac", 2), "");
    // Five bytes fit exactly, so the full text including the euro sign stays.
    EXPECT_EQ(CDiscoveryProtocol::fitName("ab\xe2\x82\xac", 5), "ab\xe2\x82\xac");
}
