/*
 * Draws the scene through a shader object it owns: most methods forward straight to it, addNode
 * and removeNode walk a node's subtree to register or unregister it, and renderScene restores a
 * full-screen viewport afterwards. The driver is taken from the device once, at construction.
 */
#include "render/CSceneRenderer_AiShader.h"
#include "render/CShader.h"
#include <irrlicht.h>
#include <memory>
#include "helpers/CHeld.h"

namespace vostrel
{
    namespace render
    {
        // With a null device the shader still receives it as given, and driver stays null, so
        // renderScene skips the viewport reset.
        CSceneRenderer_AiShader::CSceneRenderer_AiShader(irr::IrrlichtDevice* device)
            : shader(std::make_unique<shaders::CShader>(device)),
              driver(device != nullptr ? device->getVideoDriver() : nullptr)
        {}

        CSceneRenderer_AiShader::~CSceneRenderer_AiShader() = default;

        void CSceneRenderer_AiShader::addNode(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            // A node counts as a mesh by its class or by its reported type, so either one alone is
            // enough for it to be registered.
            if (dynamic_cast<irr::scene::IMeshSceneNode*>(node) != nullptr ||
                dynamic_cast<irr::scene::IAnimatedMeshSceneNode*>(node) != nullptr ||
                node->getType() == irr::scene::ESNT_MESH || node->getType() == irr::scene::ESNT_ANIMATED_MESH)
            {
                // Without materials the node registers as lit and receiving; otherwise the first
                // material's Lighting and GouraudShading flags decide.
                bool lit = true;
                bool receive = true;
                if (node->getMaterialCount() > 0)
                {
                    lit = node->getMaterial(0).Lighting;
                    receive = node->getMaterial(0).GouraudShading;
                }
                shader->registerNode(node, lit, receive);
            }
            // Children are visited whether or not the parent was registered, so a mesh under a
            // non-mesh node is still reached.
            for (irr::scene::ISceneNode* child : node->getChildren())
                addNode(child);
        }

        void CSceneRenderer_AiShader::removeNode(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            // Held across the walk: the renderer's reference may be the last one.
            const CHeld<irr::scene::ISceneNode> held = share(node);
            shader->unregisterNode(node);
            // Every descendant is passed to the shader to unregister, mesh or not.
            for (irr::scene::ISceneNode* child : node->getChildren())
                removeNode(child);
        }

        void CSceneRenderer_AiShader::renderShadowMaps() { shader->renderShadowMaps(); }

        bool CSceneRenderer_AiShader::prepare() { return shader->prepareStep(); }

        void CSceneRenderer_AiShader::renderScene()
        {
            // Counts each call; nothing here resets it.
            ++shadowedFrames;
            shader->render(false);
            if (driver != nullptr)
            {
                // Whatever viewport the shader leaves, the next drawing gets the whole screen,
                // e.g. 0,0 to 1920 by 1080.
                const irr::core::dimension2du screen = driver->getScreenSize();
                driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width),
                                                              static_cast<irr::s32>(screen.Height)));
            }
        }

        void CSceneRenderer_AiShader::clearNodes() { shader->clear(); }

        std::string CSceneRenderer_AiShader::getName() { return "AiShader"; }

        void CSceneRenderer_AiShader::setSceneManager(irr::scene::ISceneManager* sceneManager)
        {
            shader->setSceneManager(sceneManager);
        }

        void CSceneRenderer_AiShader::addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type)
        {
            shader->addExcludedNodeType(type);
        }

        void CSceneRenderer_AiShader::updateNodeMaterials(irr::scene::ISceneNode* node)
        {
            shader->updateNodeMaterials(node);
        }

        void CSceneRenderer_AiShader::setShadowMapSize(irr::s32 size) { shader->setShadowMapSize(size); }

        void CSceneRenderer_AiShader::setCascadeExtent(irr::u32 cascade, irr::f32 extent)
        {
            shader->setCascadeExtent(cascade, extent);
        }

        void CSceneRenderer_AiShader::setLightDirection(const irr::core::vector3df& direction)
        {
            shader->setLightDirection(direction);
        }

        void CSceneRenderer_AiShader::setAmbientColor(const irr::video::SColor& color)
        {
            // Scales 0-255 channels to 0-1 floats, e.g. 255 to 1.0 and 51 to 0.2.
            shader->setAmbientColor(irr::video::SColorf(color.getRed() / 255.0f, color.getGreen() / 255.0f,
                                                        color.getBlue() / 255.0f, color.getAlpha() / 255.0f));
        }
    }
}
