#pragma once
#include <vector>
#include "helpers/CHeld.h"

namespace irr
{
    namespace scene
    {
        class ICameraSceneNode;
    }
}

namespace vostrel
{
    namespace command
    {
        class ICommand;
        class CStashGUI;
        class CStashScene;

        // One parked stack: the camera active when it was parked (not grabbed), the holders of the
        // parked scene nodes and GUI elements (owned), and the commands, bottom first, one
        // holder each.
        struct SStashEntry
        {
            irr::scene::ICameraSceneNode* camera = nullptr;
            CHeld<CStashGUI> gui;
            CHeld<CStashScene> scene;
            std::vector<CHeld<ICommand>> commands;
        };
    }
}
