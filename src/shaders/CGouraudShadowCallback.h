#pragma once
#include <IShaderConstantSetCallBack.h>
#include <SColor.h>
#include <matrix4.h>
#include <vector3d.h>
#include <map>
#include <string>
#include <vector>

namespace irr
{
    namespace video
    {
        class ITexture;
        class IVideoDriver;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // Passes of the shadow renderer, as the callback sees them.
        enum EShadowPass
        {
            ESP_DEPTH = 0, // depth of opaque casters
            ESP_DEPTH_TRANS = 1, // depth of transparent casters
            ESP_COLOR = 2, // colour transmitted through transparent casters
            ESP_RECEIVER = 3 // the visible frame (also any other value)
        };

        // Sets the uniforms of the shadow materials. The renderer writes the public fields
        // before it draws; the engine calls OnSetMaterial and OnSetConstants for every draw.
        // The user data of a material says which program it is: 0 depth, 1 transmitted colour,
        // 2 receiver, 3 transparent receiver, 4 two-layer receiver; a receiver built without
        // the coloured shadow (OpaqueCastersOnlyDefine) adds OpaqueCastersOnlyUserData.
        class CGouraudShadowCallback : public irr::video::IShaderConstantSetCallBack
        {
        public:
            static constexpr irr::s32 OpaqueCastersOnlyUserData = 8;

            CGouraudShadowCallback();
            ~CGouraudShadowCallback() override;

            void OnSetMaterial(const irr::video::SMaterial& material) override;
            void OnSetConstants(irr::video::IMaterialRendererServices* services, irr::s32 userData) override;

            irr::core::matrix4 lightMatrices[3];
            irr::s32 cascadeIndex = 0;
            irr::core::vector3df lightDirection;
            irr::video::SColorf lightColor;
            irr::video::SColorf ambientColor;
            irr::s32 pass = ESP_COLOR;
            irr::s32 isTransparent = 0;
            irr::f32 alpha = 1.0f;
            irr::s32 shadowMode = 2;
            irr::f32 shadowMapSize = 2048.0f;
            irr::s32 twoLayer = 0;
            irr::s32 has2TCoords = 0;
            // Node-wide: 0 draws every material of the node without shadow. A material whose
            // own GouraudShading flag is off receives no shadow either.
            irr::s32 receivesShadow = 1;

            // The hide material has no uniforms: nothing is set while it is in use.
            irr::s32 hideMaterialType = -1;
            // The colour atlas, bound to texture unit 4 for the two-layer receiver (the engine
            // drives units 0 to 3 only). Not grabbed.
            irr::video::ITexture* unit4Texture = nullptr;

            // Names whose setter failed (unknown name or wrong GLSL type), each once. The
            // engine reports neither.
            const std::vector<std::string>& getFailedUniforms() const { return failedUniforms; }
            void clearFailedUniforms() { failedUniforms.clear(); }
            // Names set successfully since the last clear, each once.
            const std::vector<std::string>& getSetUniforms() const { return setUniforms; }
            void clearSetUniforms() { setUniforms.clear(); }
            // With values kept (off by default: it costs a map entry per uniform and draw), the
            // last values set for each uniform of each program ("depth", "depthTransparent",
            // "color", "receiver", "receiver2Layer"); integers as floats. Null when never set.
            void keepSetValues(bool keep)
            {
                keepValues = keep;
                setValues.clear();
            }
            const std::vector<irr::f32>* getSetValue(const std::string& program, const std::string& name) const;
            // True once unit 4 was bound with OpenGL; false when that route is unavailable.
            bool unit4Available() const;

        private:
            void setVertex(irr::video::IMaterialRendererServices* services, const char* name, const irr::f32* values,
                           int count);
            void setPixel(irr::video::IMaterialRendererServices* services, const char* name, const irr::f32* values,
                          int count);
            void setPixel(irr::video::IMaterialRendererServices* services, const char* name, irr::s32 value);
            void record(const char* name, bool ok);
            void recordValues(const char* name, const irr::f32* values, int count);
            void bindUnit4();

            irr::s32 currentMaterialType = -1;
            irr::s32 materialReceives = 1;
            std::vector<std::string> failedUniforms;
            std::vector<std::string> setUniforms;
            bool keepValues = false;
            const char* programName = "receiver";
            std::map<std::string, std::vector<irr::f32>> setValues;
        };
    }
}
