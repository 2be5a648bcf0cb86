#include "game/CCommandGameClient.h"
#include <sstream>
#include "command/ICommandStack.h"
#include "game/CCommandStartGame.h"
#include "game/notifyPeerLeft.h"
#include "helpers/Log.h"
#include "messages/CActivePlayer.h"
#include "messages/CCoinDropped.h"
#include "messages/CColumnClicked.h"
#include "messages/CColumnHovered.h"
#include "messages/CGameFinished.h"
#include "messages/CMsgFactory.h"
#include "messages/CPlayerRegistered.h"
#include "messages/CRegisterPlayer.h"
#include "messages/EMessageId.h"
#include "messages/IMessage.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            bool isPlayer(int id) { return id == 1 || id == 2; }
        }

        CCommandGameClient::CCommandGameClient(const std::string& serverAddress, irr::u16 newPort,
                                               ICommandStack* newStack)
            : CCommandENetClient(new serializer::CSerializerFactoryBin(), serverAddress, newPort,
                                 static_cast<messages::IMessageFactory*>(nullptr)),
              stack(newStack), ownId(0), otherId(0), started(false), ended(false), wasConnected(false),
              leftNoticed(false), lastIgnoredId(0)
        {
            addMessageFactory(std::make_unique<messages::CMsgFactory>());
        }

        CCommandGameClient::~CCommandGameClient()
        {
            logMessage(L"CCommandGameClient: destructor", irr::ELL_INFORMATION);
        }

        void CCommandGameClient::onMessageFromAbove(messages::IMessage* message)
        {
            // The start only makes the local input register; the host has started already.
            if (message != nullptr && message->getMessageId() == messages::StartGame)
                return;
            if (message != nullptr && message->getMessageId() == messages::RegisterPlayer && ownUuid.empty())
                ownUuid = static_cast<const messages::CRegisterPlayer*>(message)->getUuid();
            CCommandENetClient::onMessageFromAbove(message);
        }

        void CCommandGameClient::step()
        {
            processReceived(L"CCommandGameClient");
            ignored.flush(
                [this](std::size_t count) {
                    std::wostringstream text;
                    text << L"CCommandGameClient: Ignored " << count << L" message(s) from the host; last: id "
                         << lastIgnoredId << L", " << lastReason.c_str();
                    return text.str();
                },
                irr::ELL_WARNING);

            const bool connected = isConnected();
            if (connected)
                wasConnected = true;
            else if (wasConnected && !leftNoticed)
            {
                leftNoticed = true;
                if (!ended)
                {
                    logMessage(L"CCommandGameClient: the host has left the game", irr::ELL_WARNING);
                    notifyPeerLeft(this);
                }
            }
        }

        bool CCommandGameClient::accepts(const messages::IMessage* message, const char*& reason)
        {
            switch (message->getMessageId())
            {
            case messages::StartGame:
                if (started)
                {
                    reason = "second start";
                    return false;
                }
                started = true;
                return true;
            case messages::PlayerRegistered:
            {
                auto* registered = static_cast<const messages::CPlayerRegistered*>(message);
                const irr::u8 id = registered->getPlayerId();
                if (!isPlayer(id))
                {
                    reason = "registration answer with a player id other than 1 and 2";
                    return false;
                }
                if (!ownUuid.empty() && registered->getUuid() == ownUuid)
                {
                    if (ownId != 0)
                    {
                        reason = "registration answer after the own id";
                        return false;
                    }
                    if (id == otherId)
                    {
                        reason = "own registration answer with the other player's id";
                        return false;
                    }
                    ownId = id;
                    return true;
                }
                if (otherId != 0)
                {
                    reason = "second registration answer for another player";
                    return false;
                }
                if (id == ownId)
                {
                    reason = "registration answer for another player with the own id";
                    return false;
                }
                otherId = id;
                return true;
            }
            case messages::ActivePlayer:
            case messages::CoinDropped:
            case messages::GameFinished:
            case messages::ColumnHovered:
            case messages::ColumnClicked:
            case messages::WinStreak:
            {
                if (!started)
                {
                    reason = "game message before the start";
                    return false;
                }
                if (ended)
                {
                    reason = "game message after the end";
                    return false;
                }
                int player = 1;
                const irr::s16 id = message->getMessageId();
                if (id == messages::ActivePlayer)
                    player = static_cast<const messages::CActivePlayer*>(message)->getPlayerId();
                else if (id == messages::CoinDropped)
                {
                    player = static_cast<const messages::CCoinDropped*>(message)->getPlayerId();
                    if (static_cast<const messages::CCoinDropped*>(message)->getColumn() > 6)
                    {
                        reason = "drop into a column that does not exist";
                        return false;
                    }
                }
                else if (id == messages::ColumnHovered)
                    player = static_cast<const messages::CColumnHovered*>(message)->getPlayerId();
                else if (id == messages::ColumnClicked)
                    player = static_cast<const messages::CColumnClicked*>(message)->getPlayerId();
                else if (id == messages::GameFinished)
                {
                    const int result = static_cast<const messages::CGameFinished*>(message)->getResult();
                    if (result != 0 && !isPlayer(result))
                    {
                        reason = "result other than 0, 1 and 2";
                        return false;
                    }
                    ended = true;
                }
                if (!isPlayer(player))
                {
                    reason = "player id other than 1 and 2";
                    return false;
                }
                return true;
            }
            default: reason = "message that only a client sends"; return false;
            }
        }

        void CCommandGameClient::onMessageFromNetwork(messages::IMessage* message, irr::u32)
        {
            if (message == nullptr)
                return;
            const char* reason = "";
            if (!accepts(message, reason))
            {
                lastIgnoredId = message->getMessageId();
                lastReason = reason;
                ignored.add();
                delete message;
                return;
            }
            if (message->getMessageId() == messages::StartGame)
            {
                logMessage(L"CCommandGameClient: received StartGame message, pushing CCommandStartGame to stack",
                           irr::ELL_INFORMATION);
                delete message;
                if (stack != nullptr)
                {
                    ICommand* start = new CCommandStartGame();
                    stack->push(start, true);
                    start->drop();
                }
                return;
            }
            sendUp(message);
        }
    }
}
