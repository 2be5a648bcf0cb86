#pragma once
#include <chrono>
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
        // input and the recorder. Every answer of the referee travelling up goes to the opponent;
        // the opponent's requests go down.
        //
        // The host serves one opponent: the first client whose registration it takes. Once the
        // host has started, every connected client that has not registered is sent the start
        // (once), so a client that connects and stays silent holds nothing: the next client's
        // registration is taken all the same. A client that has not registered within
        // RegistrationTimeMs of its start (of its connection, once the opponent is known) is
        // disconnected, and when the slots run low (fewer than SNetworkGame::FreeSlots free) the
        // oldest client that has not registered is disconnected, so silent connections cannot
        // keep a joiner out. Other clients are heard by nobody and are sent nothing else.
        //
        // From the opponent only what its player may ask for passes down: one registration,
        // taken after the host's own player has registered (so the opponent never gets id 1),
        // and afterwards only hover, click, ready and drop requests carrying the id the referee
        // gave it, over columns the board has (a hover may also name no column); at most one
        // hover and one click a frame (a person cannot hover faster than the frame rate). A start
        // from the network and every message of the upward direction are dropped. The opponent
        // is sent its registration answer first and then the game so far, and everything after.
        //
        // When every client has left (or been disconnected) before one has registered, the slot
        // is free again: the host waits for a client again. An opponent that leaves after its
        // registration ends the game: the scenes in this stack show that the other side has left.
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

            // Called (once per free slot) when every client has left before one registered:
            // the host waits for another client again.
            void setWaitAgain(std::function<void()> callback) { waitAgain = std::move(callback); }

            // The peer tag of the opponent, the client whose registration was taken (0 while the
            // slot is free).
            irr::u32 getOpponentTag() const { return opponentTag; }
            bool hasOpponent() const { return opponentTag != 0; }
            // Whether a client is connected that has not been disconnected by the host (as seen
            // at the last step).
            bool hasClients() const { return !clients.empty(); }
            // How long a client may take to register (SNetworkGame::RegistrationTimeMs unless set).
            void setRegistrationTime(std::chrono::milliseconds newRegistrationTime)
            {
                registrationTime = newRegistrationTime;
            }
            // Clients disconnected for not registering in time or to keep slots free, since the
            // command was made.
            std::size_t getDisconnectedCount() const { return lateClients.getTotal() + evictedClients.getTotal(); }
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
            // Sends the start to every client that has not had it, while no opponent has an id.
            void sendStarts();
            // Disconnects the client (not the opponent with an id) and forgets it.
            void dropClient(irr::u32 tag);
            bool isClient(irr::u32 tag) const;
            void remember(const messages::IMessage* message);

            struct SClient
            {
                irr::u32 tag;
                bool started;
                // When it is disconnected unless it has registered by then.
                std::chrono::steady_clock::time_point deadline;
            };

            bool hostRegistered;
            bool hostStarted;
            bool opponentRegistering;
            std::string opponentUuid;
            irr::u8 opponentId;
            irr::u32 opponentTag;
            bool opponentLeft;
            // The connected clients the host has not disconnected, in the order they connected.
            std::vector<SClient> clients;
            // Clients the host has disconnected that the network thread may still list.
            std::vector<irr::u32> droppedTags;
            std::chrono::milliseconds registrationTime;
            // What went up to the opponent since the host's start, while no opponent has an id.
            std::vector<std::unique_ptr<messages::IMessage>> history;
            std::function<void()> waitAgain;

            // Requests taken from the opponent in this frame.
            bool hoverTaken;
            bool clickTaken;

            CRateLimitedReport refused;
            CRateLimitedReport throttled;
            CRateLimitedReport lateClients;
            CRateLimitedReport evictedClients;
            std::string lastReason;
            irr::s16 lastRefusedId;
        };
    }
}
