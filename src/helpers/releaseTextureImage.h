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
    // The OpenGL driver of this engine version keeps a system-memory copy of every texture's
    // pixels after each upload. A texture that its owner always writes whole (a write-only lock
    // of every pixel) needs no copy between uploads: this drops it. The next lock makes a new one
    // (unlock uploads it and the engine keeps it again, so call this after each upload). Not for
    // textures locked to read or to change a part: without the copy the engine reads the driver's
    // pixels back upside down. Returns whether a copy was dropped; a null texture or one of
    // another driver drops nothing. Borrows the texture.
    bool releaseTextureImage(irr::video::ITexture* texture);
}
