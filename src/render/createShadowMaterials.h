#pragma once
#include "render/SShadowMaterialTypes.h"

namespace irr
{
    namespace io
    {
        class IFileSystem;
    }
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace shaders
    {
        class CGouraudShadowCallback;

        // Makes the shadow renderer's shader materials with the callback (borrowed; every
        // material grabs it) and tells it the hide material's type: from the programs of the data
        // files when the file system holds all of them, else from the built-in texts. Each
        // material that could not be made is logged and left at -1; nothing is made without a
        // driver or its programming services.
        SShadowMaterialTypes createShadowMaterials(irr::video::IVideoDriver* driver, irr::io::IFileSystem* files,
                                                   CGouraudShadowCallback* callback);
    }
}
