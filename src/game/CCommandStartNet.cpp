#include "game/CCommandStartNet.h"
#include <memory>
#include <IGUIElement.h>
#include "command/ICommandStack.h"
#include "game/CCommandGameServer.h"
#include "game/CCommandStartGame.h"
#include "game/SNetworkGame.h"
#include "helpers/Log.h"
#include "network/CCommandENetServer.h"
#include "serializer/CSerializerFactoryBin.h"

namespace vostrel
{
    namespace command
    {
        CCommandStartNet::CCommandStartNet(const std::string& newServerName, irr::u16 newGamePort,
                                           network::CCommandENetServer* newGameServer, ICommandStack* newStack,
                                           irr::gui::IGUIElement* newWaitingNotice, bool newResumed)
            : CCommandDiscoveryServer(new serializer::CSerializerFactoryBin(), newServerName, newGamePort,
                                      SNetworkGame::DiscoveryPort, SNetworkGame::GameId),
              resumed(newResumed), gameServer(newGameServer), stack(newStack), waitingNotice(newWaitingNotice)
        {
            if (newGameServer != nullptr)
                newGameServer->grab();
            if (newWaitingNotice != nullptr)
                newWaitingNotice->grab();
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
            if (finished || gameServer == nullptr)
                return;
            auto* game = dynamic_cast<CCommandGameServer*>(gameServer);
            if (game != nullptr ? !game->hasOpponent() : gameServer->getPeerCount() == 0)
                return;
            logMessage(L"CCommandStartNet: client connected! Finishing discovery server command.",
                       irr::ELL_INFORMATION);
            if (waitingNotice != nullptr)
                waitingNotice->setVisible(false);
            setFinished();
            if (game != nullptr)
                game->setWaitAgain(makeWaitAgain());
            if (!resumed && stack != nullptr)
            {
                ICommand* start = new CCommandStartGame();
                stack->push(start, true);
                start->drop();
            }
        }

        std::function<void()> CCommandStartNet::makeWaitAgain()
        {
            if (waitingNotice != nullptr)
                waitingNotice->grab();
            std::shared_ptr<irr::gui::IGUIElement> notice(waitingNotice, [](irr::gui::IGUIElement* element) {
                if (element != nullptr)
                    element->drop();
            });
            const std::string name = serverName;
            const irr::u16 port = gamePort;
            network::CCommandENetServer* server = gameServer;
            ICommandStack* owner = stack;
            return [name, port, server, owner, notice]() {
                logMessage(L"CCommandStartNet: the opponent left before the game began; waiting for a client again",
                           irr::ELL_INFORMATION);
                if (notice != nullptr)
                    notice->setVisible(true);
                if (owner == nullptr)
                    return;
                ICommand* waiting = new CCommandStartNet(name, port, server, owner, notice.get(), true);
                owner->push(waiting, true);
                waiting->drop();
            };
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
