#pragma once
#include <string>
#include <irrTypes.h>
#include "command/ICommand.h"

namespace vostrel
{
    namespace command
    {
        // What the two player inputs share: a player's input hears the start travelling down and
        // the referee's answers travelling up, and sends its requests down to the referee.
        // IUserInput (a person at this machine) and IAiInput (the computer) derive from it.
        class IPlayerInput : public ICommand
        {
        public:
            void onMessageFromAbove(messages::IMessage* message) override;
            void onMessageFromBelow(messages::IMessage* message) override;
            bool wantsEvents() override;

            virtual void onStartGame() = 0;
            virtual void onPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId) = 0;
            virtual void onActivePlayer(irr::s8 player) = 0;
            // A coin the referee placed; an input that does not follow the board ignores it.
            virtual void onCoinDropped(irr::s8 player, irr::u8 column);

            // Each sends its request down; the chain owns it from then on.
            void sendRegisterPlayer(const std::string& uuid, const std::string& name);
            void sendPlayerReady(irr::u8 player);
            // The column travels as a signed byte: 255 arrives as -1.
            void sendCoinDrop(irr::u8 player, irr::u8 column);
            // Column 255: the player points at no column.
            void sendHoverColumn(irr::u8 player, irr::u8 column);
            void sendClickColumn(irr::u8 player, irr::u8 column);
        };
    }
}
