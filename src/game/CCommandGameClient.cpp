#include "game/CCommandGameClient.h"
#include "command/ICommandStack.h"
#include "game/CCommandStartGame.h"
#include "helpers/Log.h"
#include "messages/CMsgFactory.h"
#include "messages/EMessageId.h"
#include "messages/IMessage.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        CCommandGameClient::CCommandGameClient(const std::string& serverAddress, irr::u16 port, ICommandStack* stack)
            : CCommandENetClient(new serializer::CSerializerFactoryBin(), serverAddress, port,
                                 static_cast<messages::IMessageFactory*>(nullptr)),
              stack(stack)
        {
            addMessageFactory(new messages::CMsgFactory(), true);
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
            CCommandENetClient::onMessageFromAbove(message);
        }

        void CCommandGameClient::step()
        {
            processReceived(L"CCommandGameClient");
        }

        void CCommandGameClient::onMessageFromNetwork(messages::IMessage* message, irr::u32)
        {
            if (message == nullptr)
                return;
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
