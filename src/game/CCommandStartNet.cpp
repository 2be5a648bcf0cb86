/*
 * Runs the host's discovery answers on every step and watches the game server for an opponent.
 * Once one is there, it hides the waiting notice, finishes, and gives a CCommandGameServer a
 * callback that rebuilds a resumed waiting state; unless it is resumed, it also pushes a
 * CCommandStartGame onto the stack. Releasing Escape while still waiting clears the stack and asks
 * it to restore what was stashed before.
 */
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
        // The discovery part gets a binary serializer factory and the network game's fixed
        // discovery port and game id. The game server and the notice are held through share, while
        // the stack is kept as a plain pointer.
        CCommandStartNet::CCommandStartNet(const std::string& newServerName, irr::u16 newGamePort,
                                           network::CCommandENetServer* newGameServer, ICommandStack* newStack,
                                           irr::gui::IGUIElement* newWaitingNotice, bool newResumed)
            : CCommandDiscoveryServer(new serializer::CSerializerFactoryBin(), newServerName, newGamePort,
                                      SNetworkGame::DiscoveryPort, SNetworkGame::GameId),
              resumed(newResumed), gameServer(share(newGameServer)), stack(newStack),
              waitingNotice(share(newWaitingNotice))
        {}

        CCommandStartNet::~CCommandStartNet()
        {
            logMessage(L"CCommandStartNet: destructor", irr::ELL_INFORMATION);
            waitingNotice.reset();
            gameServer.reset();
        }

        void CCommandStartNet::step()
        {
            // The base step runs first, on every call, before the checks below can return.
            CCommandDiscoveryServer::step();
            if (finished || gameServer == nullptr)
                return;
            // A CCommandGameServer is asked whether it has clients; any other server counts as
            // joined as soon as it has one peer.
            auto* game = dynamic_cast<CCommandGameServer*>(gameServer.get());
            if (game != nullptr ? !game->hasClients() : gameServer->getPeerCount() == 0)
                return;
            logMessage(L"CCommandStartNet: client connected! Finishing discovery server command.",
                       irr::ELL_INFORMATION);
            if (waitingNotice != nullptr)
                waitingNotice->setVisible(false);
            setFinished();
            if (game != nullptr)
                game->setWaitAgain(makeWaitAgain());
            // Only a waiting state that is not resumed pushes a start, so an opponent who rejoins
            // does not get a second CCommandStartGame.
            if (!resumed && stack != nullptr)
            {
                // adopt takes over the creator's reference, which start releases when it leaves
                // scope.
                CHeld<ICommand> start = adopt<ICommand>(new CCommandStartGame());
                stack->push(start.get(), true);
            }
        }

        // The game server keeps the callback and can call it after this finished command is gone,
        // so the callback captures copies rather than this. The captured CHeld keeps the notice
        // referenced, while the server and the stack are raw pointers.
        std::function<void()> CCommandStartNet::makeWaitAgain()
        {
            const CHeld<irr::gui::IGUIElement> notice = waitingNotice;
            const std::string name = serverName;
            const irr::u16 port = gamePort;
            network::CCommandENetServer* server = gameServer.get();
            ICommandStack* owner = stack;
            return [name, port, server, owner, notice]() {
                logMessage(L"CCommandStartNet: the opponent left before the game began; waiting for a client again",
                           irr::ELL_INFORMATION);
                if (notice != nullptr)
                    notice->setVisible(true);
                if (owner == nullptr)
                    return;
                // The new waiting state is built with resumed set to true, so a later opponent
                // finishes it without another start being pushed.
                CHeld<ICommand> waiting =
                    adopt<ICommand>(new CCommandStartNet(name, port, server, owner, notice.get(), true));
                owner->push(waiting.get(), true);
            };
        }

        bool CCommandStartNet::OnEvent(const irr::SEvent& event)
        {
            // Only a release of Escape counts (PressedDown false), and only while still waiting;
            // every other event is passed on unhandled.
            if (finished || event.EventType != irr::EET_KEY_INPUT_EVENT || event.KeyInput.Key != irr::KEY_ESCAPE ||
                event.KeyInput.PressedDown)
                return false;
            if (waitingNotice != nullptr)
                waitingNotice->setVisible(false);
            if (stack != nullptr)
            {
                // Clears the game's commands and then asks the stack to restore what was stashed.
                stack->clear();
                stack->requestRestore(nullptr, nullptr);
            }
            return true;
        }
    }
}
