/*
 * Shared helpers for the message tests: hex conversion from the test support library, a checked
 * downcast, a field-by-field comparison and a table of hand-written binary golden records.
 * sameMessage compares ids first, then switches on the id, casts both messages to the class of
 * that id and compares their getters. A message of the wrong class for its id therefore fails at
 * the cast instead of passing. goldenCases builds fresh message objects on every call, so a test
 * may change them, as the clone test does by marking them invalid, without affecting other tests.
 */
#pragma once
// Helpers shared by the message tests: hex parsing and a field-by-field comparison of messages.
#include <cctype>
#include <memory>
#include <string>
#include <vector>
#include "support/Hex.h"
#include <gtest/gtest.h>
#include "messages/IMessage.h"
#include "game/messages/EMessageId.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CStartGame.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CWinStreak.h"
#include "game/messages/CDelay.h"

namespace msgtest
{
    using testsupport::hex;
    using testsupport::toHex;

    // The reference form of dynamic_cast throws std::bad_cast on a class mismatch instead of
    // returning null, so a wrong class stops the test with an error.
    template <class T>
    const T& as(const vostrel::messages::IMessage& m)
    {
        return dynamic_cast<const T&>(m);
    }

    // Same class, same id and the same field values (read through the getters).
    inline ::testing::AssertionResult sameMessage(const vostrel::messages::IMessage& a,
                                                  const vostrel::messages::IMessage& b)
    {
        using namespace vostrel::messages;
        // Differing ids end the comparison at once, so the switch below may cast b by a's id.
        if (a.getMessageId() != b.getMessageId())
            return ::testing::AssertionFailure() << "ids " << a.getMessageId() << " and " << b.getMessageId();
        bool same = true;
        switch (a.getMessageId())
        {
        case RegisterPlayer:
            same = as<CRegisterPlayer>(a).getUuid() == as<CRegisterPlayer>(b).getUuid() &&
                   as<CRegisterPlayer>(a).getName() == as<CRegisterPlayer>(b).getName();
            break;
        case PlayerRegistered:
            same = as<CPlayerRegistered>(a).getUuid() == as<CPlayerRegistered>(b).getUuid() &&
                   as<CPlayerRegistered>(a).getName() == as<CPlayerRegistered>(b).getName() &&
                   as<CPlayerRegistered>(a).getPlayerId() == as<CPlayerRegistered>(b).getPlayerId();
            break;
        case PlayerReady: same = as<CPlayerReady>(a).getPlayerId() == as<CPlayerReady>(b).getPlayerId(); break;
        case ActivePlayer: same = as<CActivePlayer>(a).getPlayerId() == as<CActivePlayer>(b).getPlayerId(); break;
        case CoinDrop:
            same = as<CCoinDrop>(a).getPlayerId() == as<CCoinDrop>(b).getPlayerId() &&
                   as<CCoinDrop>(a).getColumn() == as<CCoinDrop>(b).getColumn();
            break;
        case CoinDropped:
            same = as<CCoinDropped>(a).getPlayerId() == as<CCoinDropped>(b).getPlayerId() &&
                   as<CCoinDropped>(a).getColumn() == as<CCoinDropped>(b).getColumn();
            break;
        case GameFinished: same = as<CGameFinished>(a).getResult() == as<CGameFinished>(b).getResult(); break;
        // StartGame has no fields; the casts alone check that both objects really are StartGame
        // messages.
        case StartGame:
            (void)as<CStartGame>(a);
            (void)as<CStartGame>(b);
            break;
        case HoverColumn:
            same = as<CHoverColumn>(a).getPlayerId() == as<CHoverColumn>(b).getPlayerId() &&
                   as<CHoverColumn>(a).getColumn() == as<CHoverColumn>(b).getColumn();
            break;
        case ColumnHovered:
            same = as<CColumnHovered>(a).getPlayerId() == as<CColumnHovered>(b).getPlayerId() &&
                   as<CColumnHovered>(a).getColumn() == as<CColumnHovered>(b).getColumn();
            break;
        case ClickColumn:
            same = as<CClickColumn>(a).getPlayerId() == as<CClickColumn>(b).getPlayerId() &&
                   as<CClickColumn>(a).getColumn() == as<CClickColumn>(b).getColumn();
            break;
        case ColumnClicked:
            same = as<CColumnClicked>(a).getPlayerId() == as<CColumnClicked>(b).getPlayerId() &&
                   as<CColumnClicked>(a).getColumn() == as<CColumnClicked>(b).getColumn();
            break;
        case WinStreak:
        {
            // Integer vectors: compare the components exactly.
            const CWinStreak& x = as<CWinStreak>(a);
            const CWinStreak& y = as<CWinStreak>(b);
            auto eq = [](const irr::core::vector2di& p, const irr::core::vector2di& q) {
                return p.X == q.X && p.Y == q.Y;
            };
            same = eq(x.getCoin1(), y.getCoin1()) && eq(x.getCoin2(), y.getCoin2()) && eq(x.getCoin3(), y.getCoin3()) &&
                   eq(x.getCoin4(), y.getCoin4());
            break;
        }
        case Delay: same = as<CDelay>(a).getDelay() == as<CDelay>(b).getDelay(); break;
        // An id outside the fourteen handled above counts as a failure, not a match, so each new
        // message class needs its own case here before its tests can pass.
        default: return ::testing::AssertionFailure() << "unexpected id " << a.getMessageId();
        }
        // same stays true only if every compared getter pair was equal.
        if (!same)
            return ::testing::AssertionFailure() << "fields differ for id " << a.getMessageId();
        return ::testing::AssertionSuccess();
    }

