#pragma once
#include <IReferenceCounted.h>

namespace irr
{
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace gui
    {
        // Decides which of the driver's textures a texture dialog offers.
        class ITextureFilter : public irr::IReferenceCounted
        {
        public:
            ~ITextureFilter() override = default;
            virtual bool accept(irr::video::ITexture* texture) = 0;
        };
    }
}
