#include "render/drawCasterPass.h"
#include "render/atlasRegion.h"
#include "render/castsShadow.h"
#include "render/tileRect.h"
#include "shaders/CGouraudShadowCallback.h"
#include "shaders/setAtlasScissor.h"
#include <irrlicht.h>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Gives the node's materials the caster materials of a pass, by their kind.
            void setCasterMaterials(SShadowNodeEntry& entry, const SCasterPass& pass)
            {
                irr::scene::ISceneNode* node = entry.node.get();
                const irr::u32 count = node->getMaterialCount();
                for (irr::u32 i = 0; i < count; ++i)
                {
                    const SShadowMaterialEntry& m = entry.materialOrDefault(i);
                    irr::video::SMaterial& material = node->getMaterial(i);
                    material.MaterialType =
                        static_cast<irr::video::E_MATERIAL_TYPE>(m.transparent ? pass.transparentType : pass.otherType);
                    // Casters draw at the alpha of their texture alone.
                    material.MaterialTypeParam = 0.0f;
                    material.MaterialTypeParam2 = 0.0f;
                    material.setTexture(0, m.texture0 != nullptr ? m.texture0 : pass.whiteTexture);
                }
            }
        }

        void drawCasterPass(const SCasterPass& pass, std::vector<SShadowNodeEntry>& entries, bool& clean,
                            const irr::core::rect<irr::s32>* regions)
        {
            irr::video::IVideoDriver* driver = pass.driver;
            CGouraudShadowCallback* callback = pass.callback;
            auto casts = [&](const SShadowNodeEntry& entry, int k) {
                return castsShadow(entry, pass.transparentPass, pass.cascadeBoxes[k]);
            };
            if (regions != nullptr)
            {
                // Only the areas: each is cleared and drawn again by every caster of its cascade;
                // the scissor keeps the rest of the atlas as the last pass left it.
                driver->setRenderTarget(pass.target, false, false);
                driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
                callback->pass = pass.pass;
                clean = false;
                for (int k = 0; k < 3; ++k)
                {
                    if (regions[k].getArea() <= 0)
                        continue;
                    setAtlasScissor(&regions[k]);
                    driver->setRenderTarget(pass.target, true, true, irr::video::SColor(255, 255, 255, 255));
                    callback->cascadeIndex = k;
                    driver->setViewPort(tileRect(k, pass.atlasSize));
                    for (SShadowNodeEntry& entry : entries)
                    {
                        // A caster whose area misses the region leaves nothing in it.
                        irr::core::rect<irr::s32> area;
                        if (!casts(entry, k) ||
                            !atlasRegion(entry.node->getTransformedBoundingBox(), pass.cascadeBoxes[k],
                                         callback->lightMatrices[k], k, pass.atlasSize, area) ||
                            !area.isRectCollided(regions[k]))
                            continue;
                        setCasterMaterials(entry, pass);
                        entry.node->render();
                    }
                    // The viewport of the next cascade may equal the stale cached one.
                    driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
                }
                setAtlasScissor(nullptr);
                return;
            }
            bool anyCaster = false;
            for (const SShadowNodeEntry& entry : entries)
                for (int k = 0; k < 3 && !anyCaster; ++k)
                    anyCaster = casts(entry, k);
            // An atlas without casters is plain white; one left white by the last frame is
            // not cleared again (most frames have no transparent caster at all).
            if (!anyCaster && clean)
                return;
            clean = !anyCaster;
            driver->setRenderTarget(pass.target, true, true, irr::video::SColor(255, 255, 255, 255));
            // The driver's viewport cache is not updated by a target switch; a tile equal to the
            // stale cached viewport would be skipped.
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
            callback->pass = pass.pass;
            for (int k = 0; k < 3; ++k)
            {
                callback->cascadeIndex = k;
                driver->setViewPort(tileRect(k, pass.atlasSize));
                for (SShadowNodeEntry& entry : entries)
                {
                    if (!casts(entry, k))
                        continue;
                    setCasterMaterials(entry, pass);
                    entry.node->render();
                }
            }
        }
    }
}
