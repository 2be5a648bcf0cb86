#include "game/CCommandGameServer.h"
#include <sstream>
#include "helpers/Log.h"
#include "messages/CClickColumn.h"
#include "messages/CCoinDrop.h"
#include "messages/CHoverColumn.h"
#include "messages/CMsgFactory.h"
#include "messages/CPlayerReady.h"
#include "messages/CPlayerRegistered.h"
#include "messages/CRegisterPlayer.h"
#include "messages/EMessageId.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            constexpr std::size_t MaxClients = 32;
        }

        CCommandGameServer::CCommandGameServer(irr::u16 port)
            : CCommandENetServer(new serializer::CSerializerFactoryBin(), port,
                                 static_cast<messages::IMessageFactory*>(nullptr), MaxClients),
              hostRegistered(false), opponentRegistering(false), opponentId(0), refused(0), refusedUnreported(0),
              refusedReported(false), lastRefusedId(0)
        {
            addMessageFactory(new messages::CMsgFactory(), true);
        }

        CCommandGameServer::~CCommandGameServer()
        {
            logMessage(L"CCommandGameServer: destructor", irr::ELL_INFORMATION);
        }

        void CCommandGameServer::onMessageFromAbove(messages::IMessage* message)
        {
            if (message != nullptr && message->getMessageId() == messages::StartGame)
            {
                logMessage(L"CCommandGameServer: received StartGame input, broadcasting to client", irr::ELL_INFORMATION);
                sendMessage(message, OpponentTag);
            }
        }

        void CCommandGameServer::onMessageFromBelow(messages::IMessage* message)
        {
            if (message == nullptr)
                return;
            if (message->getMessageId() == messages::PlayerRegistered)
            {
                auto* registered = static_cast<const messages::CPlayerRegistered*>(message);
                if (opponentRegistering && opponentId == 0 && registered->getUuid() == opponentUuid)
                    opponentId = registered->getPlayerId();
                else if (!opponentRegistering)
                    hostRegistered = true;
            }
            sendMessage(message, OpponentTag);
        }

        bool CCommandGameServer::accepts(const messages::IMessage* message, irr::u32 peerTag, const char*& reason)
        {
            if (peerTag != OpponentTag)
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
                return true;
            }
            case messages::StartGame:
                reason = "start of the game";
                return false;
            default:
                reason = "message that only the host sends";
                return false;
            }
        }

        void CCommandGameServer::onMessageFromNetwork(messages::IMessage* message, irr::u32 peerTag)
        {
            if (message == nullptr)
                return;
            const char* reason = "";
            if (accepts(message, peerTag, reason))
            {
                sendDown(message);
                return;
            }
            const irr::s16 id = message->getMessageId();
            delete message;
            reportRefused(reason, id);
        }

        void CCommandGameServer::step()
        {
            CCommandENetServer::step();
            flushRefusedReport();
        }

        void CCommandGameServer::reportRefused(const char* reason, irr::s16 messageId)
        {
            ++refused;
            ++refusedUnreported;
            lastReason = reason;
            lastRefusedId = messageId;
            flushRefusedReport();
        }

        void CCommandGameServer::flushRefusedReport()
        {
            if (refusedUnreported == 0)
                return;
            // At most one line a second, so a flooding client cannot fill the log.
            const auto now = std::chrono::steady_clock::now();
            if (refusedReported && now - lastRefusedReport < std::chrono::seconds(1))
                return;
            std::wostringstream text;
            text << L"CCommandGameServer: Ignored " << refusedUnreported << L" message(s) from the network; last: id "
                 << lastRefusedId << L", " << lastReason.c_str();
            logMessage(text.str().c_str(), irr::ELL_WARNING);
            refusedUnreported = 0;
            lastRefusedReport = now;
            refusedReported = true;
        }
    }
}
