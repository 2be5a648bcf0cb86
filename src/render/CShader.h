#pragma once
#include "render/CShadowCasterChanges.h"
#include "render/CShadowNodeRegistry.h"
#include "render/SShadowMaterialTypes.h"
#include "render/SShadowNodeEntry.h"
#include "helpers/CHeld.h"
#include <ESceneNodeTypes.h>
#include <SColor.h>
#include <aabbox3d.h>
#include <rect.h>
#include <vector3d.h>
#include <utility>
#include <vector>

namespace irr
{
    class IrrlichtDevice;
    namespace scene
    {
        class ISceneManager;
        class ISceneNode;
        class ICameraSceneNode;
        class IMesh;
    }
    namespace video
    {
        class IVideoDriver;
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        class CGouraudShadowCallback;

        // Sun shadows in three cascades. Registered nodes are drawn with the renderer's own
        // shader materials while a frame is drawn; their own materials are put back at the end
        // of every frame, so between frames the rest of the program sees them unchanged.
        // All three cascades share one square atlas per kind: cascade 0 the upper half,
        // cascades 1 and 2 the lower-left and lower-right quarters.
        class CShader
        {
        public:
            explicit CShader(irr::IrrlichtDevice* newDevice);
            virtual ~CShader();
            CShader(const CShader&) = delete;
            CShader& operator=(const CShader&) = delete;

            // frame
            void renderShadowMaps();
            void render(bool withShadowPass);
            void animateScene();

            // nodes (CShadowNodeRegistry)
            void registerNode(irr::scene::ISceneNode* node, bool lit, bool receive)
            {
                registry.registerNode(node, lit, receive);
            }
            void registerNodeWithMaterials(irr::scene::ISceneNode* node, std::vector<SShadowMaterialEntry> materials,
                                           bool lit, bool receive)
            {
                registry.registerNodeWithMaterials(node, std::move(materials), lit, receive);
            }
            void unregisterNode(irr::scene::ISceneNode* node) { registry.unregisterNode(node); }
            void clear() { registry.clear(); }
            void registerNodeTree(irr::scene::ISceneNode* node);
            void updateNodeMaterials(irr::scene::ISceneNode* node) { registry.updateNodeMaterials(node); }
            void syncNodeMaterials(SShadowNodeEntry& entry) { registry.syncNodeMaterials(entry); }
            void syncAllNodeMaterials() { registry.syncAllNodeMaterials(); }
            void restoreMaterials() { registry.restoreMaterials(); }
            void setSceneManager(irr::scene::ISceneManager* sceneManager);

