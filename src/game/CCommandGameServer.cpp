/*
 * Sits between the host's stack and the network clients and decides which messages cross in each
 * direction. Requests from the network pass through accepts, which admits only a registration from
 * a client while the slot is free, then only requests carrying the opponent's player id, and sends
 * them down. Messages coming up from below are cloned into history until the opponent has an id,
 * and after that are forwarded to the opponent's tag. Each step resets the one-a-frame hover and
 * click allowance and runs followClients, which reconciles the client list with the peer tags,
 * disconnects late or surplus unregistered clients and notices the opponent leaving. The opponent
 * goes from a free slot (tag 0), to registering (tag and uuid set), to having an id once the
 * referee's matching PlayerRegistered comes back up.
 */
#include "game/CCommandGameServer.h"
#include "helpers/CLoopWake.h"
#include <algorithm>
#include <memory>
#include <sstream>
#include "game/SGameBoard.h"
#include "game/SNetworkGame.h"
#include "game/notifyPeerLeft.h"
#include "helpers/Log.h"
#include "game/messages/CClickColumn.h"
#include "game/messages/CCoinDrop.h"
#include "game/messages/CHoverColumn.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CPlayerReady.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/CStartGame.h"
#include "game/messages/EMessageId.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // More than a whole game's answers (42 drops, each with its turn, and the rest).
            constexpr std::size_t MaxHistory = 256;

            // Null when the request names a column the board has (or, for a hover, no column),
            // else why it is refused: the same checks as the joiner makes on the echoes.
            const char* checkColumn(const messages::IMessage* message)
            {
                switch (message->getMessageId())
                {
                case messages::CoinDrop:
                    return isBoardColumn(static_cast<const messages::CCoinDrop*>(message)->getColumn())
                               ? nullptr
                               : "drop into a column that does not exist";
                case messages::HoverColumn:
                    return isHoverColumn(static_cast<const messages::CHoverColumn*>(message)->getColumn())
                               ? nullptr
                               : "hover over a column that does not exist";
                case messages::ClickColumn:
                    return isBoardColumn(static_cast<const messages::CClickColumn*>(message)->getColumn())
                               ? nullptr
                               : "click on a column that does not exist";
                // Other kinds carry no column and are not refused here; PlayerReady reaches this
                // case from accepts.
                default: return nullptr;
                }
            }
        }

        // The base gets no message factory at construction; CMsgFactory is handed over afterwards
        // through addMessageFactory as a unique_ptr.
        CCommandGameServer::CCommandGameServer(irr::u16 newPort)
            : CCommandENetServer(new serializer::CSerializerFactoryBin(), newPort,
                                 static_cast<messages::IMessageFactory*>(nullptr), SNetworkGame::MaxClients),
              hostRegistered(false), hostStarted(false), opponentRegistering(false), opponentId(0), opponentTag(0),
              opponentLeft(false), registrationTime(SNetworkGame::RegistrationTimeMs), hoverTaken(false),
              clickTaken(false), lastRefusedId(0)
        {
            addMessageFactory(std::make_unique<messages::CMsgFactory>());
        }

        CCommandGameServer::~CCommandGameServer()
        {
            logMessage(L"CCommandGameServer: destructor", irr::ELL_INFORMATION);
        }

        // Clones the message because the caller keeps using it afterwards: onMessageFromBelow may
        // still send it to the opponent.
        void CCommandGameServer::remember(const messages::IMessage* message)
        {
            // Nothing is kept before the host's start, and nothing once an opponent has an id,
            // since messages then go straight to it. Past MaxHistory entries, later messages are
            // dropped without notice.
            if (!hostStarted || opponentId != 0 || history.size() >= MaxHistory)
                return;
            // Hovers and clicks of the host are of the moment; the new opponent needs the game.
            const irr::s16 id = message->getMessageId();
            if (id == messages::ColumnHovered || id == messages::ColumnClicked)
                return;
            history.emplace_back(message->clone());
        }

        void CCommandGameServer::onMessageFromAbove(messages::IMessage* message)
        {
            // Only StartGame from above matters here. Clients that connect later are sent their
            // start by followClients, which calls sendStarts again.
            if (message != nullptr && message->getMessageId() == messages::StartGame)
            {
                logMessage(L"CCommandGameServer: received StartGame input, broadcasting to client",
                           irr::ELL_INFORMATION);
                hostStarted = true;
                sendStarts();
            }
        }

        void CCommandGameServer::onMessageFromBelow(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            bool opponentAnswer = false;
            // A PlayerRegistered is the opponent's only if its uuid matches the registration taken
            // in accepts. While no opponent is registering, one is taken as the host player's own,
            // which unlocks registrations in accepts.
            if (message->getMessageId() == messages::PlayerRegistered)
            {
                auto* registered = static_cast<const messages::CPlayerRegistered*>(message);
                if (opponentRegistering && opponentId == 0 && registered->getUuid() == opponentUuid)
                {
                    opponentId = registered->getPlayerId();
                    opponentAnswer = true;
                }
                else if (!opponentRegistering)
                    hostRegistered = true;
            }
            // The opponent's own answer stays out of history because it is sent directly, ahead of
            // the replayed game.
            if (!opponentAnswer)
                remember(message);
            // Nobody is told anything before the opponent's own answer.
            if (opponentTag == 0 || opponentId == 0)
                return;
            sendMessage(message, opponentTag);
            // The replay comes after the opponent's answer has been sent. StartGame is skipped
            // because sendStarts has already sent each client its own start.
            if (opponentAnswer)
            {
                // The game so far, after its answer: its player knows its id by then.
                for (const auto& earlier : history)
                    if (earlier->getMessageId() != messages::StartGame)
                        sendMessage(earlier.get(), opponentTag);
                // Emptied after the replay; remember adds nothing more from now on, because
                // opponentId is set.
                history.clear();
            }
        }

        bool CCommandGameServer::isClient(irr::u32 tag) const
        {
            return std::any_of(clients.begin(), clients.end(), [tag](const SClient& c) { return c.tag == tag; });
        }

        // Each client gets one start, and its deadline restarts from that moment. For example,
        // with a 10 s registration time, a client that connects at t=0 while the host starts at
        // t=5 s must register by t=15 s, not t=10 s. Once the opponent has an id, or after it has
        // left, no starts go out.
        void CCommandGameServer::sendStarts()
        {
            if (!hostStarted || opponentId != 0 || opponentLeft)
                return;
            const auto now = std::chrono::steady_clock::now();
            for (SClient& client : clients)
            {
                if (client.started)
                    continue;
                client.started = true;
                // Its time to register runs from the start it is sent now.
                client.deadline = now + registrationTime;
                messages::CStartGame start;
                sendMessage(&start, client.tag);
            }
        }

        void CCommandGameServer::dropClient(irr::u32 tag)
        {
            // The tag is kept in droppedTags so that followClients, which rebuilds from
            // getPeerTags, does not add it back as a new client while the network still lists it.
            disconnectPeer(tag);
            droppedTags.push_back(tag);
            clients.erase(
                std::remove_if(clients.begin(), clients.end(), [tag](const SClient& c) { return c.tag == tag; }),
                clients.end());
        }

        void CCommandGameServer::followClients()
        {
            const std::vector<irr::u32> tags = getPeerTags();
            auto connected = [&tags](irr::u32 tag) { return std::find(tags.begin(), tags.end(), tag) != tags.end(); };
            // Used only to decide whether the wait-again log line is worth writing.
            const bool hadClients = !clients.empty();

            // The clients now: those gone are forgotten, new ones noted in connect order.
            droppedTags.erase(
                std::remove_if(droppedTags.begin(), droppedTags.end(), [&](irr::u32 tag) { return !connected(tag); }),
                droppedTags.end());
            clients.erase(
                std::remove_if(clients.begin(), clients.end(), [&](const SClient& c) { return !connected(c.tag); }),
                clients.end());
            const auto now = std::chrono::steady_clock::now();
            // New tags are added in the order getPeerTags lists them, and their deadline counts
            // from their connection. Before the host starts, a client that stays silent past that
            // deadline is dropped like any other.
            for (irr::u32 tag : tags)
                if (!isClient(tag) && std::find(droppedTags.begin(), droppedTags.end(), tag) == droppedTags.end())
                    clients.push_back(SClient{tag, false, now + registrationTime});
            // Runs after new clients are added, so a client joining after the host's start gets
            // its start in the same step.
            sendStarts();

            // A client that has not registered in time is disconnected; the opponent with an id
            // is the one client that stays.
            auto registered = [this](irr::u32 tag) { return tag == opponentTag && opponentId != 0; };
            std::vector<irr::u32> late;
            for (const SClient& client : clients)
            {
                if (registered(client.tag))
                    continue;
                if (now >= client.deadline)
                    late.push_back(client.tag);
                // A still screen's loop sleeps: it steps again when the client's time is up.
                else
                    CLoopWake::getInstance().wakeAt(client.deadline);
            }
            // Drops are collected first and done afterwards, because dropClient erases from
            // clients while the loop above iterates it.
            for (irr::u32 tag : late)
                dropClient(tag);
            lateClients.add(late.size());
            // When the slots run low, the oldest clients without a registration make room.
            const std::size_t maxClients = getMaxClients();
            // If getMaxClients() were 4 and FreeSlots 1, keep would be 3, and a fourth
            // unregistered client would evict the first one. When the maximum is at or below
            // FreeSlots, keep is 1.
            const std::size_t keep = maxClients > SNetworkGame::FreeSlots ? maxClients - SNetworkGame::FreeSlots : 1;
            while (clients.size() > keep)
            {
                // clients is kept in connect order, so the first entry that is not the registered
                // opponent is the oldest one. When only the opponent remains, the loop stops.
                auto oldest =
                    std::find_if(clients.begin(), clients.end(), [&](const SClient& c) { return !registered(c.tag); });
                if (oldest == clients.end())
                    break;
                dropClient(oldest->tag);
                evictedClients.add();
            }

            // This also covers a registering opponent that dropClient disconnected at its
            // deadline, so that case frees the slot as well.
            if (opponentTag != 0 && !isClient(opponentTag))
            {
                if (opponentId == 0)
                {
                    // Its registration was never answered: the slot is free again.
                    opponentTag = 0;
                    opponentRegistering = false;
                    opponentUuid.clear();
                }
                else if (!opponentLeft)
                {
                    logMessage(L"CCommandGameServer: the opponent has left the game", irr::ELL_WARNING);
                    opponentLeft = true;
                    notifyPeerLeft(this);
                }
            }
            // The host waits again only when there is no opponent, none has left, and no client is
            // connected.
            if (opponentTag != 0 || opponentLeft || !clients.empty())
                return;
            // Once per free slot: the host waits (and answers discovery) again.
            if (waitAgain)
            {
                if (hadClients)
                    logMessage(L"CCommandGameServer: the opponent left before the game began; the slot is free again",
                               irr::ELL_WARNING);
                // The callback is moved out and cleared before it runs, so it fires once per free
                // slot and can install a new callback through setWaitAgain without that being
                // wiped.
                std::function<void()> callback = waitAgain;
                waitAgain = nullptr;
                callback();
            }
        }

        // The reason strings are literals; reportRefused copies them into lastReason.
        bool CCommandGameServer::accepts(const messages::IMessage* message, irr::u32 peerTag, const char*& reason,
                                         bool& overLimit)
        {
            const bool registration = message->getMessageId() == messages::RegisterPlayer;
            // Before the opponent is known, any client the host keeps may register.
            const bool candidate = registration && opponentTag == 0 && !opponentLeft && isClient(peerTag);
            // Peer tag 0 is always refused. A client that is not the opponent can pass only with a
            // registration while the slot is free; once another client is registering, its
            // requests fall here.
            if (peerTag == 0 || (peerTag != opponentTag && !candidate))
            {
                reason = "from a client that is not the opponent";
                return false;
            }
            switch (message->getMessageId())
            {
            case messages::RegisterPlayer:
                // A refused registration leaves the slot free, so the client may try again before
                // its deadline.
                if (!hostRegistered)
                {
                    reason = "registration before the host's player has registered";
                    return false;
                }
                if (opponentRegistering)
                {
                    reason = "second registration";
                    return false;
                }
                // Taking the registration claims the slot. The stored uuid is how
                // onMessageFromBelow recognises the referee's answer.
                opponentTag = peerTag;
                opponentRegistering = true;
                opponentUuid = static_cast<const messages::CRegisterPlayer*>(message)->getUuid();
                return true;
            case messages::PlayerReady:
            case messages::CoinDrop:
            case messages::HoverColumn:
            case messages::ClickColumn:
            {
                irr::u8 player = 0;
                if (message->getMessageId() == messages::PlayerReady)
                    player = static_cast<const messages::CPlayerReady*>(message)->getPlayerId();
                else if (message->getMessageId() == messages::CoinDrop)
                    player = static_cast<const messages::CCoinDrop*>(message)->getPlayerId();
                else if (message->getMessageId() == messages::HoverColumn)
                    player = static_cast<const messages::CHoverColumn*>(message)->getPlayerId();
                else
                    player = static_cast<const messages::CClickColumn*>(message)->getPlayerId();
                // Until the referee's answer gives the opponent an id, every request is refused,
                // even from the opponent's tag.
                if (opponentId == 0 || player != opponentId)
                {
                    reason = "request for a player that is not the opponent's";
                    return false;
                }
                if (const char* column = checkColumn(message))
                {
                    reason = column;
                    return false;
                }
                // The flags are cleared at the start of each step. A second hover or click in the
                // same step is counted as throttled rather than refused.
                if (message->getMessageId() == messages::HoverColumn)
                {
                    if (hoverTaken)
                    {
                        overLimit = true;
                        return false;
                    }
                    hoverTaken = true;
                }
                else if (message->getMessageId() == messages::ClickColumn)
                {
                    if (clickTaken)
                    {
                        overLimit = true;
                        return false;
                    }
                    clickTaken = true;
                }
                return true;
            }
            case messages::StartGame: reason = "start of the game"; return false;
            default: reason = "message that only the host sends"; return false;
            }
        }

        void CCommandGameServer::onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag)
        {
            // This method owns the message: it is released to sendDown when accepted and deleted
            // otherwise.
            std::unique_ptr<messages::IMessage> received(message);
            if (received == nullptr)
                return;
            const char* reason = "";
            bool overLimit = false;
            if (accepts(received.get(), peerTag, reason, overLimit))
            {
                sendDown(received.release());
                return;
            }
            // The id is read before reset destroys the message.
            const irr::s16 id = received->getMessageId();
            received.reset();
            if (overLimit)
                throttled.add();
            else
                reportRefused(reason, id);
        }

        void CCommandGameServer::step()
        {
            // Cleared first so that the one-a-frame allowance counts per step. followClients then
            // runs before the base step, so any accepts call made during that step sees this
            // step's client list.
            hoverTaken = false;
            clickTaken = false;
            followClients();
            CCommandENetServer::step();
            flushRefusedReport();
        }

        // Only the latest refusal's reason and id are kept for the report line; the count covers
        // all of them.
        void CCommandGameServer::reportRefused(const char* reason, irr::s16 messageId)
        {
            refused.add();
            lastReason = reason;
            lastRefusedId = messageId;
            // Flushed right away as well as in step, so a refusal can be reported without waiting
            // for the next step, within the report's rate limit.
            flushRefusedReport();
        }

        void CCommandGameServer::flushRefusedReport()
        {
            lateClients.flush(
                [this](std::size_t count) {
                    return L"CCommandGameServer: Disconnected " + std::to_wstring(count) +
                           L" client(s) that did not register within " + std::to_wstring(registrationTime.count()) +
                           L" ms.";
                },
                irr::ELL_WARNING);
            evictedClients.flush(
                [](std::size_t count) {
                    return L"CCommandGameServer: Disconnected " + std::to_wstring(count) +
                           L" client(s) that had not registered, to keep slots free for a joiner.";
                },
                irr::ELL_WARNING);
            throttled.flush(
                [](std::size_t count) {
                    return L"CCommandGameServer: Dropped " + std::to_wstring(count) +
                           L" hover or click request(s) of the opponent over one a frame.";
                },
                irr::ELL_WARNING);
            // At most one line a second, so a flooding client cannot fill the log.
            refused.flush(
                [this](std::size_t count) {
                    std::wostringstream text;
                    text << L"CCommandGameServer: Ignored " << count << L" message(s) from the network; last: id "
                         << lastRefusedId << L", " << lastReason.c_str();
                    return text.str();
                },
                irr::ELL_WARNING);
        }
    }
}
