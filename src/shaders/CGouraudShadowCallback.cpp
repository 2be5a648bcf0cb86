/*
 * Feeds the shadow shaders their uniforms on every draw. OnSetMaterial stores what the current
 * material decides: its alpha, its second texture coordinates, whether it receives shadow, and its
 * type. OnSetConstants reads those values, so it must follow OnSetMaterial for the same draw. It
 * picks the program from the pass field and the user data, then sets that program's uniforms
 * through setVertex and setPixel. Those helpers log each name as set or failed in record and, when
 * enabled, keep the values under "program.uniform" in recordValues.
 */
#include "shaders/CGouraudShadowCallback.h"
#include "shaders/glUnit4.h"
#include <IMaterialRendererServices.h>
#include <IVideoDriver.h>
#include <SMaterial.h>
#include <algorithm>

namespace vostrel
{
    namespace shaders
    {
        // The default light direction is stored normalised; a direction written later by the
        // renderer is passed on as it is.
        CGouraudShadowCallback::CGouraudShadowCallback()
            : lightDirection(irr::core::vector3df(0.5f, 0.8f, 0.3f).normalize()), lightColor(1.0f, 0.96f, 0.88f, 1.0f),
              ambientColor(0.25f, 0.28f, 0.35f, 1.0f)
        {}

        CGouraudShadowCallback::~CGouraudShadowCallback() = default;

        void CGouraudShadowCallback::OnSetMaterial(const irr::video::SMaterial& material)
        {
            // A zero or negative MaterialTypeParam means fully opaque, so alpha becomes 1.
            // MaterialTypeParam2 above 0.5 marks two texture coordinate sets. currentMaterialType
            // is kept for the hide check in OnSetConstants.
            alpha = material.MaterialTypeParam > 0.0f ? material.MaterialTypeParam : 1.0f;
            has2TCoords = material.MaterialTypeParam2 > 0.5f ? 1 : 0;
            materialReceives = material.GouraudShading ? 1 : 0;
            currentMaterialType = static_cast<irr::s32>(material.MaterialType);
        }

        void CGouraudShadowCallback::record(const char* name, bool ok)
        {
            std::vector<std::string>& list = ok ? setUniforms : failedUniforms;
            // A linear search keeps each name once per list; a name that succeeded on one draw and
            // failed on another appears in both.
            if (std::find(list.begin(), list.end(), name) == list.end())
                list.push_back(name);
        }

        void CGouraudShadowCallback::recordValues(const char* name, const irr::f32* values, int count)
        {
            // Keyed by the program chosen in OnSetConstants, for example "receiver.uAlpha". Each
            // draw overwrites the entry, so only the last values remain.
            if (keepValues)
                setValues[std::string(programName) + "." + name].assign(values, values + count);
        }

        const std::vector<irr::f32>* CGouraudShadowCallback::getSetValue(const std::string& program,
                                                                         const std::string& name) const
        {
            const auto found = setValues.find(program + "." + name);
            return found == setValues.end() ? nullptr : &found->second;
        }

        void CGouraudShadowCallback::setVertex(irr::video::IMaterialRendererServices* services, const char* name,
                                               const irr::f32* values, int count)
        {
            record(name, services->setVertexShaderConstant(name, values, count));
            recordValues(name, values, count);
        }

        void CGouraudShadowCallback::setPixel(irr::video::IMaterialRendererServices* services, const char* name,
                                              const irr::f32* values, int count)
        {
            record(name, services->setPixelShaderConstant(name, values, count));
            recordValues(name, values, count);
        }

        void CGouraudShadowCallback::setPixel(irr::video::IMaterialRendererServices* services, const char* name,
                                              irr::s32 value)
        {
            // Integer uniforms go through the integer setter; the value is kept as a float so all
            // kept values share one type.
            record(name, services->setPixelShaderConstant(name, &value, 1));
            const irr::f32 asFloat = static_cast<irr::f32>(value);
            recordValues(name, &asFloat, 1);
        }

        bool CGouraudShadowCallback::unit4Available() const { return glUnit4Available(); }

        void CGouraudShadowCallback::bindUnit4()
        {
            // Nothing is bound without an atlas, and the result of the bind is not checked.
            if (unit4Texture != nullptr)
                bindTextureToUnit4(unit4Texture);
        }

