#pragma once
#include <SMaterial.h>
#include <vector>
#include "helpers/CHeld.h"

namespace irr
{
    namespace scene
    {
        class ISceneNode;
    }
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // What the shadow renderer keeps of one material of a registered node.
        struct SShadowMaterialEntry
        {
            bool transparent = false;
            irr::f32 alpha = 1.0f;
            irr::video::ITexture* texture0 = nullptr;
            irr::video::ITexture* texture1 = nullptr;
            irr::s32 ownType = 0;
            bool twoLayer = false;
            bool has2TCoords = false;
            bool receivesShadow = true;
            // The node's own material as the renderer found it before it swapped in its own;
            // put back whole at the end of every frame (parameters, layers and all).
            irr::video::SMaterial own;
            bool ownKnown = false;
        };

        // One registered node, with the renderer's reference to it.
        struct SShadowNodeEntry
        {
            CHeld<irr::scene::ISceneNode> node;
            std::vector<SShadowMaterialEntry> materials;
            bool lit = true;
            bool hasOpaque = false;
            bool hasTransparent = false;
            // The receive flag the node was registered with (GouraudShading of material 0).
            bool receive = true;

            // The record of the node's material i; past the end of the records a default one
            // (opaque, untextured, receiving).
            const SShadowMaterialEntry& materialOrDefault(irr::u32 i) const
            {
                static const SShadowMaterialEntry fallback;
                return i < materials.size() ? materials[i] : fallback;
            }
        };
    }
}
