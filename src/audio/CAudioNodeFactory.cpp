/*
 * Creates the two audio scene node types on the engine's request, either by type value or by type
 * name, and reports them as creatable types at indexes 0 and 1. Nodes are attached to a parent,
 * which keeps them alive.
 */
#include "audio/CAudioNodeFactory.h"
#include <ISceneManager.h>
#include "audio/CAudioNode.h"
#include "audio/CAudioNodePhysics.h"
#include "helpers/CHeld.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    namespace scene
    {
        irr::scene::ISceneNode* CAudioNodeFactory::addSceneNode(irr::scene::ESCENE_NODE_TYPE type,
                                                                irr::scene::ISceneNode* parent)
        {
            // Any other type gives null, so the engine can go on to ask other factories.
            if (type != AUDI && type != PHAU)
                return nullptr;
            // The factory gives its creation reference away: without a parent nothing would keep
            // the node, so it hangs below the scene root.
            if (parent == nullptr && sceneManager != nullptr)
                parent = sceneManager->getRootSceneNode();
            if (parent == nullptr)
                return nullptr;
            // The local holder drops the creation reference on return. The parent's reference then
            // keeps the node, and the caller gets a pointer it does not own.
            const CHeld<irr::scene::ISceneNode> node =
                type == AUDI ? adopt<irr::scene::ISceneNode>(new CAudioNode(parent, sceneManager))
                             : adopt<irr::scene::ISceneNode>(new CAudioNodePhysics(parent, sceneManager));
            return node.get();
        }

        irr::scene::ISceneNode* CAudioNodeFactory::addSceneNode(const irr::c8* typeName, irr::scene::ISceneNode* parent)
        {
            if (typeName == nullptr)
                return nullptr;
            // The name is matched exactly; an unknown or empty name gives null.
            if (AudioNodeTypeName == typeName)
                return addSceneNode(AUDI, parent);
            if (AudioNodePhysicsTypeName == typeName)
                return addSceneNode(PHAU, parent);
            return nullptr;
        }

        irr::scene::ESCENE_NODE_TYPE CAudioNodeFactory::getCreateableSceneNodeType(irr::u32 idx) const
        {
            // Any index past 1 gives the unknown type, which ends the engine's enumeration of this
            // factory's types.
            return idx == 0 ? AUDI : idx == 1 ? PHAU : irr::scene::ESNT_UNKNOWN;
        }

        const irr::c8* CAudioNodeFactory::getCreateableSceneNodeTypeName(irr::u32 idx) const
        {
            return idx == 0 ? AudioNodeTypeName.c_str() : idx == 1 ? AudioNodePhysicsTypeName.c_str() : nullptr;
        }

        const irr::c8* CAudioNodeFactory::getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const
        {
            return type == AUDI ? AudioNodeTypeName.c_str() : type == PHAU ? AudioNodePhysicsTypeName.c_str() : nullptr;
        }
    }
}
