#pragma once

namespace irr
{
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // The engine drives texture units 0 to 3 only. These bind a texture of the OpenGL
        // driver to unit 4 directly and put the active unit back; the engine never touches
        // unit 4, so the binding stays until it is replaced.
        bool glUnit4Available();
        bool bindTextureToUnit4(irr::video::ITexture* texture);
        // The OpenGL name of a texture of the OpenGL driver, 0 for none.
        unsigned int openGLTextureName(irr::video::ITexture* texture);
    }
}
