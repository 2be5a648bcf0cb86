#pragma once
#include <string>
#include <ESceneNodeTypes.h>
#include <irrTypes.h>

namespace vostrel
{
    namespace scene
    {
        // Type ids of the own scene nodes, packed like the engine's: first character in the lowest byte.
        constexpr irr::scene::ESCENE_NODE_TYPE makeNodeType(char a, char b, char c, char d)
        {
            return static_cast<irr::scene::ESCENE_NODE_TYPE>(MAKE_IRR_ID(a, b, c, d));
        }

        // The procedural sky box ("VostrelSkybox").
        constexpr irr::scene::ESCENE_NODE_TYPE VGSB = makeNodeType('V', 'G', 'S', 'B');
        // The audio node ("AudioNode").
        constexpr irr::scene::ESCENE_NODE_TYPE AUDI = makeNodeType('A', 'U', 'D', 'I');
        // The physics audio node ("AudioNodePhysics").
        constexpr irr::scene::ESCENE_NODE_TYPE PHAU = makeNodeType('P', 'H', 'A', 'U');
        // A physics body: the parent that steers a physics audio node.
        constexpr irr::scene::ESCENE_NODE_TYPE BODY = makeNodeType('b', 'o', 'd', 'y');

        // Type names of the scene files.
        inline const std::string SkyboxTypeName = "VostrelSkybox";
        inline const std::string AudioNodeTypeName = "AudioNode";
        inline const std::string AudioNodePhysicsTypeName = "AudioNodePhysics";
        // Physics node kinds that other programs of the framework define; nothing here reads them.
        inline const std::string PhysicsNodeBodyTypeName = "PhysicsNodeBody";
        inline const std::string PhysicsNodeGeomTypeName = "PhysicsNodeGeom";
        inline const std::string PhysicsNodeJointTypeName = "PhysicsNodeJoint";
        inline const std::string PhysicsNodeRaycaseVehicleTypeName = "PhysicsNodeRaycaseVehicle";
        inline const std::string PhysicsNodeWorldTypeName = "PhysicsNodeWorld";
    }
}
