/*
 * Turns mouse input into column requests for one player. onStartGame registers the uuid and name;
 * onPlayerRegistered keeps the id given to this uuid; onActivePlayer turns input on only while
 * that id is the active player. OnEvent then ray-picks the node under the last known pointer. It
 * sends a hover when the column changes, a click when the press is on the hovered column, and a
 * drop when the button is released over the clicked column.
 */
#include "game/CCommandUserInput.h"
#include <cstdlib>
#include <cstring>
#include <ISceneCollisionManager.h>
#include <ISceneManager.h>
#include <ISceneNode.h>
#include <ICameraSceneNode.h>
#include "game/GameElementNames.h"
#include "game/SGameBoard.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace command
    {
        // The collision manager is taken once from the scene manager. playerId 0 means not yet
        // registered, and both columns start at NoColumn.
        CCommandUserInput::CCommandUserInput(const std::string& newName, const std::string& newUuid,
                                             irr::scene::ISceneManager* newSceneManager)
            : sceneManager(newSceneManager),
              collisionManager(newSceneManager != nullptr ? newSceneManager->getSceneCollisionManager() : nullptr),
              name(newName), uuid(newUuid), playerId(0), hoveredColumn(NoColumn), pressedColumn(NoColumn),
              active(false), pointer(0, 0)
        {}

        CCommandUserInput::~CCommandUserInput() {}

        void CCommandUserInput::onStartGame()
        {
            logMessage(L"CCommandUserInput: Game will start, I need to register", irr::ELL_INFORMATION);
            sendRegisterPlayer(uuid, name);
        }

        void CCommandUserInput::onPlayerRegistered(const std::string& messageUuid, const std::string& playerName,
                                                   irr::u8 id)
        {
            // Registrations of other players arrive here too; only the one with this input's uuid
            // sets the id.
            if (messageUuid != uuid)
                return;
            logMessage((L"CCommandUserInput: I got an internal Id " + std::to_wstring(id) +
                        L" after registering (Name=" + toWideString(playerName) + L", uuid=" +
                        toWideString(messageUuid) + L"/" + toWideString(uuid) + L")")
                           .c_str(),
                       irr::ELL_INFORMATION);
            playerId = id;
        }

        void CCommandUserInput::onActivePlayer(irr::s8 player)
        {
            // Id 0 is never made active, so an unregistered input stays inactive even when player
            // 0 is named.
            if (player == static_cast<irr::s8>(playerId) && playerId != 0)
            {
                logMessage((L"CCommandUserInput: I (" + std::to_wstring(player) + L" / " + std::to_wstring(playerId) +
                            L") am now the active player")
                               .c_str(),
                           irr::ELL_INFORMATION);
                active = true;
            }
            else
            {
                // Losing the turn forgets the hover without sending a hover-off; pressedColumn is
                // kept.
                active = false;
                hoveredColumn = NoColumn;
            }
        }

        irr::s32 CCommandUserInput::columnFromNodeName(const char* nodeName)
        {
            const size_t prefixLength = std::strlen(elements::ColumnPrefix);
            // Rejects null, names without the prefix and the bare prefix, so "Column" alone gives
            // -1 while "Column3" gives 3.
            if (nodeName == nullptr || std::strncmp(nodeName, elements::ColumnPrefix, prefixLength) != 0 ||
                std::strlen(nodeName) <= prefixLength)
                return -1;
            // atoi reads the leading digits and the cast keeps the result in 0..255: "Column300"
            // gives 44 and "ColumnX" gives 0.
            return static_cast<irr::u8>(std::atoi(nodeName + prefixLength));
        }

        bool CCommandUserInput::OnEvent(const irr::SEvent& event)
        {
            if (!active || event.EventType != irr::EET_MOUSE_INPUT_EVENT)
                return false;
            const irr::SEvent::SMouseInput& mouse = event.MouseInput;
            // Only moves update the pointer, so presses and releases are picked at the last
            // moved-to position rather than at their own coordinates.
            if (mouse.Event == irr::EMIE_MOUSE_MOVED)
                pointer = irr::core::position2di(mouse.X, mouse.Y);

            irr::scene::ISceneNode* hit = nullptr;
            // Picking needs an active camera; without one nothing is hit and the event counts as
            // off the board.
            if (collisionManager != nullptr && sceneManager != nullptr && sceneManager->getActiveCamera() != nullptr)
            {
                const irr::core::line3df ray = collisionManager->getRayFromScreenCoordinates(pointer, nullptr);
                irr::core::vector3df point;
                irr::core::triangle3df triangle;
                hit = collisionManager->getSceneNodeAndCollisionPointFromRay(ray, point, triangle, 0, nullptr, false);
            }

            const irr::s32 column = hit != nullptr ? columnFromNodeName(hit->getName()) : -1;
            if (column >= 0)
            {
                const irr::u8 c = static_cast<irr::u8>(column);
                switch (mouse.Event)
                {
                case irr::EMIE_MOUSE_MOVED:
                    // A hover is sent only when the column changes, not on every move within it.
                    if (c != hoveredColumn)
                    {
                        hoveredColumn = c;
                        sendHoverColumn(playerId, c);
                    }
                    break;
                case irr::EMIE_LMOUSE_PRESSED_DOWN:
                    // A press counts only on the hovered column, which an earlier move must have
                    // set.
                    if (c == hoveredColumn)
                    {
                        pressedColumn = c;
                        sendClickColumn(playerId, c);
                    }
                    break;
                case irr::EMIE_LMOUSE_LEFT_UP:
                    // The drop needs the release over the pressed column; a release elsewhere
                    // keeps pressedColumn, so a later release back over it still drops.
                    if (c == pressedColumn)
                    {
                        sendCoinDrop(playerId, c);
                        pressedColumn = NoColumn;
                    }
                    break;
                default: break;
                }
            }
            else if (hoveredColumn < BoardColumns)
            {
                // Leaving the board sends a single hover-off with NoColumn; the BoardColumns check
                // stops repeats while the pointer stays off.
                sendHoverColumn(playerId, NoColumn);
                hoveredColumn = NoColumn;
            }
            // No event is consumed, so other commands still see every mouse event.
            return false;
        }
    }
}
