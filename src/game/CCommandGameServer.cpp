#include "game/CCommandGameServer.h"
#include <algorithm>
#include <memory>
#include <sstream>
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
        }

        CCommandGameServer::CCommandGameServer(irr::u16 newPort)
            : CCommandENetServer(new serializer::CSerializerFactoryBin(), newPort,
                                 static_cast<messages::IMessageFactory*>(nullptr), SNetworkGame::MaxClients),
              hostRegistered(false), hostStarted(false), opponentRegistering(false), opponentId(0), opponentTag(0),
              lateOpponent(false), opponentLeft(false), hoverTaken(false), clickTaken(false), lastRefusedId(0)
        {
            addMessageFactory(std::make_unique<messages::CMsgFactory>());
        }

        CCommandGameServer::~CCommandGameServer()
        {
            logMessage(L"CCommandGameServer: destructor", irr::ELL_INFORMATION);
        }

        void CCommandGameServer::remember(const messages::IMessage* message)
        {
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
            if (message != nullptr && message->getMessageId() == messages::StartGame)
            {
                logMessage(L"CCommandGameServer: received StartGame input, broadcasting to client",
                           irr::ELL_INFORMATION);
                hostStarted = true;
                if (opponentTag != 0)
                    sendMessage(message, opponentTag);
            }
        }

        void CCommandGameServer::onMessageFromBelow(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            bool opponentAnswer = false;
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
            if (!opponentAnswer)
                remember(message);
            // Nobody is told anything while the slot is free, and a late opponent nothing
            // before its own answer.
            if (opponentTag == 0 || (lateOpponent && opponentId == 0))
                return;
            sendMessage(message, opponentTag);
            if (opponentAnswer)
            {
                if (lateOpponent)
                {
                    // The game so far, after its answer: its player knows its id by then.
                    for (const auto& earlier : history)
                        if (earlier->getMessageId() != messages::StartGame)
                            sendMessage(earlier.get(), opponentTag);
                }
                history.clear();
            }
        }

        void CCommandGameServer::followClients()
        {
            const std::vector<irr::u32> tags = getPeerTags();
            if (opponentTag != 0 && std::find(tags.begin(), tags.end(), opponentTag) == tags.end())
            {
                if (opponentId == 0)
                {
                    logMessage(L"CCommandGameServer: the opponent left before the game began; the slot is free again",
                               irr::ELL_WARNING);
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
            if (opponentTag != 0 || opponentLeft)
                return;
            if (tags.empty())
            {
                // Once per free slot: the host waits (and answers discovery) again.
                if (waitAgain)
                {
                    std::function<void()> callback = waitAgain;
                    waitAgain = nullptr;
                    callback();
                }
                return;
            }
            opponentTag = tags.front();
            if (hostStarted)
            {
                // A client after one that left: it gets the start now and the game so far
                // once its registration is answered.
                lateOpponent = true;
                logMessage(L"CCommandGameServer: a new opponent has connected", irr::ELL_INFORMATION);
                messages::CStartGame start;
                sendMessage(&start, opponentTag);
            }
        }

        bool CCommandGameServer::accepts(const messages::IMessage* message, irr::u32 peerTag, const char*& reason,
                                         bool& overLimit)
        {
            if (peerTag == 0 || peerTag != opponentTag)
            {
                reason = "from a client that is not the opponent";
                return false;
            }
            switch (message->getMessageId())
            {
            case messages::RegisterPlayer:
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
                if (opponentId == 0 || player != opponentId)
                {
                    reason = "request for a player that is not the opponent's";
                    return false;
                }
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
            const irr::s16 id = received->getMessageId();
            received.reset();
            if (overLimit)
                throttled.add();
            else
                reportRefused(reason, id);
        }

        void CCommandGameServer::step()
        {
            hoverTaken = false;
            clickTaken = false;
            followClients();
            CCommandENetServer::step();
            flushRefusedReport();
        }

        void CCommandGameServer::reportRefused(const char* reason, irr::s16 messageId)
        {
            refused.add();
            lastReason = reason;
            lastRefusedId = messageId;
            flushRefusedReport();
        }

        void CCommandGameServer::flushRefusedReport()
        {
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
