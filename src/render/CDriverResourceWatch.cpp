/*
 * Snapshots the driver's textures and material renderer count at mark; madeSinceMark compares the
 * driver against that snapshot and names what was added.
 */
#include "render/CDriverResourceWatch.h"
#include <algorithm>
#include <IMaterialRenderer.h>
#include <ITexture.h>
#include <IVideoDriver.h>

namespace vostrel
{
    namespace render
    {
        void CDriverResourceWatch::setDriver(irr::video::IVideoDriver* newDriver)
        {
            driver = newDriver;
            // The old snapshot is dropped, since its pointers came from the previous driver.
            textures.clear();
            materialRenderers = 0;
        }

        void CDriverResourceWatch::mark()
        {
            textures.clear();
            materialRenderers = 0;
            if (driver == nullptr)
                return;
            const irr::u32 count = driver->getTextureCount();
            textures.reserve(count);
            for (irr::u32 i = 0; i < count; ++i)
                textures.push_back(driver->getTextureByIndex(i));
            // Sorted by pointer so that madeSinceMark can look up each texture with a binary
            // search.
            std::sort(textures.begin(), textures.end());
            materialRenderers = driver->getMaterialRendererCount();
        }

        std::vector<std::string> CDriverResourceWatch::madeSinceMark() const
        {
            std::vector<std::string> made;
            if (driver == nullptr)
                return made;
            const irr::u32 count = driver->getTextureCount();
            for (irr::u32 i = 0; i < count; ++i)
            {
                const irr::video::ITexture* texture = driver->getTextureByIndex(i);
                // A texture counts as new when its pointer was not in the snapshot, whatever its
                // index is now.
                if (texture == nullptr || std::binary_search(textures.begin(), textures.end(), texture))
                    continue;
                made.push_back(std::string("texture ") + texture->getName().getPath().c_str());
            }
            // Renderers are compared by count only: with 10 at the mark and 12 now, indices 10 and
            // 11 are reported, and one without a name is reported by its index.
            for (irr::u32 i = materialRenderers; i < driver->getMaterialRendererCount(); ++i)
            {
                const irr::c8* name = driver->getMaterialRendererName(i);
                made.push_back(std::string("material ") + (name != nullptr ? name : std::to_string(i).c_str()));
            }
            return made;
        }
    }
}
