#pragma once

namespace irr
{
    namespace scene
    {
        class IMesh;
        class ISceneNode;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // The mesh a mesh or animated mesh node draws (borrowed: the node keeps it): for an
        // animated node the mesh of its current frame, or of its first frame when currentFrame is
        // false; null for other nodes and for null.
        irr::scene::IMesh* findMesh(irr::scene::ISceneNode* node, bool currentFrame);
    }
}
