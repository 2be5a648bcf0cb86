/*
 * Sits at the bottom of the joined machine's stack. Every message from the host passes a per-id
 * rule that both checks it and advances a small copy of the game: start, registrations, whose turn
 * it is, column heights and end. Passed messages go up, except the start, which is dropped and
 * replaced by a local start command pushed onto the stack. Refused ones are counted, and their
 * last id and reason are kept for a rate-limited warning in step. Messages from above go to the
 * host, except a start. The first registration's uuid is kept so the host's answer for this
 * machine can be told apart. step also notices the connection ending and, unless the game
 * finished, reports once that the host left.
 */
#include "game/CCommandGameClient.h"
#include <memory>
#include <sstream>
#include "command/ICommandStack.h"
#include "game/CCommandStartGame.h"
#include "game/SGameBoard.h"
#include "game/notifyPeerLeft.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "game/messages/CActivePlayer.h"
#include "game/messages/CCoinDropped.h"
#include "game/messages/CColumnClicked.h"
#include "game/messages/CColumnHovered.h"
#include "game/messages/CGameFinished.h"
#include "game/messages/CMsgFactory.h"
#include "game/messages/CPlayerRegistered.h"
#include "game/messages/CRegisterPlayer.h"
#include "game/messages/EMessageId.h"
#include "messages/IMessage.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            // Ids 1 and 2 are the players; 0 marks a missing id in ownId and otherId.
            bool isPlayer(int id) { return id == 1 || id == 2; }

            // The player a game message names: null for player 1 or 2, else the reason.
            const char* checkGamePlayer(int player)
            {
                return isPlayer(player) ? nullptr : "player id other than 1 and 2";
            }
        }

        // The base gets no message factory; the game's factory is added in the body. nextPlayer
        // starts at 1 because player 1 drops first, and heights() zeroes every column.
        CCommandGameClient::CCommandGameClient(const std::string& serverAddress, irr::u16 newPort,
                                               ICommandStack* newStack)
            : CCommandENetClient(new serializer::CSerializerFactoryBin(), serverAddress, newPort,
                                 static_cast<messages::IMessageFactory*>(nullptr)),
              stack(newStack), ownId(0), otherId(0), started(false), ended(false), nextPlayer(1), heights(),
              wasConnected(false), leftNoticed(false), lastIgnoredId(0)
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
            // Only the first registration's uuid is kept; later ones leave it unchanged.
            if (message != nullptr && message->getMessageId() == messages::RegisterPlayer && ownUuid.empty())
                ownUuid = static_cast<const messages::CRegisterPlayer*>(message)->getUuid();
            // Every other message, including null, goes on to the base.
            CCommandENetClient::onMessageFromAbove(message);
        }

        void CCommandGameClient::step()
        {
            processReceived(L"CCommandGameClient");
            // The text is built only when a report is due, from the count and the last refused id
            // and reason.
            ignored.flush(
                [this](std::size_t count) {
                    std::wostringstream text;
                    text << L"CCommandGameClient: Ignored " << count << L" message(s) from the host; last: id "
                         << lastIgnoredId << L", " << lastReason.c_str();
                    return text.str();
                },
                irr::ELL_WARNING);

            // A connection that ended before this step saw it connected (a host that let go of its
            // handshake at once) has failed all the same.
            const bool connected = isConnected();
            // wasConnected latches, so a later drop counts as the host leaving.
            if (connected)
                wasConnected = true;
            else if ((wasConnected || hasEnded()) && !leftNoticed)
            {
                leftNoticed = true;
                // After a finished game the connection's end is expected, so nothing is reported.
                if (!ended)
                {
                    logMessage(L"CCommandGameClient: the host has left the game", irr::ELL_WARNING);
                    notifyPeerLeft(this);
                }
            }
        }

        bool CCommandGameClient::accepts(const messages::IMessage* message, const char*& reason)
        {
            using Rule = const char* (CCommandGameClient::*)(const messages::IMessage*);
            struct SRule
            {
                irr::s16 id;
                Rule rule;
            };
            // Built once and shared by every instance; each id has at most one entry.
            static const SRule Rules[] = {
                {messages::StartGame, &CCommandGameClient::acceptStart},
                {messages::PlayerRegistered, &CCommandGameClient::acceptPlayerRegistered},
                {messages::ActivePlayer, &CCommandGameClient::acceptActivePlayer},
                {messages::CoinDropped, &CCommandGameClient::acceptCoinDropped},
                {messages::GameFinished, &CCommandGameClient::acceptGameFinished},
                {messages::ColumnHovered, &CCommandGameClient::acceptColumnHovered},
                {messages::ColumnClicked, &CCommandGameClient::acceptColumnClicked},
                {messages::WinStreak, &CCommandGameClient::acceptWinStreak},
            };
            for (const SRule& entry : Rules)
            {
                if (entry.id != message->getMessageId())
                    continue;
                const char* refusal = (this->*entry.rule)(message);
                // reason is written only on a refusal.
                if (refusal != nullptr)
                    reason = refusal;
                return refusal == nullptr;
            }
            // An id with no rule is a message that only a client sends.
            reason = "message that only a client sends";
            return false;
        }

        const char* CCommandGameClient::acceptStart(const messages::IMessage*)
        {
            // started is set only here, so every game message before it is refused.
            if (started)
                return "second start";
            started = true;
            return nullptr;
        }

        const char* CCommandGameClient::acceptPlayerRegistered(const messages::IMessage* message)
        {
            auto* registered = static_cast<const messages::CPlayerRegistered*>(message);
            const irr::u8 id = registered->getPlayerId();
            if (!isPlayer(id))
                return "registration answer with a player id other than 1 and 2";
            // Without a stored uuid, every answer is taken as the other player's. Example: other
            // player's answer with id 2 sets otherId 2; then an own answer with id 2 is refused,
            // and one with id 1 sets ownId 1.
            if (!ownUuid.empty() && registered->getUuid() == ownUuid)
            {
                if (ownId != 0)
                    return "registration answer after the own id";
                if (id == otherId)
                    return "own registration answer with the other player's id";
                ownId = id;
                return nullptr;
            }
            // Only one answer for the other player passes, and never with the own id.
            if (otherId != 0)
                return "second registration answer for another player";
            if (id == ownId)
                return "registration answer for another player with the own id";
            otherId = id;
            return nullptr;
        }

        const char* CCommandGameClient::checkDuringGame() const
        {
            if (!started)
                return "game message before the start";
            if (ended)
                return "game message after the end";
            return nullptr;
        }

        const char* CCommandGameClient::acceptActivePlayer(const messages::IMessage* message)
        {
            if (const char* refusal = checkDuringGame())
                return refusal;
            const int player = static_cast<const messages::CActivePlayer*>(message)->getPlayerId();
            if (const char* refusal = checkGamePlayer(player))
                return refusal;
            // A turn must go to the player whose drop comes next; it does not change nextPlayer
            // itself.
            if (player != nextPlayer)
                return "turn for a player whose turn it is not";
            return nullptr;
        }

        const char* CCommandGameClient::acceptCoinDropped(const messages::IMessage* message)
        {
            if (const char* refusal = checkDuringGame())
                return refusal;
            auto* coin = static_cast<const messages::CCoinDropped*>(message);
            if (!isBoardColumn(coin->getColumn()))
                return "drop into a column that does not exist";
            if (const char* refusal = checkGamePlayer(coin->getPlayerId()))
                return refusal;
            if (coin->getPlayerId() != nextPlayer)
                return "drop out of turn";
            // A column that already holds BoardRows coins takes no more.
            if (heights[coin->getColumn()] >= BoardRows)
                return "drop into a full column";
            ++heights[coin->getColumn()];
            // Only an accepted drop passes the turn: 1 becomes 2 and 2 becomes 1.
            nextPlayer = nextPlayer == 1 ? 2 : 1;
            return nullptr;
        }

        const char* CCommandGameClient::acceptGameFinished(const messages::IMessage* message)
        {
            if (const char* refusal = checkDuringGame())
                return refusal;
            const int result = static_cast<const messages::CGameFinished*>(message)->getResult();
            // 0 is accepted as a result, besides either player id.
            if (result != 0 && !isPlayer(result))
                return "result other than 0, 1 and 2";
            ended = true;
            return nullptr;
        }

        const char* CCommandGameClient::acceptColumnHovered(const messages::IMessage* message)
        {
            if (const char* refusal = checkDuringGame())
                return refusal;
            auto* hover = static_cast<const messages::CColumnHovered*>(message);
            // Hovers use their own column check, not the board's.
            if (!isHoverColumn(hover->getColumn()))
                return "hover over a column that does not exist";
            return checkGamePlayer(hover->getPlayerId());
        }

        const char* CCommandGameClient::acceptColumnClicked(const messages::IMessage* message)
        {
            if (const char* refusal = checkDuringGame())
                return refusal;
            auto* click = static_cast<const messages::CColumnClicked*>(message);
            if (!isBoardColumn(click->getColumn()))
                return "click on a column that does not exist";
            return checkGamePlayer(click->getPlayerId());
        }

        // Needs only a game in progress.
        const char* CCommandGameClient::acceptWinStreak(const messages::IMessage*) { return checkDuringGame(); }

        void CCommandGameClient::onMessageFromNetwork(messages::IMessage* message, irr::u32)
        {
            // Takes ownership: refused messages and the start are deleted here, and passed ones
            // are released to sendUp.
            std::unique_ptr<messages::IMessage> received(message);
            if (received == nullptr)
                return;
            // accepts overwrites this only on a refusal.
            const char* reason = "";
            if (!accepts(received.get(), reason))
            {
                lastIgnoredId = received->getMessageId();
                lastReason = reason;
                ignored.add();
                return;
            }
            if (received->getMessageId() == messages::StartGame)
            {
                logMessage(L"CCommandGameClient: received StartGame message, pushing CCommandStartGame to stack",
                           irr::ELL_INFORMATION);
                // The host's start is deleted before the local start command is pushed in its
                // place.
                received.reset();
                if (stack != nullptr)
                {
                    const CHeld<ICommand> start = adopt<ICommand>(new CCommandStartGame());
                    stack->push(start.get(), true);
                }
                return;
            }
            sendUp(received.release());
        }
    }
}
