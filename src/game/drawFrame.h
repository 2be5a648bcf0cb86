#pragma once

namespace irr
{
    namespace video
    {
        class IVideoDriver;
    }
    namespace scene
    {
        class ISceneManager;
    }
    namespace gui
    {
        class IGUIEnvironment;
    }
}

namespace vostrel
{
    namespace command
    {
        // One frame of a screen without the game's renderer (the menu, the server search): clears
        // to black, draws the scene and then the GUI. Nothing without a driver; a null scene
        // manager or GUI is left out; nothing either in a frame the program's CIdleFrames leaves
        // out. Borrows all three.
        void drawFrame(irr::video::IVideoDriver* driver, irr::scene::ISceneManager* sceneManager,
                       irr::gui::IGUIEnvironment* gui);
    }
}
