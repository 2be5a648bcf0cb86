/*
 * Declares a scene renderer that meets the ISceneRenderer interface by holding its own CShader.
 * The shadow renderer lives exactly as long as this object, and getShader lends it out without
 * passing ownership. Only the declarations are here, so initialize is the one method whose body is
 * visible, and it does nothing.
 */
#pragma once
#include <memory>
#include "render/ISceneRenderer.h"

namespace irr
{
    class IrrlichtDevice;
    namespace video
    {
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace shaders
    {
        class CShader;
    }

    namespace render
    {
        // The renderer the game draws with: cascaded sun shadows through CShader.
        class CSceneRenderer_AiShader : public ISceneRenderer
        {
        public:
            // Explicit, so a bare device pointer never converts into a renderer by accident.
            explicit CSceneRenderer_AiShader(irr::IrrlichtDevice* device);
            ~CSceneRenderer_AiShader() override;

            void addNode(irr::scene::ISceneNode* node) override;
            void removeNode(irr::scene::ISceneNode* node) override;
            void renderShadowMaps() override;
            void renderScene() override;
            void clearNodes() override;
            void initialize() override {}
            bool prepare() override;
            irr::u32 getShadowedFrames() const override { return shadowedFrames; }
            std::string getName() override;
            void setSceneManager(irr::scene::ISceneManager* sceneManager) override;
            void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) override;
            void updateNodeMaterials(irr::scene::ISceneNode* node) override;
            void setShadowMapSize(irr::s32 size) override;
            void setCascadeExtent(irr::u32 cascade, irr::f32 extent) override;
            void setLightDirection(const irr::core::vector3df& direction) override;
            void setAmbientColor(const irr::video::SColor& color) override;

            // Borrowed: the renderer owns the shadow renderer.
            shaders::CShader* getShader() const { return shader.get(); }

        private:
            // Sole owner of the CShader: it is destroyed with this renderer, so a pointer from
            // getShader must not be kept past that.
            std::unique_ptr<shaders::CShader> shader;
            irr::video::IVideoDriver* driver;
            // Starts at zero and is read only through getShadowedFrames in what is declared here.
            irr::u32 shadowedFrames = 0;
        };
    }
}
