#pragma once
#include <string>
#include <irrTypes.h>
#include <vector2d.h>
#include "command/ICommand.h"

namespace vostrel
{
    namespace command
    {
        // Role of the view that shows a game: it hears the referee's decisions travelling up.
        class IGameScene : public ICommand
        {
        public:
            void onMessageFromAbove(messages::IMessage* message) override;
            // Calls the handler of each decision travelling up; other messages pass unseen.
            void onMessageFromBelow(messages::IMessage* message) override;
            bool wantsEvents() override;

            virtual void onActivePlayer(irr::s8 player) = 0;
            virtual void onCoinDropped(irr::s8 player, irr::u8 column) = 0;
            virtual void onGameFinished(irr::s8 result) = 0;
            virtual void onColumnHovered(irr::u8 player, irr::u8 column) = 0;
            virtual void onColumnClicked(irr::u8 player, irr::u8 column) = 0;
            virtual void onPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId) = 0;
            virtual void onWinStreak(const irr::core::vector2di& coin1, const irr::core::vector2di& coin2,
                                     const irr::core::vector2di& coin3, const irr::core::vector2di& coin4) = 0;
        };
    }
}
