#pragma once
#include <string>
#include <irrTypes.h>
#include <position2d.h>
#include "game/IUserInput.h"

namespace irr
{
    namespace scene
    {
        class ISceneManager;
        class ISceneCollisionManager;
    }
}

namespace vostrel
{
    namespace command
    {
        // A person at the mouse: registers when the game starts and, while its player is the
        // active one, turns pointer moves and left-button presses and releases over the column
        // nodes (found by ray picking) into hover, click and drop requests. Never consumes an event.
        class CCommandUserInput : public IUserInput
        {
        public:
            CCommandUserInput(const std::string& newName, const std::string& newUuid,
                              irr::scene::ISceneManager* newSceneManager);
            ~CCommandUserInput() override;

            void onStartGame() override;
            void onPlayerRegistered(const std::string& uuid, const std::string& name, irr::u8 playerId) override;
            void onActivePlayer(irr::s8 player) override;

            bool OnEvent(const irr::SEvent& event) override;
            void step() override {}
            bool wantsEvents() override { return true; }

            irr::u8 getPlayerId() const { return playerId; }
            bool isActive() const { return active; }
            irr::u8 getHoveredColumn() const { return hoveredColumn; }
            irr::u8 getPressedColumn() const { return pressedColumn; }
            const std::string& getName() const { return name; }
            const std::string& getUuid() const { return uuid; }

            // The column of a node name "Column<number>"; -1 for any other name.
            static irr::s32 columnFromNodeName(const char* nodeName);

        private:
            irr::scene::ISceneManager* sceneManager;
            irr::scene::ISceneCollisionManager* collisionManager;
            std::string name;
            std::string uuid;
            irr::u8 playerId;
            irr::u8 hoveredColumn;
            irr::u8 pressedColumn;
            bool active;
            irr::core::position2di pointer;
        };
    }
}
