#include "game/CCommandStartNet.h"
#include <IGUIElement.h>
#include "command/ICommandStack.h"
#include "game/CCommandStartGame.h"
#include "helpers/Log.h"
#include "network/CCommandENetServer.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        namespace
        {
            constexpr irr::u16 DiscoveryPort = 46094;
            const char* const GameId = "Drozzle";
        }

        CCommandStartNet::CCommandStartNet(const std::string& serverName, irr::u16 gamePort,
                                           network::CCommandENetServer* gameServer, ICommandStack* stack,
                                           irr::gui::IGUIElement* waitingNotice)
            : CCommandDiscoveryServer(new serializer::CSerializerFactoryBin(), serverName, gamePort, DiscoveryPort, GameId),
              gameServer(gameServer), stack(stack), waitingNotice(waitingNotice)
        {
            if (gameServer != nullptr)
                gameServer->grab();
            if (waitingNotice != nullptr)
                waitingNotice->grab();
        }

        CCommandStartNet::~CCommandStartNet()
        {
            logMessage(L"CCommandStartNet: destructor", irr::ELL_INFORMATION);
            if (waitingNotice != nullptr)
                waitingNotice->drop();
            if (gameServer != nullptr)
                gameServer->drop();
        }

        void CCommandStartNet::step()
        {
            CCommandDiscoveryServer::step();
            if (finished || gameServer == nullptr || gameServer->getPeerCount() == 0)
                return;
            logMessage(L"CCommandStartNet: client connected! Finishing discovery server command.", irr::ELL_INFORMATION);
            if (waitingNotice != nullptr)
                waitingNotice->setVisible(false);
            setFinished();
            if (stack != nullptr)
            {
                ICommand* start = new CCommandStartGame();
                stack->push(start, true);
                start->drop();
            }
        }

        bool CCommandStartNet::OnEvent(const irr::SEvent& event)
        {
            if (finished || event.EventType != irr::EET_KEY_INPUT_EVENT || event.KeyInput.Key != irr::KEY_ESCAPE ||
                event.KeyInput.PressedDown)
                return false;
            if (waitingNotice != nullptr)
                waitingNotice->setVisible(false);
            if (stack != nullptr)
            {
                stack->clear();
                stack->requestRestore(nullptr, nullptr);
            }
            return true;
        }
    }
}
