/*
 * Makes the procedural sky box for the scene loader by type id or by type name. The name overload
 * passes on to the id overload, so both share the parent fallback and the defaults. The queries
 * describe one creatable type, at index 0.
 */
#include "scene/CVostrelSkyboxFactory.h"
#include "helpers/CHeld.h"
#include <ISceneManager.h>
#include "scene/CVostrelSkyBox.h"
#include "scene/sceneNodeTypes.h"

namespace vostrel
{
    namespace scene
    {
        irr::scene::ISceneNode* CVostrelSkyboxFactory::addSceneNode(irr::scene::ESCENE_NODE_TYPE type,
                                                                    irr::scene::ISceneNode* parent)
        {
            if (type != VGSB)
                return nullptr;
            // The factory gives its creation reference away: without a parent nothing would keep
            // the node, so it hangs below the scene root.
            if (parent == nullptr && sceneManager != nullptr)
                parent = sceneManager->getRootSceneNode();
            // No parent was given and no scene manager is known, so no node is made.
            if (parent == nullptr)
                return nullptr;
            // The worker computes the first faces: the loader sets the file's parameters next.
            const CHeld<CVostrelSkyBox> node =
                adopt(new CVostrelSkyBox(parent, sceneManager, -1, 12.0f, 45.0f, 0.0f, 1024, false));
            return node.get();
        }

        irr::scene::ISceneNode* CVostrelSkyboxFactory::addSceneNode(const irr::c8* typeName,
                                                                    irr::scene::ISceneNode* parent)
        {
            // The null check comes first because comparing a std::string with a null C string
            // reads through the pointer.
            if (typeName == nullptr || SkyboxTypeName != typeName)
                return nullptr;
            return addSceneNode(VGSB, parent);
        }

        irr::scene::ESCENE_NODE_TYPE CVostrelSkyboxFactory::getCreateableSceneNodeType(irr::u32 idx) const
        {
            return idx == 0 ? VGSB : irr::scene::ESNT_UNKNOWN;
        }

        const irr::c8* CVostrelSkyboxFactory::getCreateableSceneNodeTypeName(irr::u32 idx) const
        {
            // The name is a namespace-scope inline string, so the returned pointer stays valid
            // while the program runs.
            return idx == 0 ? SkyboxTypeName.c_str() : nullptr;
        }

        const irr::c8* CVostrelSkyboxFactory::getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const
        {
            return type == VGSB ? SkyboxTypeName.c_str() : nullptr;
        }
    }
}
