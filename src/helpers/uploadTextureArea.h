#pragma once
#include <position2d.h>

namespace irr
{
    namespace video
    {
        class IImage;
        class ITexture;
    }
}

namespace vostrel
{
    // Writes an image into an area of a texture of the OpenGL driver straight to the driver, for
    // textures kept without the engine's system-memory copy (releaseTextureImage): a lock of such
    // a texture to change a part would read it back upside down. The image and the texture are
    // both A8R8G8B8; the image's top left corner goes to `at` (y down, as the engine's images),
    // and what falls outside the texture is left out. The texture bound to the active unit stays
    // bound. False (nothing written) for another driver or format, or a null argument. Borrows
    // both.
    bool uploadTextureArea(irr::video::ITexture* texture, irr::video::IImage* image, const irr::core::position2di& at);
}
