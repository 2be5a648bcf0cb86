#pragma once
#include <string>
#include <IAttributeExchangingObject.h>
#include <ESceneNodeTypes.h>
#include <SColor.h>
#include <vector3d.h>

namespace irr
{
    namespace scene
    {
        class ISceneManager;
        class ISceneNode;
    }
}

namespace vostrel
{
    namespace render
    {
        // The service that draws the 3D scene. A frame is drawn as: driver beginScene,
        // renderShadowMaps, renderScene, GUI drawAll, driver endScene. Nodes that take part in
        // shadowed rendering are announced with addNode and withdrawn with removeNode before the
        // engine deletes them. Reference counted through the engine's attribute-exchange base.
        //
        // Usage: one frame of a screen that shows the shadowed scene.
        //
        //     render::ISceneRenderer* renderer = hub->getSceneRenderer();   // borrowed
        //     renderer->addNode(sceneManager->getRootSceneNode());          // once, after loading
        //     driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        //     renderer->renderShadowMaps();
        //     renderer->renderScene();
        //     gui->drawAll();
        //     driver->endScene();
        //     ...
        //     renderer->removeNode(coin);   // before coin->remove()
        //
        // Nodes are borrowed, never grabbed: the scene manager owns them.
        class ISceneRenderer : public irr::io::IAttributeExchangingObject
        {
        public:
            virtual ~ISceneRenderer() = default;

            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override
            {}
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override
            {}

            // Makes the node and all its children take part in shadowed rendering; a known node is refreshed.
            virtual void addNode(irr::scene::ISceneNode* node) = 0;
            // Forgets the node and its children, giving back their own materials.
            virtual void removeNode(irr::scene::ISceneNode* node) = 0;
            // Brings the shadow maps up to date; once per frame before renderScene.
            virtual void renderShadowMaps() = 0;
            // Draws the scene into the frame the caller began; afterwards the viewport is the whole screen.
            virtual void renderScene() = 0;
            // Forgets every node (materials given back).
            virtual void clearNodes() = 0;
            // Called once by the creator right after construction.
            virtual void initialize() = 0;
            virtual std::string getName() = 0;
            // Borrowed; must outlive the renderer's use of it.
            virtual void setSceneManager(irr::scene::ISceneManager* sceneManager) = 0;
            // Nodes of this type are drawn as they are, first, and never take part in shadowing.
            virtual void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) = 0;
            // Re-reads the materials of a known node; null means every known node.
            virtual void updateNodeMaterials(irr::scene::ISceneNode* node) {}
            // Edge length in pixels of the shadow atlas.
            virtual void setShadowMapSize(irr::s32 size) {}
            // World-space width of the light box of shadow cascade 0, 1 or 2.
            virtual void setCascadeExtent(irr::u32 cascade, irr::f32 extent) {}
            // Direction from the scene towards the light.
            virtual void setLightDirection(const irr::core::vector3df& direction) {}
            virtual void setAmbientColor(const irr::video::SColor& color) {}
            // Makes now what the shadowed frames would otherwise make inside them (render
            // targets, the driver's code of the programs and the like), so that no frame of a
            // game takes longer than the others, its first and the one of its end included. The
            // program calls it between frames once its first frame is on the screen, again
            // after each following frame while it returns true (each call a step of the work);
            // renderShadowMaps makes whatever is still missing.
            virtual bool prepare() { return false; }
            // Frames this renderer drew with its own programs (renderScene calls), for the
            // program's checks of what a game frame makes; 0 when it draws as the engine does.
            virtual irr::u32 getShadowedFrames() const { return 0; }
        };
    }
}
