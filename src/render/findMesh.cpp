/*
 * Finds the mesh behind a scene node by testing its runtime type with dynamic_cast: first as an
 * animated mesh node, then as a static mesh node. Any other node, and a null node, yields null.
 */
#include "render/findMesh.h"
#include <IAnimatedMeshSceneNode.h>
#include <IMeshSceneNode.h>

namespace vostrel
{
    namespace shaders
    {
        irr::scene::IMesh* findMesh(irr::scene::ISceneNode* node, bool currentFrame)
        {
            if (node == nullptr)
                return nullptr;
            if (irr::scene::IAnimatedMeshSceneNode* animated = dynamic_cast<irr::scene::IAnimatedMeshSceneNode*>(node))
            {
                irr::scene::IAnimatedMesh* mesh = animated->getMesh();
                if (mesh == nullptr)
                    return nullptr;
                // getFrameNr returns a float, which is cut to a whole frame here; the other branch
                // asks for frame 0 at detail level 255 with no loop range.
                return currentFrame ? mesh->getMesh(static_cast<irr::s32>(animated->getFrameNr()))
                                    : mesh->getMesh(0, 255, -1, -1);
            }
            if (irr::scene::IMeshSceneNode* meshNode = dynamic_cast<irr::scene::IMeshSceneNode*>(node))
                return meshNode->getMesh();
            return nullptr;
        }
    }
}