            // excluded node types
            void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) { registry.addExcludedNodeType(type); }
            void removeExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) { registry.removeExcludedNodeType(type); }
            bool isExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) const
            {
                return registry.isExcludedNodeType(type);
            }
            bool isExcludedNode(irr::scene::ISceneNode* node) const { return registry.isExcludedNode(node); }

            // settings
            void setShadowMapSize(irr::s32 size);
            irr::s32 getShadowMapSize() const { return atlasSize; }
            void setLightDirection(const irr::core::vector3df& direction);
            const irr::core::vector3df& getLightDirection() const { return lightDirection; }
            void setLightColor(const irr::video::SColorf& color) { lightColor = color; }
            void setAmbientColor(const irr::video::SColorf& color) { ambientColor = color; }
            const irr::video::SColorf& getAmbientColor() const { return ambientColor; }
            void setClearColor(const irr::video::SColor& color) { clearColor = color; }
            void setCascadeExtent(irr::u32 index, irr::f32 extent);
            irr::f32 getCascadeExtent(irr::u32 index) const;
            void setFollowCamera(bool follow) { followCamera = follow; }
            bool getFollowCamera() const { return followCamera; }

            // The next shadow pass draws every atlas whole (after anything the renderer cannot
            // see change, for example a texture's content).
            void invalidateShadowMaps() { atlasesValid = false; }
            // Shadow passes since the renderer was made that drew the atlases whole, and those
            // that drew only the areas of casters that moved.
            irr::u32 getFullRedraws() const { return fullRedraws; }
            irr::u32 getPartialRedraws() const { return partialRedraws; }

            // diagnostics
            void drawShadowMapDebug(const irr::core::rect<irr::s32>& depthArea,
                                    const irr::core::rect<irr::s32>& colorArea,
                                    const irr::core::rect<irr::s32>& transDepthArea);

            // State for checks and tests.
            const std::vector<SShadowNodeEntry>& getEntries() const { return registry.getEntries(); }
            CGouraudShadowCallback* getCallback() const { return callback.get(); }
            irr::video::ITexture* getDepthAtlas() const { return depthAtlas; }
            irr::video::ITexture* getTransDepthAtlas() const { return transDepthAtlas; }
            irr::video::ITexture* getColorAtlas() const { return colorAtlas; }
            // Material type ids in field order: depth, hide, colour, receiver, transparent receiver,
            // two-layer, then the three receivers without the coloured shadow (drawn while no
            // transparent caster is in the frame).
            static constexpr int MaterialCount = 9;
            irr::s32 getMaterialType(int index) const;
            bool materialsFromFiles() const { return materialTypes.fromFiles; }
            // Every material exists, and the depth atlas once its making was tried.
            bool isUsable() const;
            // Makes the depth atlas unless it was made (or tried) before; the first shadow pass does.
            void ensureRenderTargets();
            // Makes the transparent-depth and colour atlases unless they were made (or tried)
            // before; the first shadow pass with a transparent caster does. False without them.
            bool ensureTransparentAtlases();
            // Makes now what a game's frames would otherwise make inside them, in three steps
            // between frames; false once all are done. 1: the three atlases, each cleared once
            // (the driver gives a target its memory at its first draw). 2 and 3: the driver's
            // code for each of the renderer's programs in the states the frames draw them in (the
            // software rasteriser compiles that code at a program's first draw in each state):
            // a frame of the registered scene is drawn into the back buffer, which the next frame
            // clears, once as it is and once with a transparent copy of its first shown lit mesh
            // node as a caster. The atlases are drawn whole again at the next shadow pass.
            bool prepareStep();
            // Every step of prepareStep at once.
            void prepareFrames();
            // Light box of a cascade (world space) as the last shadow pass built it.
            const irr::core::aabbox3df& getCascadeBox(int cascade) const { return cascadeBoxes[cascade]; }
            // Pixel rectangle of a cascade's tile in an atlas of the given size.
            static irr::core::rect<irr::s32> tileRect(int cascade, irr::s32 size);
            // The light matrices of the three cascades for a centre (the camera position);
            // cascade 2 is widened to 3.5 times cameraFar when cameraFar > 0.
            void buildLightMatrices(const irr::core::vector3df& centre, irr::f32 cameraFar, irr::core::matrix4 out[3],
                                    irr::core::aabbox3df boxes[3]) const;
            // Up, right and forward of the light basis.
            void lightBasis(irr::core::vector3df& up, irr::core::vector3df& right, irr::core::vector3df& forward) const;

        private:
            void createRenderTargets();
            void renderExcludedNodes(irr::scene::ISceneNode* node);
            // Draws the casters of one pass into the atlas: whole, or with regions (three, one
            // per cascade, OpenGL coordinates of the atlas) only those areas, an empty one none.
            void casterPass(irr::video::ITexture* target, irr::s32 pass, bool transparentPass, irr::s32 transparentType,
                            irr::s32 otherType, const irr::core::rect<irr::s32>* regions = nullptr);
            // Some entry casts in a pass of that kind, in any cascade.
            bool hasCaster(bool transparentPass) const;
            // The atlas area (OpenGL coordinates) that the box covers in the cascade's tile, a
            // few texels wider; false when it covers nothing there.
            bool atlasRegion(const irr::core::aabbox3df& box, int cascade, irr::core::rect<irr::s32>& out) const;
            irr::scene::ICameraSceneNode* activeCamera();

            irr::s32 shadowMode = 2;
            irr::IrrlichtDevice* device;
            irr::video::IVideoDriver* driver = nullptr;
            irr::scene::ISceneManager* sceneManager = nullptr;
            CHeld<CGouraudShadowCallback> callback;
            SShadowMaterialTypes materialTypes;
            irr::video::ITexture* depthAtlas = nullptr;
            irr::video::ITexture* transDepthAtlas = nullptr;
            irr::video::ITexture* colorAtlas = nullptr;
            irr::s32 atlasSize = 2048;
            irr::core::vector3df lightDirection;
            irr::video::SColorf lightColor;
            irr::video::SColorf ambientColor;
            irr::video::SColor clearColor;
            irr::f32 cascadeExtents[3] = {1000.0f, 2500.0f, 16000.0f};
            bool followCamera = true;
            irr::u32 lastAnimationTime = 0;
            CShadowNodeRegistry registry;

            // A 1x1 white texture for layer 0 of materials without a texture of their own (the
            // engine leaves a unit's previous texture bound when a layer is empty).
            irr::video::ITexture* whiteTexture = nullptr;
            irr::core::aabbox3df cascadeBoxes[3];
            // Per pass: the atlas holds nothing but its white clear colour.
            bool atlasClean[3] = {false, false, false};
            // What the atlases were drawn from.
            CShadowCasterChanges changes;
            bool atlasesValid = false;
            // The atlases were made (or their making failed).
            bool targetsTried = false;
            bool transparentTried = false;
            irr::u32 fullRedraws = 0;
            irr::u32 partialRedraws = 0;
            // The next step of prepareStep.
            int preparedSteps = 0;
        };
    }
}
