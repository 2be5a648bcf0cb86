#pragma once
#include <ISceneManager.h>
#include <ISceneNodeFactory.h>

namespace vostrel
{
    namespace scene
    {
        // Lets scene files hold the procedural sky box (type name "VostrelSkybox", type id VGSB).
        class CVostrelSkyboxFactory : public irr::scene::ISceneNodeFactory
        {
        public:
            // The scene manager is not grabbed.
            explicit CVostrelSkyboxFactory(irr::scene::ISceneManager* manager) : sceneManager(manager) {}

            // A new sky box owned by its parent (the scene root when none is given); null for other types.
            irr::scene::ISceneNode* addSceneNode(irr::scene::ESCENE_NODE_TYPE type,
                                                 irr::scene::ISceneNode* parent = 0) override;
            irr::scene::ISceneNode* addSceneNode(const irr::c8* typeName, irr::scene::ISceneNode* parent = 0) override;
            irr::u32 getCreatableSceneNodeTypeCount() const override { return 1; }
            irr::scene::ESCENE_NODE_TYPE getCreateableSceneNodeType(irr::u32 idx) const override;
            const irr::c8* getCreateableSceneNodeTypeName(irr::u32 idx) const override;
            const irr::c8* getCreateableSceneNodeTypeName(irr::scene::ESCENE_NODE_TYPE type) const override;

        private:
            irr::scene::ISceneManager* sceneManager;
        };
    }
}
