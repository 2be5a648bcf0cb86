// The rows of the discovery list: its cap, how a full list makes room for a new address, and the
// name each row shows.
#include <gtest/gtest.h>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>
#include "game/CCommandDiscoverClient.h"
#include "game/messages/CPlayerName.h"
#include "helpers/StringHelpers.h"
#include "network/CDiscoveredServers.h"
#include "network/CDiscoveryProtocol.h"

using vostrel::command::CCommandDiscoverClient;
using vostrel::network::CDiscoveredServers;
using vostrel::network::CDiscoveryProtocol;

namespace
{
    constexpr irr::u16 ListDiscoveryPort = 46094;
    constexpr irr::u16 ListOtherPort = 50000;

    // The text's characters, an ASCII letter or digit as it is and any other as U+XXXX, so that a
    // failure shows what a row would hold.
    std::string codePoints(const std::string& utf8)
    {
        std::string shown;
        for (wchar_t c : vostrel::toWideString(utf8))
        {
            char code[16];
            if ((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'.')
                shown += static_cast<char>(c);
            else
            {
                std::snprintf(code, sizeof(code), " U+%04X ", static_cast<unsigned>(c));
                shown += code;
            }
        }
        return shown;
    }

    // 10.0.x.y in network byte order, one per number.
    irr::u32 addressNo(unsigned n) { return 10u | (((n >> 8) & 0xFFu) << 16) | ((n & 0xFFu) << 24); }

    // Fills `rows` rows for the address: the first four from the discovery port, the next four
    // from another, with game ports from `firstGamePort` on.
    void fillRows(CDiscoveredServers& list, irr::u32 address, std::size_t rows, irr::u16 firstGamePort = 1000)
    {
        for (std::size_t i = 0; i < rows; ++i)
        {
            const irr::u16 source = i < CDiscoveredServers::MaxServersPerEndpoint ? ListDiscoveryPort : ListOtherPort;
            ASSERT_EQ(list.admit(address, source, static_cast<irr::u16>(firstGamePort + i)), CDiscoveredServers::EA_NEW)
                << "row " << i << " of " << CDiscoveryProtocol::formatAddress(address);
        }
    }
}
// The list ends at MaxServers rows: an answer that only the cap stops (its address and socket
// have room) is refused at 64 rows, and the rows stay as they were.
TEST(DiscoveredServers, TheListEndsAtItsCap)
{
    ASSERT_EQ(CDiscoveredServers::MaxServers, 64u);
    CDiscoveredServers list(ListDiscoveryPort);
    // Sixteen addresses with four rows each from the discovery port: each has room for four more.
    for (unsigned a = 1; a <= 16; ++a)
        fillRows(list, addressNo(a), 4);
    ASSERT_EQ(list.size(), 64u);

    for (unsigned a = 1; a <= 16; ++a)
    {
        SCOPED_TRACE(CDiscoveryProtocol::formatAddress(addressNo(a)));
        EXPECT_EQ(list.admit(addressNo(a), ListOtherPort, 2000), CDiscoveredServers::EA_LIST_FULL);
        EXPECT_FALSE(list.lists(addressNo(a), 2000));
        EXPECT_EQ(list.countOf(addressNo(a)), 4u);
    }
    EXPECT_EQ(list.size(), 64u);
    // A listed server stays known.
    EXPECT_EQ(list.admit(addressNo(1), ListDiscoveryPort, 1000), CDiscoveredServers::EA_KNOWN);

    // One row fewer: the 64th is taken.
    CDiscoveredServers room(ListDiscoveryPort);
    for (unsigned a = 1; a <= 15; ++a)
        fillRows(room, addressNo(a), 4);
    fillRows(room, addressNo(16), 3);
    EXPECT_EQ(room.admit(addressNo(1), ListOtherPort, 2000), CDiscoveredServers::EA_NEW);
    EXPECT_EQ(room.size(), 64u);
}

// The per-socket and per-address limits hold as before, below the cap.
TEST(DiscoveredServers, EverySocketAndAddressKeepsToItsShare)
{
    CDiscoveredServers list(ListDiscoveryPort);
    const irr::u32 host = addressNo(1);
    fillRows(list, host, 4);
    EXPECT_EQ(list.admit(host, ListDiscoveryPort, 1100), CDiscoveredServers::EA_ENDPOINT_FULL);
    for (irr::u16 i = 0; i < 4; ++i)
        EXPECT_EQ(list.admit(host, static_cast<irr::u16>(ListOtherPort + i), static_cast<irr::u16>(1200 + i)),
                  CDiscoveredServers::EA_NEW);
    // Four from other ports: they may take no more, nor may the discovery port beyond its four.
    EXPECT_EQ(list.admit(host, 40000, 1300), CDiscoveredServers::EA_ADDRESS_FULL);
    EXPECT_EQ(list.countOf(host), CDiscoveredServers::MaxServersPerAddress);
}

// A full list gives the first answer of a new address the place of the oldest row of the
// address that holds the most rows; of several with the most, the one whose oldest row is the
// oldest. An address already listed never pushes out another's row.
TEST(DiscoveredServers, ANewAddressTakesTheOldestRowOfTheAddressWithTheMost)
{
    struct SCase
    {
        const char* name;
        std::vector<std::size_t> rows; // rows of the addresses 1, 2, ... in the order filled
        unsigned givesUp; // the address whose oldest row goes
    };
    const SCase cases[] = {
        {"eight addresses of eight: the first", {8, 8, 8, 8, 8, 8, 8, 8}, 1},
        {"one address holds the most", {4, 4, 4, 4, 4, 4, 4, 4, 4, 8, 4, 4, 4, 4, 4}, 10},
        {"two hold the most: the one filled first", {2, 8, 6, 8, 8, 8, 8, 8, 8}, 2},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        CDiscoveredServers list(ListDiscoveryPort);
        std::size_t total = 0;
        for (std::size_t i = 0; i < test.rows.size(); ++i)
        {
            fillRows(list, addressNo(static_cast<unsigned>(i + 1)), test.rows[i]);
            total += test.rows[i];
        }
        ASSERT_EQ(total, 64u);
        ASSERT_EQ(list.size(), 64u);

        const irr::u32 loser = addressNo(test.givesUp);
        const std::size_t before = list.countOf(loser);
        // An address that is listed gets no row of another's.
        EXPECT_EQ(list.admit(addressNo(1), ListOtherPort + 7, 3000), CDiscoveredServers::EA_LIST_FULL);

        const irr::u32 newcomer = addressNo(200);
        CDiscoveredServers::SGivenUp givenUp;
        EXPECT_EQ(list.admit(newcomer, ListDiscoveryPort, 46093, &givenUp), CDiscoveredServers::EA_REPLACING);
        EXPECT_EQ(CDiscoveryProtocol::formatAddress(givenUp.address), CDiscoveryProtocol::formatAddress(loser));
        // Its oldest row: the first one filled.
        EXPECT_EQ(givenUp.gamePort, 1000);
        EXPECT_FALSE(list.lists(loser, 1000));
        EXPECT_TRUE(list.lists(loser, 1001));
        EXPECT_EQ(list.countOf(loser), before - 1);
        EXPECT_TRUE(list.lists(newcomer, 46093));
        EXPECT_EQ(list.size(), 64u);
        // Listed now: its second game port finds the list full like any listed address.
        EXPECT_EQ(list.admit(newcomer, ListDiscoveryPort, 46095), CDiscoveredServers::EA_LIST_FULL);
        EXPECT_EQ(list.admit(newcomer, ListDiscoveryPort, 46093), CDiscoveredServers::EA_KNOWN);

        // The next new address: the loser's next row goes when it still holds the most.
        const irr::u32 second = addressNo(201);
        EXPECT_EQ(list.admit(second, ListDiscoveryPort, 46093, &givenUp), CDiscoveredServers::EA_REPLACING);
        EXPECT_EQ(list.size(), 64u);
    }
}

// While fewer than 64 addresses answer, each keeps a row: eight addresses fill the list, then 56
// more come one by one, each listed at once, none of the earlier ones ever without a row. The
// 65th address finds 64 addresses of one row each: it takes none of them.
TEST(DiscoveredServers, EveryAnsweringAddressKeepsARow)
{
    CDiscoveredServers list(ListDiscoveryPort);
    std::vector<irr::u32> answered;
    for (unsigned a = 1; a <= 8; ++a)
    {
        fillRows(list, addressNo(a), 8);
        answered.push_back(addressNo(a));
    }
    for (unsigned a = 9; a <= 64; ++a)
    {
        SCOPED_TRACE(a);
        const irr::u32 address = addressNo(a);
        ASSERT_EQ(list.admit(address, ListDiscoveryPort, 46093), CDiscoveredServers::EA_REPLACING);
        answered.push_back(address);
        // The earlier addresses answer again with everything they have: nothing changes.
        for (unsigned b = 1; b <= 8; ++b)
            for (irr::u16 port = 1000; port < 1008; ++port)
                list.admit(addressNo(b), port < 1004 ? ListDiscoveryPort : ListOtherPort, port);
        for (irr::u32 listed : answered)
            ASSERT_GE(list.countOf(listed), 1u) << CDiscoveryProtocol::formatAddress(listed);
        ASSERT_EQ(list.size(), 64u);
    }
    for (irr::u32 listed : answered)
        EXPECT_EQ(list.countOf(listed), 1u) << CDiscoveryProtocol::formatAddress(listed);

    EXPECT_EQ(list.admit(addressNo(65), ListDiscoveryPort, 46093), CDiscoveredServers::EA_LIST_FULL);
    for (irr::u32 listed : answered)
        EXPECT_EQ(list.countOf(listed), 1u) << CDiscoveryProtocol::formatAddress(listed);
}

// A name that shows nothing is listed under the host's address; a name with something to see
// stays as it was sent, its zero-width characters too.
TEST(DiscoveryDisplayName, ANameThatShowsNothingIsTheAddress)
{
    const std::string address = "10.0.0.2";
    struct SCase
    {
        const char* what;
        std::string name;
        std::string shown;
    };
    const SCase cases[] = {
        {"empty", "", address},
        {"spaces only", "   ", address},
        {"tab and line break", "\t\n ", address},
        {"U+200B ZERO WIDTH SPACE", "\u200B", address},
        {"U+2060 WORD JOINER", "\u2060", address},
        {"U+FEFF ZERO WIDTH NO-BREAK SPACE", "\uFEFF", address},
        {"U+00A0 and U+3000 (white space)", "\u00A0\u3000", address},
        {"mixed, with U+00AD, U+200D and U+E0041 (format)", " \u200B\u00AD \u2060\uFEFF\u200D\U000E0041 ", address},
        {"bidirectional controls", "\u202E\u2066\u2069", address},
        {"0.0.0.0", "0.0.0.0", address},
        {"a real name", "Host", "Host"},
        {"a real name with a zero-width space inside", "Ho\u200Bst", "Ho\u200Bst"},
        {"a letter between zero-width characters", "\u200Bx\uFEFF", "\u200Bx\uFEFF"},
        {"a control character (shown replaced)", "\x01", "\x01"},
        {"a stray byte (shown as U+FFFD)", "\xFF", "\xFF"},
        {"a combining mark", "\u0301", "\u0301"},
        // Default ignorable code points and blank symbols, which the game's fonts draw as nothing.
        {"three U+3164 HANGUL FILLER", "\u3164\u3164\u3164", address},
        {"three U+2800 BRAILLE PATTERN BLANK", "\u2800\u2800\u2800", address},
        {"U+034F COMBINING GRAPHEME JOINER", "\u034F", address},
        {"U+FE0F VARIATION SELECTOR-16", "\uFE0F", address},
        {"U+17B4, U+180B, U+FFF0 (reserved) and U+E0100", "\u17B4\u180B\uFFF0\U000E0100", address},
        {"the last of the tags' block, U+E0FFF", "\U000E0FFF", address},
        {"a heart with U+FE0F", "\u2764\uFE0F", "\u2764\uFE0F"},
        {"U+2801 BRAILLE PATTERN DOTS-1", "\u2801", "\u2801"},
        // Letters the fonts lack: drawn as the replacement glyph.
        {"U+115F HANGUL CHOSEONG FILLER", "\u115F", "\u115F"},
        {"U+1160 and U+FFA0 (Hangul fillers)", "\u1160\uFFA0", "\u1160\uFFA0"},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(codePoints(CDiscoveryProtocol::displayName(test.name, address)), codePoints(test.shown)) << test.what;
}

// A row shows the name as it is cut to a player name's length: when the cut leaves nothing to
// see, the row shows the host's address, though the characters after the cut had something.
TEST(DiscoveryDisplayName, ARowWhoseCutNameShowsNothingIsTheAddress)
{
    const std::string address = "10.0.0.2";
    const std::size_t length = vostrel::messages::MaxPlayerNameLength;
    auto repeated = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    struct SCase
    {
        const char* what;
        std::string name;
        std::string shown;
    };
    const SCase cases[] = {
        {"a full name's length of U+200B, then X", repeated("\u200B", length) + "X", address},
        {"a full name's length of U+3164, then X", repeated("\u3164", length) + "X", address},
        {"one U+200B less, then X", repeated("\u200B", length - 1) + "X", repeated("\u200B", length - 1) + "X"},
        {"an accented e that the cut drops with its mark", repeated("\u200B", length - 1) + "e\u0301", address},
        {"a long name", repeated("x", length + 8), repeated("x", length)},
        {"bidirectional controls, taken out before the cut, then X", repeated("\u202E", length + 8) + "X", "X"},
        {"only zero-width spaces, longer than a name", repeated("\u200B", length + 1), address},
    };
    for (const SCase& test : cases)
    {
        // As the discovery thread lists the answer, then as the menu makes its row.
        const std::string listed = CDiscoveryProtocol::displayName(test.name, address);
        EXPECT_EQ(codePoints(CCommandDiscoverClient::rowName(listed, address)), codePoints(test.shown)) << test.what;
    }
}
