#pragma once
#include <string>
#include <vector>
#include <ESceneNodeTypes.h>
#include <matrix4.h>
#include <vector2d.h>
#include <vector3d.h>

namespace irr
{
    namespace scene
    {
        class ISceneNode;
        class ISceneManager;
        class IMeshBuffer;
    }
    namespace io
    {
        class IAttributes;
    }
}

namespace vostrel
{
    // Depth first, the start node first: the first node of that type (or any type with ESNT_ANY)
    // and that name (or any name when empty). Null when none matches or start is null. The
    // result is borrowed (not grabbed): the scene manager owns it.
    irr::scene::ISceneNode* findSceneNode(irr::scene::ESCENE_NODE_TYPE type, const std::string& name,
                                          irr::scene::ISceneNode* start);

    // The point in normalised device coordinates of the active camera; (-1000, -1000) without a
    // camera, (-10000, -10000) behind it.
    irr::core::vector2df getScreenPosition(irr::scene::ISceneManager* sceneManager, const irr::core::vector3df& point);

    // Copies one attribute of the source into the target under the same name (added when missing,
    // replaced when present with the same type). Float arrays, integer arrays and binary data are
    // not copied. An enumeration already in the target keeps its literals and takes the value.
    // True when the attribute was copied.
    bool copyAttribute(irr::io::IAttributes* source, irr::s32 index, irr::io::IAttributes* target);
    // Every attribute of the source, in order; nothing unless both are given.
    void copyAttributes(irr::io::IAttributes* source, irr::io::IAttributes* target);
    // Gives target the attributes of source, written by the source and read by the target through
    // a fresh attribute set of the source's scene manager (both borrowed; nothing without a
    // scene manager or file system). What clone() of a node of our own copies.
    void copyNodeAttributes(const irr::scene::ISceneNode* source, irr::scene::ISceneNode* target);

    // Merges the buffers into one triangle list whose vertices closer than the tolerance are welded.
    void flattenMeshBuffers(std::vector<irr::scene::IMeshBuffer*> buffers, std::vector<irr::core::vector3df>& vertices,
                            std::vector<irr::s32>& indices, const irr::core::matrix4& transform, irr::f32 tolerance);
}
