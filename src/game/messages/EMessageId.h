#pragma once
#include <irrTypes.h>

namespace vostrel
{
    namespace messages
    {
        // The ids of the game messages; each has its row (name and maker) in CMsgFactory.cpp.
        enum EMessageId : irr::s16
        {
            RegisterPlayer = 0,
            PlayerRegistered = 1,
            PlayerReady = 2,
            ActivePlayer = 3,
            CoinDrop = 4,
            CoinDropped = 5,
            GameFinished = 6,
            StartGame = 7,
            HoverColumn = 8,
            ColumnHovered = 9,
            ClickColumn = 10,
            ColumnClicked = 11,
            WinStreak = 12,
            Delay = 13
        };

        // Number of message ids (0 to EMessageIdCount - 1).
        const irr::s16 EMessageIdCount = 14;
    }
}