    // One message of each class with its record in the binary form (after the header), written
    // by hand from the layout: u16 id, then per field a type byte and its big-endian payload.
    struct GoldenCase
    {
        const char* label;
        // Shared ownership lets the returned vector be copied while tests still work on the single
        // message object of each case.
        std::shared_ptr<vostrel::messages::IMessage> message;
        // The body after the header. Spaces only group the digits: runs such as 00000003 are read
        // as four bytes, as the WinStreak records show.
        const char* bodyHex;
    };

    // Several cases cover edge payloads. For example, CoinDrop(1, -1) becomes id 04 00 04, then 03
    // 01 for the u8 player, then 07 FF for column -1 in two's complement. The Negative and Max
    // cases likewise cover sign bits and top-of-range values.
    inline std::vector<GoldenCase> goldenCases()
    {
        using namespace vostrel::messages;
        using irr::core::vector2di;
        // The lowest int is written as -2147483647 - 1 so the expression stays of type int; its
        // payload is 80000000.
        return {
            {"RegisterPlayer", std::make_shared<CRegisterPlayer>("u", "Al"),
             "04 00 00  01 00 00 00 01 75  01 00 00 00 02 41 6C"},
            {"PlayerRegistered", std::make_shared<CPlayerRegistered>("u", "Al", 2),
             "04 00 01  01 00 00 00 01 75  01 00 00 00 02 41 6C  03 02"},
            {"PlayerReady", std::make_shared<CPlayerReady>(1), "04 00 02  03 01"},
            {"ActivePlayer", std::make_shared<CActivePlayer>(2), "04 00 03  07 02"},
            {"CoinDrop", std::make_shared<CCoinDrop>(1, 3), "04 00 04  03 01  07 03"},
            {"CoinDropNegative", std::make_shared<CCoinDrop>(1, -1), "04 00 04  03 01  07 FF"},
            {"CoinDropped", std::make_shared<CCoinDropped>(2, 6), "04 00 05  07 02  03 06"},
            {"GameFinished", std::make_shared<CGameFinished>(0), "04 00 06  07 00"},
            {"StartGame", std::make_shared<CStartGame>(), "04 00 07"},
            {"HoverColumn", std::make_shared<CHoverColumn>(1, 255), "04 00 08  03 01  03 FF"},
            {"ColumnHovered", std::make_shared<CColumnHovered>(2, 4), "04 00 09  03 02  03 04"},
            {"ClickColumn", std::make_shared<CClickColumn>(1, 0), "04 00 0A  03 01  03 00"},
            {"ColumnClicked", std::make_shared<CColumnClicked>(1, 6), "04 00 0B  03 01  03 06"},
            {"WinStreak",
             std::make_shared<CWinStreak>(vector2di(3, 0), vector2di(2, 1), vector2di(1, 2), vector2di(0, 3)),
             "04 00 0C  10 00000003 00000000  10 00000002 00000001  10 00000001 00000002  10 00000000 00000003"},
            {"WinStreakNegative",
             std::make_shared<CWinStreak>(vector2di(-1, 0), vector2di(0, -2), vector2di(0x7FFFFFFF, 0),
                                          vector2di(0, -2147483647 - 1)),
             "04 00 0C  10 FFFFFFFF 00000000  10 00000000 FFFFFFFE  10 7FFFFFFF 00000000  10 00000000 80000000"},
            {"Delay", std::make_shared<CDelay>(1000), "04 00 0D  05 00 00 03 E8"},
            {"DelayMax", std::make_shared<CDelay>(0xFFFFFFFFu), "04 00 0D  05 FF FF FF FF"},
        };
    }
}
