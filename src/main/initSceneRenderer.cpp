/*
 * Puts the cascaded shadow renderer in the hub when the device draws with OpenGL and has GLSL and
 * framebuffer objects. It then applies any cascade widths found in the settings. Each failed check
 * logs one line and returns before the hub is changed.
 */
#include "main/initSceneRenderer.h"
#include "data/IDataHub.h"
#include "helpers/CHeld.h"
#include "helpers/Log.h"
#include "main/IMainClass.h"
#include "render/CSceneRenderer_AiShader.h"
#include "render/CShader.h"
#include "scene/sceneNodeTypes.h"
#include <irrlicht.h>

namespace vostrel
{
    void initSceneRenderer(IMainClass* main)
    {
        data::IDataHub* hub = main != nullptr ? main->getDataHub() : nullptr;
        irr::IrrlichtDevice* device = hub != nullptr ? hub->getDevice() : nullptr;
        if (device == nullptr || device->getVideoDriver() == nullptr || device->getSceneManager() == nullptr)
            return;
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        // All three are needed: the renderer is only built on an OpenGL driver with GLSL shaders
        // and framebuffer objects.
        if (driver->getDriverType() != irr::video::EDT_OPENGL || !driver->queryFeature(irr::video::EVDF_ARB_GLSL) ||
            !driver->queryFeature(irr::video::EVDF_FRAMEBUFFER_OBJECT))
        {
            logMessage(L"initSceneRenderer: no GLSL shaders or framebuffer objects, the scene is drawn without shadows",
                       irr::ELL_WARNING);
            return;
        }

        const CHeld<render::CSceneRenderer_AiShader> renderer = adopt(new render::CSceneRenderer_AiShader(device));
        // initialize must run before getShader is asked whether it is usable; the renderer is only
        // handed to the hub after that check passes.
        renderer->initialize();
        if (!renderer->getShader()->isUsable())
        {
            logMessage(L"initSceneRenderer: the shadow shaders are unusable, the scene is drawn without shadows",
                       irr::ELL_ERROR);
            return;
        }
        // The sky draws itself behind everything and casts no shadow.
        renderer->addExcludedNodeType(scene::VGSB);
        // The renderer starts from the scene root, so nodes loaded later under it are included.
        renderer->addNode(device->getSceneManager()->getRootSceneNode());
        hub->setSceneRenderer(renderer.get());

        if (irr::io::IAttributes* settings = hub->getSettings())
        {
            // Only the keys present override the renderer's own widths. For example, a settings
            // file holding only shader_cascade1 = 120 changes cascade 1 and leaves cascades 0 and
            // 2 as they are.
            const char* const keys[3] = {"shader_cascade0", "shader_cascade1", "shader_cascade2"};
            for (irr::u32 i = 0; i < 3; ++i)
                if (settings->existsAttribute(keys[i]))
                    renderer->setCascadeExtent(i, settings->getAttributeAsFloat(keys[i]));
        }
    }
}
