#include "helpers/releaseTextureImage.h"
#include <IrrCompileConfig.h>
#include <ITexture.h>
#include <COpenGLTexture.h>

namespace vostrel
{
    namespace
    {
        // The copy is a protected member; a member pointer taken in a derived class reads it on
        // any texture of the class.
        struct SKeptTextureImage : irr::video::COpenGLTexture
        {
            static irr::video::IImage*& of(irr::video::COpenGLTexture& texture)
            {
                return texture.*(&SKeptTextureImage::Image);
            }
        };
    }

    bool releaseTextureImage(irr::video::ITexture* texture)
    {
        if (texture == nullptr || texture->getDriverType() != irr::video::EDT_OPENGL)
            return false;
        irr::video::IImage*& image = SKeptTextureImage::of(*static_cast<irr::video::COpenGLTexture*>(texture));
        if (image == nullptr)
            return false;
        image->drop();
        image = nullptr;
        return true;
    }
}
