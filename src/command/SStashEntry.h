#pragma once
#include <vector>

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
        // reference each.
        struct SStashEntry
        {
            irr::scene::ICameraSceneNode* camera = nullptr;
            CStashGUI* gui = nullptr;
            CStashScene* scene = nullptr;
            std::vector<ICommand*> commands;
        };
    }
}
