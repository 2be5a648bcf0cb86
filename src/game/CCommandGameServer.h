#pragma once
#include <chrono>
#include <cstddef>
#include <string>
#include <irrTypes.h>
#include "network/CCommandENetServer.h"

namespace vostrel
{
    namespace command
    {
        // The host's link to its one opponent: sits above the referee, the scene, the host's
        // input and the recorder. The host's start goes to the opponent first; every answer of
        // the referee travelling up goes to the opponent; the opponent's requests go down.
        //
        // The host serves one opponent, the first client that connected (peer tag 1); other
        // clients are heard by nobody. From the opponent only what its player may ask for
        // passes down: one registration, taken after the host's own player has registered (so
        // the opponent never gets id 1), and afterwards only hover, click, ready and drop
        // requests carrying the id the referee gave it. A start from the network and every
        // message of the upward direction are dropped.
        class CCommandGameServer : public network::CCommandENetServer
        {
        public:
            // The peer tag of the opponent: the first connection.
            static constexpr irr::u32 OpponentTag = 1;

            explicit CCommandGameServer(irr::u16 port);
            ~CCommandGameServer() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void onMessageFromBelow(messages::IMessage* message) override;
            // The base's step, then the report of refused messages still pending.
            void step() override;

            // The id the referee gave the opponent (0 while it has none).
            irr::u8 getOpponentId() const { return opponentId; }
            // Messages from the network that were not passed on, since the command was made.
            std::size_t getRefusedCount() const { return refused; }

        protected:
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

        private:
            // Whether a message of the opponent may go down the host's stack.
            bool accepts(const messages::IMessage* message, irr::u32 peerTag, const char*& reason);
            void reportRefused(const char* reason, irr::s16 messageId);
            void flushRefusedReport();

            bool hostRegistered;
            bool opponentRegistering;
            std::string opponentUuid;
            irr::u8 opponentId;

            std::size_t refused;
            std::size_t refusedUnreported;
            std::chrono::steady_clock::time_point lastRefusedReport;
            bool refusedReported;
            std::string lastReason;
            irr::s16 lastRefusedId;
        };
    }
}
