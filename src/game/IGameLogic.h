#pragma once
#include <string>
#include <irrTypes.h>
#include <vector2d.h>
#include "command/ICommand.h"

namespace vostrel
{
    namespace command
    {
        // Role of the referee: the bottom of a game's commands. Requests of the players travel
        // down to it; its decisions travel up to everybody else.
        class IGameLogic : public ICommand
        {
        public:
            // Calls the handler of each request travelling down; other messages pass unseen.
            void onMessageFromAbove(messages::IMessage* message) override;
            void onMessageFromBelow(messages::IMessage* message) override;
            bool wantsEvents() override;

            virtual void onRegisterPlayer(const std::string& uuid, const std::string& name) = 0;
            virtual void onPlayerReady(irr::u8 player) = 0;
            virtual void onCoinDrop(irr::u8 player, irr::s8 column) = 0;
            virtual void onStartGame() = 0;
            virtual void onHoverColumn(irr::u8 player, irr::u8 column) = 0;
            virtual void onClickColumn(irr::u8 player, irr::u8 column) = 0;

            // Each sends its message up; the chain owns it from then on.
            void sendActivePlayer(irr::s8 player);
            void sendCoinDropped(irr::s8 player, irr::u8 column);
            void sendGameFinished(irr::s8 result);
            void sendPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId);
            void sendColumnHovered(irr::u8 player, irr::u8 column);
            void sendColumnClicked(irr::u8 player, irr::u8 column);
            void sendWinStreak(const irr::core::vector2di& coin1, const irr::core::vector2di& coin2,
                               const irr::core::vector2di& coin3, const irr::core::vector2di& coin4);
        };
    }
}
