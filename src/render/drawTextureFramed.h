#pragma once
#include <SColor.h>
#include <rect.h>

namespace irr
{
    namespace video
    {
        class IVideoDriver;
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // Draws the whole texture scaled into the area, with a frame one pixel outside it and the
        // lines that part a shadow atlas's tiles (the middle row, and the middle column below it);
        // nothing for a null texture or an empty area.
        void drawTextureFramed(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                               const irr::core::rect<irr::s32>& area, irr::video::SColor frame,
                               irr::video::SColor line);
    }
}
