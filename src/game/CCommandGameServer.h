#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <irrTypes.h>
#include "helpers/CRateLimitedReport.h"
#include "network/CCommandENetServer.h"

namespace vostrel
{
    namespace command
    {
        // The host's link to its one opponent: sits above the referee, the scene, the host's
        // input and the recorder. The host's start goes to the opponent first; every answer of
        // the referee travelling up goes to the opponent; the opponent's requests go down.
        //
        // The host serves one opponent: the first client connected while the slot is free;
        // other clients are heard by nobody and are sent nothing. From the opponent only what
        // its player may ask for passes down: one registration, taken after the host's own
        // player has registered (so the opponent never gets id 1), and afterwards only hover,
        // click, ready and drop requests carrying the id the referee gave it; at most one hover
        // and one click a frame (a person cannot hover faster than the frame rate). A start
        // from the network and every message of the upward direction are dropped.
        //
        // An opponent that leaves before its registration was answered frees the slot: the
        // next client to connect becomes the opponent and is sent the start and then, once its
        // registration is answered, the game so far. An opponent that leaves later ends the
        // game: the scenes in this stack show that the other side has left.
        class CCommandGameServer : public network::CCommandENetServer
        {
        public:
            explicit CCommandGameServer(irr::u16 newPort);
            ~CCommandGameServer() override;

            void onMessageFromAbove(messages::IMessage* message) override;
            void onMessageFromBelow(messages::IMessage* message) override;
            // Follows the clients (who is the opponent), then the base's step, then the report
            // of refused messages still pending.
            void step() override;

            // Called (once per free slot) when the opponent has left before its registration:
            // the host waits for another client again.
            void setWaitAgain(std::function<void()> callback) { waitAgain = std::move(callback); }

            // The peer tag of the opponent (0 while the slot is free).
            irr::u32 getOpponentTag() const { return opponentTag; }
            bool hasOpponent() const { return opponentTag != 0; }
            // Whether an opponent with an id has left (the game is over for the host).
            bool hasOpponentLeft() const { return opponentLeft; }
            // The id the referee gave the opponent (0 while it has none).
            irr::u8 getOpponentId() const { return opponentId; }
            // Messages from the network that were not passed on, since the command was made.
            std::size_t getRefusedCount() const { return refused.getTotal(); }
            // Hovers and clicks of the opponent dropped over the one a frame, since the command was made.
            std::size_t getThrottledCount() const { return throttled.getTotal(); }

        protected:
            void onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag) override;

        private:
            // Whether a message of the opponent may go down the host's stack; a refused hover or
            // click over the one a frame sets overLimit.
            bool accepts(const messages::IMessage* message, irr::u32 peerTag, const char*& reason, bool& overLimit);
            void reportRefused(const char* reason, irr::s16 messageId);
            void flushRefusedReport();
            void followClients();
            void remember(const messages::IMessage* message);

            bool hostRegistered;
            bool hostStarted;
            bool opponentRegistering;
            std::string opponentUuid;
            irr::u8 opponentId;
            irr::u32 opponentTag;
            // The opponent came after an earlier one had left: it is sent the game so far once
            // its registration is answered, and nothing before.
            bool lateOpponent;
            bool opponentLeft;
            // What went up to the opponent since the host's start, while no opponent has an id.
            std::vector<std::unique_ptr<messages::IMessage>> history;
            std::function<void()> waitAgain;

            // Requests taken from the opponent in this frame.
            bool hoverTaken;
            bool clickTaken;

            CRateLimitedReport refused;
            CRateLimitedReport throttled;
            std::string lastReason;
            irr::s16 lastRefusedId;
        };
    }
}