        void CGouraudShadowCallback::OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData)
        {
            // currentMaterialType comes from the last OnSetMaterial. hideMaterialType -1 turns the
            // check off.
            if (services == nullptr || (hideMaterialType >= 0 && currentMaterialType == hideMaterialType))
                return;
            irr::video::IVideoDriver* driver = services->getVideoDriver();
            const irr::core::matrix4 world = driver->getTransform(irr::video::ETS_WORLD);
            // An out-of-range cascade falls back to 0: cascadeIndex 5 uses lightMatrices[0].
            const irr::s32 cascade = cascadeIndex >= 0 && cascadeIndex < 3 ? cascadeIndex : 0;
            const irr::f32 one = 1.0f;
            // Without the coloured shadow the program reads neither transparent atlas.
            const bool opaqueCastersOnly = (userData & OpaqueCastersOnlyUserData) != 0;
            // Clearing bit 8 lets the remaining value name the program: user data 12 (4 plus 8) is
            // still the two-layer receiver.
            userData &= ~OpaqueCastersOnlyUserData;
            // The pass decides first. Only the receiver pass looks at the user data, and every
            // value other than 4 names the one-layer receiver.
            programName = pass == ESP_DEPTH         ? "depth"
                          : pass == ESP_DEPTH_TRANS ? "depthTransparent"
                          : pass == ESP_COLOR       ? "color"
                          : userData == 4           ? "receiver2Layer"
                                                    : "receiver";

            switch (pass)
            {
            case ESP_DEPTH:
            case ESP_DEPTH_TRANS:
            case ESP_COLOR:
                // The caster passes need only the selected cascade's light matrix and the world
                // transform.
                setVertex(services, "uLightViewProj", lightMatrices[cascade].pointer(), 16);
                setVertex(services, "uWorld", world.pointer(), 16);
                setPixel(services, "uDiffuseMap", 0);
                if (pass == ESP_DEPTH)
                {
                    setPixel(services, "uIsTransparent", 0);
                    setPixel(services, "uAlpha", &one, 1);
                }
                else if (pass == ESP_DEPTH_TRANS)
                {
                    setPixel(services, "uIsTransparent", 1);
                    setPixel(services, "uAlpha", &alpha, 1);
                }
                else
                    setPixel(services, "uAlpha", &alpha, 1);
                return;
            default: break;
            }

            irr::core::matrix4 worldViewProj = driver->getTransform(irr::video::ETS_PROJECTION);
            worldViewProj *= driver->getTransform(irr::video::ETS_VIEW);
            worldViewProj *= world;
            setVertex(services, "uWorldViewProj", worldViewProj.pointer(), 16);
            setVertex(services, "uWorld", world.pointer(), 16);
            setVertex(services, "uLightViewProj0", lightMatrices[0].pointer(), 16);
            setVertex(services, "uLightViewProj1", lightMatrices[1].pointer(), 16);
            setVertex(services, "uLightViewProj2", lightMatrices[2].pointer(), 16);
            const irr::f32 light[3] = {lightDirection.X, lightDirection.Y, lightDirection.Z};
            setVertex(services, "uLightDir", light, 3);
            // &lightColor.r passes r, g, b and a as four consecutive floats of SColorf.
            setVertex(services, "uLightColor", &lightColor.r, 4);
            setVertex(services, "uAmbientColor", &ambientColor.r, 4);

            // The layout follows the material alone: a node may mix one- and two-layer materials.
            if (userData == 4)
            {
                // has2TCoords is an integer, so it goes to the integer vertex setter directly
                // rather than through setVertex, and its value is recorded by hand.
                record("uHas2TCoords", services->setVertexShaderConstant("uHas2TCoords", &has2TCoords, 1));
                const irr::f32 has2TCoordsValue = static_cast<irr::f32>(has2TCoords);
                recordValues("uHas2TCoords", &has2TCoordsValue, 1);
                setPixel(services, "uDiffuseMap1", 0);
                setPixel(services, "uDiffuseMap2", 1);
                // The two diffuse layers take units 0 and 1, which pushes the shadow maps to 2 and
                // 3 and the colour atlas to unit 4. The engine does not drive unit 4, so bindUnit4
                // binds it by hand.
                setPixel(services, "uShadowMap", 2);
                if (!opaqueCastersOnly)
                {
                    setPixel(services, "uShadowMapTrans", 3);
                    setPixel(services, "uShadowColorMap", 4);
                    bindUnit4();
                }
            }
            else
            {
                setPixel(services, "uDiffuseMap", 0);
                setPixel(services, "uShadowMap", 1);
                if (!opaqueCastersOnly)
                {
                    setPixel(services, "uShadowMapTrans", 2);
                    setPixel(services, "uShadowColorMap", 3);
                }
                setPixel(services, "uIsTransparent", isTransparent);
                setPixel(services, "uAlpha", &alpha, 1);
            }
            // The shadow is off (mode 0) when either the node or the material does not receive it:
            // receivesShadow 1 with GouraudShading off still gives 0.
            setPixel(services, "uShadowMode", receivesShadow != 0 && materialReceives != 0 ? shadowMode : 0);
            setPixel(services, "uShadowMapSize", &shadowMapSize, 1);
        }
    }
}
