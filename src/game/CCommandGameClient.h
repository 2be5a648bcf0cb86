#pragma once
#include <cstddef>
#include <string>
#include <irrTypes.h>
#include "game/SGameBoard.h"
#include "helpers/CRateLimitedReport.h"
#include "network/CCommandENetClient.h"

namespace vostrel
{
    namespace command
    {
        class ICommandStack;

        // The bottom of the joined machine's stack, in the referee's place: the local player's
        // requests go to the host, and the host's answers come up to the scene and the input.
        // The host's start is not sent up: a local start command is pushed instead, which makes
        // the local input register (its registration travels to the host). That local start
        // stays on this machine.
        //
        // What cannot happen in a game is not passed up (counted, and logged at most once a
        // second): player ids other than 1 and 2, a second start, a registration answer for
        // this machine's player once it has its id, a second one for the other player (or one
        // with this machine's id), game news before the start or after the end, and requests
        // that only a client sends; and drops out of turn (the players alternate, player 1
        // first) or into a full column, and a turn handed to another player than the one whose
        // turn it is. When the connection ends before the game is over (a connect that never
        // completed too), the scenes above show that the other side has left.
        class CCommandGameClient : public network::CCommandENetClient
        {
        public:
            CCommandGameClient(const std::string& serverAddress, irr::u16 newPort, ICommandStack* newStack);
            ~CCommandGameClient() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void step() override;

            // The id the host gave this machine's player (0 while it has none).
            irr::u8 getOwnId() const { return ownId; }
            // Messages from the host that were not passed up, since the command was made.
            std::size_t getIgnoredCount() const { return ignored.getTotal(); }

        protected:
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

        private:
            // Whether a message of the host may go up; the state follows what passes. Each id has
            // one rule in a table; an id without a rule is a request that only a client sends.
            bool accepts(const messages::IMessage* message, const char*& reason);
            // The rules: null when the message passes, else why it does not.
            const char* acceptStart(const messages::IMessage* message);
            const char* acceptPlayerRegistered(const messages::IMessage* message);
            const char* acceptActivePlayer(const messages::IMessage* message);
            const char* acceptCoinDropped(const messages::IMessage* message);
            const char* acceptGameFinished(const messages::IMessage* message);
            const char* acceptColumnHovered(const messages::IMessage* message);
            const char* acceptColumnClicked(const messages::IMessage* message);
            const char* acceptWinStreak(const messages::IMessage* message);
            // What every game message needs: a started game that has not ended.
            const char* checkDuringGame() const;

            ICommandStack* stack;
            std::string ownUuid;
            irr::u8 ownId;
            irr::u8 otherId;
            bool started;
            bool ended;
            // The player whose drop comes next, and the coins in each column, as the drops passed.
            irr::u8 nextPlayer;
            irr::u8 heights[BoardColumns];
            bool wasConnected;
            bool leftNoticed;

            CRateLimitedReport ignored;
            std::string lastReason;
            irr::s16 lastIgnoredId;
        };
    }
}
