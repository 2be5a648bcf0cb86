#pragma once
#include "render/ISceneRenderer.h"

namespace vostrel
{
    namespace render
    {
        // The fallback renderer: the engine draws its scene graph as usual, with no shadows.
        // The scene manager is not grabbed (it outlives the renderer) and may be null.
        class CSceneRenderer_default : public ISceneRenderer
        {
        public:
            // The flag is accepted for the hub's call form and has no effect on this renderer.
            explicit CSceneRenderer_default(irr::scene::ISceneManager* newSceneManager, bool enabled = true);

            void addNode(irr::scene::ISceneNode* node) override {}
            void removeNode(irr::scene::ISceneNode* node) override {}
            void renderShadowMaps() override {}
            void renderScene() override;
            void clearNodes() override {}
            void initialize() override {}
            std::string getName() override;
            void setSceneManager(irr::scene::ISceneManager* newSceneManager) override;
            void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) override {}

            irr::scene::ISceneManager* getSceneManager() const { return sceneManager; }

        private:
            irr::scene::ISceneManager* sceneManager;
        };
    }
}
