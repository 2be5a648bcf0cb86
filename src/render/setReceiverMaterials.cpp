/*
 * Prepares a registered node's materials for one receiver pass of one kind. Each material whose
 * transparent flag matches the kind gets the pass's receiver, two-layer or transparent receiver
 * type, its own texture on layer 0, and the shadow atlases on the following layers. Each other
 * material gets the pass's hideType. The values in the shared callback are written for this node
 * here, so the call must come just before that node is drawn with the pass.
 */
#include "render/setReceiverMaterials.h"
#include "shaders/CGouraudShadowCallback.h"
#include <irrlicht.h>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Layers at or beyond MATERIAL_MAX_TEXTURES are silently skipped. Clamping keeps
            // lookups at an atlas border from wrapping to the opposite side. Depth layers have
            // every filter turned off, so each lookup reads one stored texel instead of an average
            // of neighbouring depths.
            void setAtlasLayer(irr::video::SMaterial& material, irr::u32 layer, irr::video::ITexture* texture,
                               bool depth)
            {
                if (layer >= irr::video::MATERIAL_MAX_TEXTURES)
                    return;
                material.setTexture(layer, texture);
                irr::video::SMaterialLayer& l = material.TextureLayer[layer];
                l.TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
                l.TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
                if (depth)
                {
                    l.BilinearFilter = false;
                    l.TrilinearFilter = false;
                    l.AnisotropicFilter = 0;
                }
            }

            // Fills three consecutive layers starting at firstAtlasLayer: the depth atlas, then
            // the transparent depth atlas or white, then the colour atlas or white. With
            // firstAtlasLayer 1 these are layers 1, 2 and 3.
            void setReceiverLayers(irr::video::SMaterial& material, irr::u32 firstAtlasLayer, const SReceiverPass& pass)
            {
                setAtlasLayer(material, firstAtlasLayer, pass.depthAtlas, true);
                setAtlasLayer(material, firstAtlasLayer + 1,
                              pass.transDepthAtlas != nullptr ? pass.transDepthAtlas : pass.whiteTexture, true);
                // The two-layer receiver reads the colour atlas from unit 4, bound by the callback.
                setAtlasLayer(material, firstAtlasLayer + 2,
                              pass.colorAtlas != nullptr ? pass.colorAtlas : pass.whiteTexture, false);
            }
        }

        void setReceiverMaterials(SShadowNodeEntry& entry, bool transparentKind, const SReceiverPass& pass)
        {
            irr::scene::ISceneNode* node = entry.node.get();
            CGouraudShadowCallback* callback = pass.callback;
            // Layer 0 of a material without a texture of its own is white (the engine leaves a
            // unit's previous texture bound when a layer is empty).
            auto layer0Texture = [&](irr::video::ITexture* texture) {
                return texture != nullptr ? texture : pass.whiteTexture;
            };
            // The callback is shared by every node the pass draws, so its values are set again for
            // each node. The transparent branch below never writes twoLayer or has2TCoords, so
            // they are zeroed here for that kind.
            callback->isTransparent = transparentKind ? 1 : 0;
            if (transparentKind)
            {
                callback->twoLayer = 0;
                callback->has2TCoords = 0;
            }
            callback->receivesShadow = entry.receive ? 1 : 0;
            const irr::u32 count = node->getMaterialCount();
            // alpha, twoLayer and has2TCoords are written once for each matching material, so
            // after the loop the callback holds the values of the node's last matching material.
            for (irr::u32 i = 0; i < count; ++i)
            {
                const SShadowMaterialEntry& m = entry.materialOrDefault(i);
                irr::video::SMaterial& material = node->getMaterial(i);
                // A material of the other kind still gets a material type, the hide one, so that
                // it is not drawn with the receiver type of this pass.
                if (m.transparent != transparentKind)
                {
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(pass.hideType);
                    continue;
                }
                if (transparentKind)
                {
                    callback->alpha = m.alpha;
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(pass.transparentReceiverType);
                    // The transparent receiver reads its alpha from MaterialTypeParam and its
                    // second-coordinates flag from MaterialTypeParam2, as 1 or 0.
                    material.MaterialTypeParam = m.alpha;
                    material.MaterialTypeParam2 = m.has2TCoords ? 1.0f : 0.0f;
                    material.setTexture(0, layer0Texture(m.texture0));
                    setReceiverLayers(material, 1, pass);
                    continue;
                }
                callback->alpha = 1.0f;
                callback->twoLayer = m.twoLayer ? 1 : 0;
                callback->has2TCoords = m.has2TCoords ? 1 : 0;
                material.MaterialTypeParam = 1.0f;
                material.setTexture(0, layer0Texture(m.texture0));
                // The surface texture tiles (repeats) on layer 0. In the two-layer case, layer 1
                // is clamped in U but repeats in V.
                material.TextureLayer[0].TextureWrapU = irr::video::ETC_REPEAT;
                material.TextureLayer[0].TextureWrapV = irr::video::ETC_REPEAT;
                if (m.twoLayer)
                {
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(pass.twoLayerType);
                    material.MaterialTypeParam2 = m.has2TCoords ? 1.0f : 0.0f;
                    material.setTexture(1, layer0Texture(m.texture1));
                    material.TextureLayer[1].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
                    material.TextureLayer[1].TextureWrapV = irr::video::ETC_REPEAT;
                    // Layers 0 and 1 are taken by the surface textures, so the two depth atlases
                    // move to layers 2 and 3, and the colour atlas is not set as a layer here.
                    setAtlasLayer(material, 2, pass.depthAtlas, true);
                    setAtlasLayer(material, 3,
                                  pass.transDepthAtlas != nullptr ? pass.transDepthAtlas : pass.whiteTexture, true);
                }
                else
                {
                    // A single-texture opaque material has layer 0 for its own texture and the
                    // three atlases on layers 1 to 3, with MaterialTypeParam2 set to 0.
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(pass.receiverType);
                    material.MaterialTypeParam2 = 0.0f;
                    setReceiverLayers(material, 1, pass);
                }
            }
        }
    }
}
