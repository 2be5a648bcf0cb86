#include "render/drawTransparentBuffers.h"
#include "render/findMesh.h"
#include <irrlicht.h>
#include <algorithm>

namespace vostrel
{
    namespace shaders
    {
        void drawTransparentBuffers(irr::video::IVideoDriver* driver, SShadowNodeEntry& entry)
        {
            // Mesh nodes draw transparent buffers only inside the scene manager's transparent
            // pass, which runs in drawAll alone: the buffers are drawn here directly.
            irr::scene::ISceneNode* node = entry.node.get();
            irr::scene::IMesh* mesh = findMesh(node, true);
            if (mesh == nullptr)
            {
                node->render();
                return;
            }
            driver->setTransform(irr::video::ETS_WORLD, node->getAbsoluteTransformation());
            const irr::u32 count = std::min<irr::u32>(mesh->getMeshBufferCount(), node->getMaterialCount());
            // Blended in the mesh's own triangle order, every face of the node that lies behind
            // another one but is drawn before it would show through it (a coin's back and rim
            // through its face, triangle by triangle). So the node's nearest surface is found
            // first (depth only, with the same program, so that both steps compute the same
            // depth), and only that surface is then blended, once per pixel, as the solid node
            // would show it. A material without the usual depth test is drawn once as it is.
            for (int step = 0; step < 2; ++step)
                for (irr::u32 i = 0; i < count; ++i)
                {
                    if (i >= entry.materials.size() || !entry.materials[i].transparent)
                        continue;
                        // A false alarm of GCC 12 at -O3: the engine's copy constructor fills the copy
                        // through its assignment operator, which returns at once on a self-assignment;
                        // GCC follows that way out, which a new object never takes, and finds ZBuffer
                        // unset there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
                    irr::video::SMaterial material = node->getMaterial(i);
                    const bool nearestOnly =
                        material.ZBuffer == irr::video::ECFN_LESSEQUAL || material.ZBuffer == irr::video::ECFN_LESS;
#pragma GCC diagnostic pop
                    if (!nearestOnly && step == 0)
                        continue;
                    if (nearestOnly && step == 0)
                    {
                        material.ColorMask = irr::video::ECP_NONE;
                        material.ZWriteEnable = true;
                    }
                    else if (nearestOnly)
                    {
                        material.ZBuffer = irr::video::ECFN_LESSEQUAL;
                        material.ZWriteEnable = false;
                    }
                    // The engine turns blending off again after the program's base material
                    // turned it on, when this is the first material set after a change of render
                    // target (a scene without an opaque node before its transparent ones).
                    if (step == 1)
                        material.BlendOperation = irr::video::EBO_ADD;
                    driver->setMaterial(material);
                    driver->drawMeshBuffer(mesh->getMeshBuffer(i));
                }
        }
    }
}
