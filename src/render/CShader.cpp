/*
 * Implements the cascaded sun-shadow renderer. render runs a frame in this order: it animates the
 * scene, refreshes the shadow atlases through renderShadowMaps, draws the registered opaque nodes
 * and then the back-to-front transparent nodes with receiver materials, and finally restores the
 * nodes' own materials. renderShadowMaps builds the light matrices around the camera and compares
 * them and the casters with what the atlases were last drawn from; the result is a whole redraw, a
 * redraw of only the changed areas, or nothing. The atlases are made lazily: the depth atlas at
 * the first shadow pass, and the transparent-depth and colour atlases at the first transparent
 * caster. Node bookkeeping lives in the registry, which the constructor tells which material types
 * and textures are the renderer's own.
 */
#include "render/CShader.h"
#include "helpers/Log.h"
#include "render/atlasRegion.h"
#include "render/buildLightMatrices.h"
#include "render/castsShadow.h"
#include "render/createShadowMaterials.h"
#include "render/drawCasterPass.h"
#include "render/drawTextureFramed.h"
#include "render/drawTransparentBuffers.h"
#include "render/lightBasis.h"
#include "render/releaseProgramMemory.h"
#include "render/setReceiverMaterials.h"
#include "render/tileRect.h"
#include "shaders/CGouraudShadowCallback.h"
#include <irrlicht.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Depth-first search that checks a node before its children and returns the first
            // camera met; it returns null when the subtree holds none.
            irr::scene::ICameraSceneNode* findCamera(irr::scene::ISceneNode* node)
            {
                if (node == nullptr)
                    return nullptr;
                if (node->getType() == irr::scene::ESNT_CAMERA)
                    return static_cast<irr::scene::ICameraSceneNode*>(node);
                for (irr::scene::ISceneNode* child : node->getChildren())
                    if (irr::scene::ICameraSceneNode* camera = findCamera(child))
                        return camera;
                return nullptr;
            }
        }

        CShader::CShader(irr::IrrlichtDevice* newDevice)
            : device(newDevice), lightDirection(irr::core::vector3df(0.5f, 0.8f, 0.3f).normalize()),
              lightColor(1.0f, 0.96f, 0.88f, 1.0f), ambientColor(0.25f, 0.28f, 0.35f, 1.0f),
              clearColor(255, 125, 165, 215)
        {
            // Without a device nothing is made: driver and callback stay null, so render and
            // renderShadowMaps return at their first check.
            if (newDevice != nullptr)
            {
                driver = newDevice->getVideoDriver();
                sceneManager = newDevice->getSceneManager();
                callback = adopt(new CGouraudShadowCallback());
                if (driver != nullptr)
                {
                    // A 1x1 opaque white image becomes a texture. It is bound where a material has
                    // no texture of its own, and it stands in for atlases that are not made yet.
                    const CHeld<irr::video::IImage> white =
                        adopt(driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(1, 1)));
                    if (white != nullptr)
                    {
                        white->fill(irr::video::SColor(255, 255, 255, 255));
                        whiteTexture = driver->addTexture("SunShadowWhite", white.get());
                    }
                }
                // The atlases are made at the first shadow pass: a program that shows only its
                // menu never pays for them.
                materialTypes = createShadowMaterials(driver, newDevice->getFileSystem(), callback.get());
                // Collects the nine material ids in getMaterialType order. A negative id among
                // them later makes isUsable false.
                std::vector<irr::s32> ownTypes;
                for (int i = 0; i < MaterialCount; ++i)
                    ownTypes.push_back(getMaterialType(i));
                render::releaseProgramMemory(driver, ownTypes);
                // The registry learns which material types and textures belong to the renderer;
                // the depth atlas slot stays null until createRenderTargets fills it.
                registry.setOwnMaterialTypes(ownTypes);
                registry.setOwnTextures(whiteTexture, nullptr);
            }
        }

        // Removes every texture the renderer added to the driver, including the lazily made
        // atlases; null slots are skipped because those textures were never made or failed to be
        // made.
        CShader::~CShader()
        {
            if (driver != nullptr)
            {
                for (irr::video::ITexture* texture : {depthAtlas, transDepthAtlas, colorAtlas, whiteTexture})
                    if (texture != nullptr)
                        driver->removeTexture(texture);
            }
            callback.reset();
            registry.releaseEntries();
        }

        // Replaces the atlases at the current atlasSize. All old atlases are removed, but only the
        // depth atlas is made again; the transparent pair waits for ensureTransparentAtlases, and
        // resetting transparentTried below lets that run again.
        void CShader::createRenderTargets()
        {
            if (driver == nullptr)
                return;
            for (irr::video::ITexture** atlas : {&depthAtlas, &transDepthAtlas, &colorAtlas})
            {
                if (*atlas != nullptr)
                    driver->removeTexture(*atlas);
                *atlas = nullptr;
            }
            const irr::core::dimension2du size(static_cast<irr::u32>(atlasSize), static_cast<irr::u32>(atlasSize));
            // The new depth atlas has not been cleared by anything yet, so it is not marked clean.
            atlasClean[ESP_DEPTH] = false;
            // The transparent atlases wait for the first transparent caster (in a game, the
            // coins that fade at its end): until then they read as white, as their own clear
            // colour would.
            atlasClean[ESP_DEPTH_TRANS] = true;
            atlasClean[ESP_COLOR] = true;
            transparentTried = false;
            // Forces the next shadow pass to draw every atlas whole, since the new targets hold
            // nothing drawn.
            atlasesValid = false;
            // Reached only with targetsTried already set, so if this fails depthAtlas stays null,
            // isUsable turns false and render falls back to drawAll.
            depthAtlas = driver->addRenderTargetTexture(size, "SunShadowDepthAtlasRTT", irr::video::ECF_A8R8G8B8);
            registry.setOwnTextures(whiteTexture, depthAtlas);
            if (callback != nullptr)
            {
                // The callback's unit 4 gets the white texture in place of the colour atlas, which
                // does not exist at this point.
                callback->unit4Texture = whiteTexture;
                callback->shadowMapSize = static_cast<irr::f32>(atlasSize);
            }
        }

        // Returns true at once when both atlases exist. Otherwise it tries to make them only once
        // per createRenderTargets, so a driver that refuses the targets is not asked again every
        // frame.
        bool CShader::ensureTransparentAtlases()
        {
            if (transDepthAtlas != nullptr && colorAtlas != nullptr)
                return true;
            if (transparentTried || driver == nullptr)
                return false;
            transparentTried = true;
            const irr::core::dimension2du size(static_cast<irr::u32>(atlasSize), static_cast<irr::u32>(atlasSize));
            transDepthAtlas =
                driver->addRenderTargetTexture(size, "SunShadowDepthTransAtlasRTT", irr::video::ECF_A8R8G8B8);
            colorAtlas = driver->addRenderTargetTexture(size, "SunShadowColorAtlasRTT", irr::video::ECF_A8R8G8B8);
            // Both or neither: half of a pair is removed, so callers only ever need to check that
            // both are non-null.
            if (transDepthAtlas == nullptr || colorAtlas == nullptr)
            {
                for (irr::video::ITexture** atlas : {&transDepthAtlas, &colorAtlas})
                {
                    if (*atlas != nullptr)
                        driver->removeTexture(*atlas);
                    *atlas = nullptr;
                }
                logMessage(L"CShader: the transparent shadow atlases could not be made, transparent casters throw no "
                           L"coloured shadows",
                           irr::ELL_ERROR);
                return false;
            }
            // The fresh targets are not known to be white yet, so they are marked not clean, and
            // render keeps the coloured-shadow receivers.
            atlasClean[ESP_DEPTH_TRANS] = false;
            atlasClean[ESP_COLOR] = false;
            if (callback != nullptr)
                callback->unit4Texture = colorAtlas;
            // Drawn whole at the next pass, so that they start from their clear colour.
            atlasesValid = false;
            return true;
        }

        // Maps indices 0 to 8 to material ids in the order the header lists; any other index gives
        // -1, for example getMaterialType(9).
        irr::s32 CShader::getMaterialType(int index) const
        {
            const irr::s32 ids[MaterialCount] = {materialTypes.depth,
                                                 materialTypes.hide,
                                                 materialTypes.color,
                                                 materialTypes.receiver,
                                                 materialTypes.transparentReceiver,
                                                 materialTypes.twoLayer,
                                                 materialTypes.receiverOpaque,
                                                 materialTypes.transparentReceiverOpaque,
                                                 materialTypes.twoLayerOpaque};
            return index >= 0 && index < MaterialCount ? ids[index] : -1;
        }

        // Runs createRenderTargets at most once; later size changes go through setShadowMapSize
        // instead.
        void CShader::ensureRenderTargets()
        {
            if (targetsTried || driver == nullptr)
                return;
            targetsTried = true;
            createRenderTargets();
        }

        void CShader::prepareFrames()
        {
            // Ends as soon as a step returns false, which happens at step 0 when there is no
            // driver or the renderer is not usable.
            while (prepareStep())
            {}
        }

        bool CShader::prepareStep()
        {
            // The counter advances even when a step fails, so a failed step is never retried, and
            // calls after step 2 return false at once.
            const int step = preparedSteps++;
            if (step == 0)
            {
                ensureRenderTargets();
                ensureTransparentAtlases();
                if (driver == nullptr || !isUsable())
                    return false;
                // Each existing atlas is bound once and cleared to white so the driver commits its
                // memory now; the back buffer is bound again afterwards.
                for (irr::video::ITexture* atlas : {depthAtlas, transDepthAtlas, colorAtlas})
                    if (atlas != nullptr)
                        driver->setRenderTarget(atlas, true, true, irr::video::SColor(255, 255, 255, 255));
                driver->setRenderTarget(nullptr, false, false);
                // All three passes are marked clean to match the white just cleared, including any
                // atlas that is absent.
                for (bool& clean : atlasClean)
                    clean = true;
                atlasesValid = false;
                return true;
            }
            // Steps past 2 end the sequence; steps 1 and 2 also need a scene manager.
            if (step > 2 || driver == nullptr || sceneManager == nullptr || !isUsable())
                return false;
            if (step == 1)
            {
                // The scene as it is: the depth pass and the receivers without coloured shadows.
                renderShadowMaps();
                // render(false) skips its own shadow pass because renderShadowMaps has just run
                // it.
                render(false);
                atlasesValid = false;
                return true;
            }
            // A transparent caster: the transparent depth and colour passes, the receivers with
            // coloured shadows and the transparent receiver.
            irr::scene::IMeshSceneNode* model = nullptr;
            // Picks the first registered lit mesh node that has a mesh and is visible together
            // with its parents; a copy of it serves as the transparent caster.
            for (const SShadowNodeEntry& entry : registry.getEntries())
            {
                irr::scene::ISceneNode* node = entry.node.get();
                if (node != nullptr && entry.lit && node->getType() == irr::scene::ESNT_MESH &&
                    static_cast<irr::scene::IMeshSceneNode*>(node)->getMesh() != nullptr && node->isTrulyVisible())
                {
                    model = static_cast<irr::scene::IMeshSceneNode*>(node);
                    break;
                }
            }
            // Without such a node or the transparent atlases, this step has nothing to warm and
            // the sequence ends.
            if (model == nullptr || transDepthAtlas == nullptr || colorAtlas == nullptr)
                return false;
            const irr::core::matrix4& placed = model->getAbsoluteTransformation();
            // The copy hangs under the root with the model's world transform, so it lands where
            // the model is drawn even when the model has a parent.
            irr::scene::IMeshSceneNode* copy =
                sceneManager->addMeshSceneNode(model->getMesh(), sceneManager->getRootSceneNode(), -1,
                                               placed.getTranslation(), placed.getRotationDegrees(), placed.getScale());
            if (copy == nullptr)
                return false;
            const CHeld<irr::scene::ISceneNode> held = share<irr::scene::ISceneNode>(copy);
            // Only materials that both nodes have are copied; each one is switched to the engine's
            // additive transparent type, which makes the copy a transparent caster.
            for (irr::u32 i = 0; i < copy->getMaterialCount() && i < model->getMaterialCount(); ++i)
            {
                copy->getMaterial(i) = model->getMaterial(i);
                copy->getMaterial(i).MaterialType = irr::video::EMT_TRANSPARENT_ADD_COLOR;
            }
            // Makes the copy's world transform current before the shadow passes read its bounding
            // box.
            copy->updateAbsolutePosition();
            registerNode(copy, true, true);
            renderShadowMaps();
            render(false);
            // The copy is unregistered before it is removed, so the registry keeps no entry for a
            // node that has left the scene.
            unregisterNode(copy);
            copy->remove();
            // The atlases hold the copy: drawn whole (white where nothing casts) at the next pass.
            atlasesValid = false;
            // Always false, because this is the last step.
            return false;
        }

        bool CShader::isUsable() const
        {
            const bool atlases = depthAtlas != nullptr;
            // A missing depth atlas only counts once making it has been tried, so before the first
            // shadow pass the renderer still counts as usable.
            if (driver == nullptr || callback == nullptr || (targetsTried && !atlases) || whiteTexture == nullptr)
                return false;
            for (int i = 0; i < MaterialCount; ++i)
                if (getMaterialType(i) < 0)
                    return false;
            return true;
        }

        irr::core::rect<irr::s32> CShader::tileRect(int cascade, irr::s32 size)
        {
            return shaders::tileRect(cascade, size);
        }

        // ---- nodes ----

        void CShader::registerNodeTree(irr::scene::ISceneNode* node)
        {
            // Needs a scene manager, because the root is passed along with the node; without one
            // nothing is registered.
            if (sceneManager != nullptr)
                registry.registerNodeTree(node, sceneManager->getRootSceneNode());
        }

        void CShader::setSceneManager(irr::scene::ISceneManager* manager)
        {
            // Every registration belongs to the old scene, so it is cleared first; a new scene
            // gets its camera chosen and its whole graph registered from the root.
            clear();
            sceneManager = manager;
            if (sceneManager == nullptr)
                return;
            activeCamera();
            registerNodeTree(sceneManager->getRootSceneNode());
        }

        // ---- settings ----

        void CShader::setShadowMapSize(irr::s32 size)
        {
            // Zero and the current size change nothing, and negative sizes are logged and ignored.
            // For example, 1024 after the default 2048 remakes the atlases at once if their making
            // was already tried; otherwise only the stored size changes.
            if (size == 0 || size == atlasSize)
                return;
            if (size < 0)
            {
                logMessage((L"CShader: shadow map size " + std::to_wstring(size) + L" ignored").c_str(),
                           irr::ELL_WARNING);
                return;
            }
            atlasSize = size;
            // Atlases not made yet (no driver at construction) are made at the new size when needed.
            if (targetsTried)
                createRenderTargets();
        }

        void CShader::setLightDirection(const irr::core::vector3df& direction)
        {
            // Copied because normalize() works in place and the argument is const.
            irr::core::vector3df d = direction;
            // A zero vector cannot be normalized, so the previous direction is kept.
            if (d.getLengthSQ() <= 0.0f)
            {
                logMessage(L"CShader: a zero light direction is ignored", irr::ELL_WARNING);
                return;
            }
            lightDirection = d.normalize();
        }

        void CShader::setCascadeExtent(irr::u32 index, irr::f32 extent)
        {
            // Only cascades 0 to 2 exist; other indices are dropped without a log message.
            if (index > 2)
                return;
            // The negated comparison also rejects NaN, so 0, -5, NaN and infinity all keep the old
            // extent.
            if (!(extent > 0.0f) || !std::isfinite(extent))
            {
                logMessage((L"CShader: cascade " + std::to_wstring(index) + L" extent " + std::to_wstring(extent) +
                            L" ignored, keeping " + std::to_wstring(cascadeExtents[index]))
                               .c_str(),
                           irr::ELL_WARNING);
                return;
            }
            cascadeExtents[index] = extent;
        }

        // Out-of-range indices read as 0 instead of reaching past the array.
        irr::f32 CShader::getCascadeExtent(irr::u32 index) const { return index <= 2 ? cascadeExtents[index] : 0.0f; }

        // ---- light boxes ----

        void CShader::lightBasis(irr::core::vector3df& up, irr::core::vector3df& right,
                                 irr::core::vector3df& forward) const
        {
            shaders::lightBasis(lightDirection, up, right, forward);
        }

        void CShader::buildLightMatrices(const irr::core::vector3df& centre, irr::f32 cameraFar,
                                         irr::core::matrix4 out[3], irr::core::aabbox3df boxes[3]) const
        {
            shaders::buildLightMatrices(lightDirection, cascadeExtents, atlasSize, centre, cameraFar, out, boxes);
        }

        bool CShader::atlasRegion(const irr::core::aabbox3df& box, int cascade, irr::core::rect<irr::s32>& out) const
        {
            // Expects a cascade from 0 to 2 and an existing callback. It reads the boxes and
            // matrices of the last buildLightMatrices, so its result only matches the atlases
            // after a shadow pass.
            return shaders::atlasRegion(box, cascadeBoxes[cascade], callback->lightMatrices[cascade], cascade,
                                        atlasSize, out);
        }

        // ---- frame ----

        irr::scene::ICameraSceneNode* CShader::activeCamera()
        {
            // When no camera is active, the first camera found in the scene graph is made active
            // so later calls and the engine use the same one; the result is null when the scene
            // has no camera.
            if (sceneManager == nullptr)
                return nullptr;
            irr::scene::ICameraSceneNode* camera = sceneManager->getActiveCamera();
            if (camera == nullptr)
            {
                camera = findCamera(sceneManager->getRootSceneNode());
                if (camera != nullptr)
                    sceneManager->setActiveCamera(camera);
            }
            return camera;
        }

        void CShader::animateScene()
        {
            if (sceneManager == nullptr)
                return;
            // Called for its side effect of choosing a camera before the animators run.
            activeCamera();
            if (device == nullptr || device->getTimer() == nullptr)
                return;
            const irr::u32 now = device->getTimer()->getTime();
            // Animators run at most once per timer value, so calling this from both render and
            // renderShadowMaps in one frame does not advance the scene twice.
            if (now != lastAnimationTime)
            {
                lastAnimationTime = now;
                sceneManager->getRootSceneNode()->OnAnimate(now);
            }
        }

        bool CShader::hasCaster(bool transparentPass) const
        {
            // True as soon as any entry casts in any of the three cascades for that kind of pass,
            // judged against the cascade boxes of the last buildLightMatrices.
            for (const SShadowNodeEntry& entry : registry.getEntries())
                for (int k = 0; k < 3; ++k)
                    if (castsShadow(entry, transparentPass, cascadeBoxes[k]))
                        return true;
            return false;
        }

        void CShader::casterPass(irr::video::ITexture* target, irr::s32 pass, bool transparentPass,
                                 irr::s32 transparentType, irr::s32 otherType, const irr::core::rect<irr::s32>* regions)
        {
            // Packs the pass settings into one description for drawCasterPass, which also receives
            // this pass's clean flag.
            SCasterPass description;
            description.driver = driver;
            description.callback = callback.get();
            description.target = target;
            description.pass = pass;
            description.transparentPass = transparentPass;
            description.transparentType = transparentType;
            description.otherType = otherType;
            description.whiteTexture = whiteTexture;
            description.atlasSize = atlasSize;
            description.cascadeBoxes = cascadeBoxes;
            drawCasterPass(description, registry.getEntries(), atlasClean[pass], regions);
        }

        void CShader::renderShadowMaps()
        {
            ensureRenderTargets();
            if (driver == nullptr || sceneManager == nullptr || callback == nullptr || !isUsable())
                return;
            animateScene();
            // Materials still swapped from an earlier frame are put back first, so the sync below
            // reads the nodes' own materials.
            if (registry.isSwapped())
                restoreMaterials();
            // Entries whose nodes have left the scene graph are dropped before syncing.
            registry.pruneDetachedNodes(sceneManager->getRootSceneNode());
            syncAllNodeMaterials();
            registry.snapshotOwnMaterials();

            // Without a followed camera the cascades centre on (0, 30, 0), and a cameraFar of 0
            // leaves cascade 2 at its set extent.
            irr::core::vector3df centre(0.0f, 30.0f, 0.0f);
            irr::f32 cameraFar = 0.0f;
            irr::scene::ICameraSceneNode* camera = activeCamera();
            if (followCamera && camera != nullptr)
            {
                centre = camera->getPosition();
                cameraFar = camera->getFarValue();
            }
            // The matrices go straight into the callback, where the shaders and atlasRegion read
            // them.
            buildLightMatrices(centre, cameraFar, callback->lightMatrices, cascadeBoxes);
            callback->lightDirection = lightDirection;
            callback->lightColor = lightColor;
            callback->ambientColor = ambientColor;
            callback->shadowMode = shadowMode;
            callback->shadowMapSize = static_cast<irr::f32>(atlasSize);
            // The transparent atlases are only made once a transparent caster falls inside a
            // cascade box.
            if (transDepthAtlas == nullptr && hasCaster(true))
                ensureTransparentAtlases();
            const bool transparentAtlases = transDepthAtlas != nullptr && colorAtlas != nullptr;

            // The atlases of the last frame still hold when neither the light boxes nor any
            // caster changed (the game's camera stands still and coins rest most of the time).
            // When only some casters changed (a falling coin), only the areas their old and new
            // boxes cover are drawn again, in the passes they cast in.
            const CShadowCasterChanges::SChanges change =
                changes.compare(callback->lightMatrices, atlasSize, registry.getEntries(), atlasesValid);
            // On a whole redraw every existing atlas is drawn in full; atlasesValid then lets the
            // next compare skip the redraw or narrow it.
            if (change.whole)
            {
                casterPass(depthAtlas, ESP_DEPTH, false, materialTypes.hide, materialTypes.depth);
                if (transparentAtlases)
                {
                    casterPass(transDepthAtlas, ESP_DEPTH_TRANS, true, materialTypes.depth, materialTypes.hide);
                    casterPass(colorAtlas, ESP_COLOR, true, materialTypes.color, materialTypes.hide);
                }
                atlasesValid = true;
                ++fullRedraws;
            }
            else if (change.any)
            {
                // regions[0] serves the depth atlas and regions[1] the transparent pair, with one
                // rect per cascade. A box that misses a cascade's tile gives an empty rect, and
                // nothing is drawn there; a kind whose area is unknown is skipped entirely.
                irr::core::rect<irr::s32> regions[2][3];
                for (int kind = 0; kind < 2; ++kind)
                    for (int k = 0; k < 3 && change.areaKnown[kind]; ++k)
                        if (!atlasRegion(change.areas[kind], k, regions[kind][k]))
                            regions[kind][k] = irr::core::rect<irr::s32>();
                if (change.areaKnown[0])
                    casterPass(depthAtlas, ESP_DEPTH, false, materialTypes.hide, materialTypes.depth, regions[0]);
                if (change.areaKnown[1] && transparentAtlases)
                {
                    casterPass(transDepthAtlas, ESP_DEPTH_TRANS, true, materialTypes.depth, materialTypes.hide,
                               regions[1]);
                    casterPass(colorAtlas, ESP_COLOR, true, materialTypes.color, materialTypes.hide, regions[1]);
                }
                ++partialRedraws;
            }

            // Sets the viewport back to the whole screen after the atlas passes.
            const irr::core::dimension2du screen = driver->getScreenSize();
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width),
                                                          static_cast<irr::s32>(screen.Height)));
        }

        void CShader::renderExcludedNodes(irr::scene::ISceneNode* node)
        {
            // An invisible node hides its whole subtree; nodes of excluded types draw with their
            // own materials.
            if (node == nullptr || !node->isVisible())
                return;
            if (isExcludedNode(node))
                node->render();
            for (irr::scene::ISceneNode* child : node->getChildren())
                renderExcludedNodes(child);
        }

        void CShader::render(bool withShadowPass)
        {
            if (driver == nullptr || sceneManager == nullptr || callback == nullptr)
                return;
            ensureRenderTargets();
            if (!isUsable())
            {
                // Without its materials the renderer would draw nothing useful: the engine draws.
                sceneManager->drawAll();
                return;
            }
            animateScene();
            if (withShadowPass)
                renderShadowMaps();
            else
            {
                // Without a shadow pass the frame still does the material bookkeeping, so the
                // receivers use current materials with the atlases as they stand.
                if (registry.isSwapped())
                    restoreMaterials();
                registry.pruneDetachedNodes(sceneManager->getRootSceneNode());
                syncAllNodeMaterials();
                registry.snapshotOwnMaterials();
            }

            driver->setRenderTarget(nullptr, true, true, clearColor);
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
            const irr::core::dimension2du screen = driver->getScreenSize();
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width),
                                                          static_cast<irr::s32>(screen.Height)));
            callback->pass = ESP_RECEIVER;
            // With both transparent atlases white the receivers skip their coloured-shadow taps.
            callback->shadowMode =
                shadowMode == 2 && atlasClean[ESP_DEPTH_TRANS] && atlasClean[ESP_COLOR] ? 1 : shadowMode;
            callback->shadowMapSize = static_cast<irr::f32>(atlasSize);
            // Below 2 the opaque-only receiver types are used. For example, shadowMode 2 with both
            // transparent atlases clean becomes 1 here, while 0 or 1 pass through unchanged.
            const bool opaqueCastersOnly = callback->shadowMode < 2;

            irr::scene::ICameraSceneNode* camera = activeCamera();
            // The camera sets the driver's view and projection before anything is drawn.
            if (camera != nullptr)
                camera->render();
            renderExcludedNodes(sceneManager->getRootSceneNode());

            // Without a camera nothing is culled and the camera position stays at the origin.
            const bool cull = camera != nullptr;
            irr::core::aabbox3df cullBox;
            irr::core::vector3df cameraPosition;
            if (camera != nullptr)
            {
                cullBox = camera->getViewFrustum()->getBoundingBox();
                cameraPosition = camera->getAbsolutePosition();
            }
            auto culled = [&](const SShadowNodeEntry& entry) {
                // Only lit entries are culled, against the frustum's world bounding box; this is a
                // coarse test that can keep nodes lying outside the view.
                return cull && entry.lit && !entry.node->getTransformedBoundingBox().intersectsWithBox(cullBox);
            };

            SReceiverPass pass;
            pass.callback = callback.get();
            pass.hideType = materialTypes.hide;
            pass.receiverType = opaqueCastersOnly ? materialTypes.receiverOpaque : materialTypes.receiver;
            pass.transparentReceiverType =
                opaqueCastersOnly ? materialTypes.transparentReceiverOpaque : materialTypes.transparentReceiver;
            pass.twoLayerType = opaqueCastersOnly ? materialTypes.twoLayerOpaque : materialTypes.twoLayer;
            pass.depthAtlas = depthAtlas;
            pass.transDepthAtlas = transDepthAtlas;
            pass.colorAtlas = colorAtlas;
            pass.whiteTexture = whiteTexture;
            // Opaque pass: every visible entry with opaque buffers is drawn in registry order with
            // receiver materials.
            for (SShadowNodeEntry& entry : registry.getEntries())
            {
                irr::scene::ISceneNode* node = entry.node.get();
                if (node == nullptr || !node->isTrulyVisible() || !entry.hasOpaque || culled(entry))
                    continue;
                setReceiverMaterials(entry, false, pass);
                node->render();
            }

            // Transparent buffers are drawn farthest first by squared distance to the camera.
            // stable_sort keeps registry order for ties, so distances 9, 4, 9 draw as the first,
            // third and then second entry.
            std::vector<std::pair<irr::f32, SShadowNodeEntry*>> transparent;
            for (SShadowNodeEntry& entry : registry.getEntries())
            {
                irr::scene::ISceneNode* node = entry.node.get();
                if (node == nullptr || !node->isTrulyVisible() || !entry.hasTransparent || culled(entry))
                    continue;
                transparent.emplace_back(node->getAbsolutePosition().getDistanceFromSQ(cameraPosition), &entry);
            }
            std::stable_sort(transparent.begin(), transparent.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            for (auto& item : transparent)
            {
                SShadowNodeEntry& entry = *item.second;
                setReceiverMaterials(entry, true, pass);
                drawTransparentBuffers(driver, entry);
            }

            // Ends the frame by putting the nodes' own materials back.
            restoreMaterials();
        }

        void CShader::drawShadowMapDebug(const irr::core::rect<irr::s32>& depthArea,
                                         const irr::core::rect<irr::s32>& colorArea,
                                         const irr::core::rect<irr::s32>& transDepthArea)
        {
            // Draws the depth and colour atlases framed into the given screen areas, and the
            // transparent-depth atlas only when its area has a width.
            if (driver == nullptr)
                return;
            drawTextureFramed(driver, depthAtlas, depthArea, irr::video::SColor(255, 255, 255, 0),
                              irr::video::SColor(200, 255, 128, 0));
            drawTextureFramed(driver, colorAtlas, colorArea, irr::video::SColor(255, 0, 255, 255),
                              irr::video::SColor(200, 100, 200, 255));
            if (transDepthArea.getWidth() > 0)
                drawTextureFramed(driver, transDepthAtlas, transDepthArea, irr::video::SColor(255, 0, 255, 0),
                                  irr::video::SColor(200, 50, 200, 50));
        }
    }
}
