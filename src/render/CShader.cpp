#include "render/CShader.h"
#include "helpers/Log.h"
#include "render/releaseProgramMemory.h"
#include "shaders/CGouraudShadowCallback.h"
#include "shaders/setAtlasScissor.h"
#include "shaders/shadowShaderTexts.h"
#include "shaders/withShaderDefine.h"
#include <irrlicht.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            const irr::f32 TransparentAlpha = 0.6f;
            // Extents at which the back, near and far distances below hold; other extents scale them.
            const irr::f32 DefaultExtents[3] = {1000.0f, 2500.0f, 16000.0f};
            const irr::f32 BackDistances[3] = {1200.0f, 3000.0f, 15000.0f};
            const irr::f32 NearDistances[3] = {50.0f, 100.0f, 100.0f};
            const irr::f32 FarDistances[3] = {2600.0f, 7000.0f, 30000.0f};

            const char* const ShaderFiles[8] = {
                "data/shaders_ai/gouraud_depth.vert",           "data/shaders_ai/gouraud_depth.frag",
                "data/shaders_ai/gouraud_color_shadow.vert",    "data/shaders_ai/gouraud_color_shadow.frag",
                "data/shaders_ai/gouraud_receiver.vert",        "data/shaders_ai/gouraud_receiver.frag",
                "data/shaders_ai/gouraud_receiver_2layer.vert", "data/shaders_ai/gouraud_receiver_2layer.frag",
            };

            // The whole text of a file of the engine's file system; empty when it cannot be read.
            std::string readShaderFile(irr::io::IFileSystem* files, const char* name)
            {
                const CHeld<irr::io::IReadFile> file = adopt(files->createAndOpenFile(name));
                if (file == nullptr || file->getSize() <= 0)
                    return std::string();
                std::string text(static_cast<size_t>(file->getSize()), '\0');
                const irr::s32 read = file->read(&text[0], static_cast<irr::u32>(text.size()));
                text.resize(read > 0 ? static_cast<size_t>(read) : 0);
                return text;
            }

            bool isTransparentType(irr::s32 type)
            {
                return type == irr::video::EMT_TRANSPARENT_ADD_COLOR ||
                       type == irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL ||
                       type == irr::video::EMT_TRANSPARENT_VERTEX_ALPHA ||
                       type == irr::video::EMT_TRANSPARENT_REFLECTION_2_LAYER;
            }

            irr::scene::IMesh* findMesh(irr::scene::ISceneNode* node, bool currentFrame)
            {
                if (node == nullptr)
                    return nullptr;
                if (irr::scene::IAnimatedMeshSceneNode* animated =
                        dynamic_cast<irr::scene::IAnimatedMeshSceneNode*>(node))
                {
                    irr::scene::IAnimatedMesh* mesh = animated->getMesh();
                    if (mesh == nullptr)
                        return nullptr;
                    return currentFrame ? mesh->getMesh(static_cast<irr::s32>(animated->getFrameNr()))
                                        : mesh->getMesh(0, 255, -1, -1);
                }
                if (irr::scene::IMeshSceneNode* meshNode = dynamic_cast<irr::scene::IMeshSceneNode*>(node))
                    return meshNode->getMesh();
                return nullptr;
            }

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

            void drawTextureFramed(irr::video::IVideoDriver* driver, irr::video::ITexture* texture,
                                   const irr::core::rect<irr::s32>& area, irr::video::SColor frame,
                                   irr::video::SColor line)
            {
                if (texture == nullptr || area.getWidth() <= 0 || area.getHeight() <= 0)
                    return;
                const irr::core::dimension2du size = texture->getSize();
                driver->draw2DImage(texture, area,
                                    irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(size.Width),
                                                              static_cast<irr::s32>(size.Height)),
                                    nullptr, nullptr, false);
                driver->draw2DRectangleOutline(
                    irr::core::rect<irr::s32>(area.UpperLeftCorner.X - 1, area.UpperLeftCorner.Y - 1,
                                              area.LowerRightCorner.X + 1, area.LowerRightCorner.Y + 1),
                    frame);
                const irr::s32 midX = area.UpperLeftCorner.X + area.getWidth() / 2;
                const irr::s32 midY = area.UpperLeftCorner.Y + area.getHeight() / 2;
                driver->draw2DLine({area.UpperLeftCorner.X, midY}, {area.LowerRightCorner.X, midY}, line);
                driver->draw2DLine({midX, midY}, {midX, area.LowerRightCorner.Y}, line);
            }

            const SShadowMaterialEntry& defaultMaterialEntry()
            {
                static const SShadowMaterialEntry entry;
                return entry;
            }

            void setAtlasLayer(irr::video::SMaterial& material, irr::u32 layer, irr::video::ITexture* texture,
                               bool depth)
            {
                if (layer >= irr::video::MATERIAL_MAX_TEXTURES)
                    return;
                material.setTexture(layer, texture);
                irr::video::SMaterialLayer& l = material.TextureLayer[layer];
                l.TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
                l.TextureWrapV = irr::video::ETC_CLAMP_TO_EDGE;
                if (depth)
                {
                    l.BilinearFilter = false;
                    l.TrilinearFilter = false;
                    l.AnisotropicFilter = 0;
                }
            }
        }

        CShader::CShader(irr::IrrlichtDevice* newDevice)
            : device(newDevice), lightDirection(irr::core::vector3df(0.5f, 0.8f, 0.3f).normalize()),
              lightColor(1.0f, 0.96f, 0.88f, 1.0f), ambientColor(0.25f, 0.28f, 0.35f, 1.0f),
              clearColor(255, 125, 165, 215)
        {
            if (newDevice != nullptr)
            {
                driver = newDevice->getVideoDriver();
                sceneManager = newDevice->getSceneManager();
                callback = adopt(new CGouraudShadowCallback());
                if (driver != nullptr)
                {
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
                createMaterials();
                std::vector<irr::s32> ownTypes;
                for (int i = 0; i < MaterialCount; ++i)
                    ownTypes.push_back(getMaterialType(i));
                render::releaseProgramMemory(driver, ownTypes);
            }
            excludedTypes.push_back(irr::scene::ESNT_SKY_BOX);
            excludedTypes.push_back(irr::scene::ESNT_SKY_DOME);
        }

        CShader::~CShader()
        {
            if (driver != nullptr)
            {
                for (irr::video::ITexture* texture : {depthAtlas, transDepthAtlas, colorAtlas, whiteTexture})
                    if (texture != nullptr)
                        driver->removeTexture(texture);
            }
            callback.reset();
            releaseEntries();
        }

        void CShader::releaseEntries()
        {
            // Out of the member first: the list is empty while the nodes go.
            std::vector<SShadowNodeEntry> released;
            released.swap(entries);
            released.clear();
        }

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
            atlasClean[ESP_DEPTH] = false;
            // The transparent atlases wait for the first transparent caster (in a game, the
            // coins that fade at its end): until then they read as white, as their own clear
            // colour would.
            atlasClean[ESP_DEPTH_TRANS] = true;
            atlasClean[ESP_COLOR] = true;
            transparentTried = false;
            atlasesValid = false;
            depthAtlas = driver->addRenderTargetTexture(size, "SunShadowDepthAtlasRTT", irr::video::ECF_A8R8G8B8);
            if (callback != nullptr)
            {
                callback->unit4Texture = whiteTexture;
                callback->shadowMapSize = static_cast<irr::f32>(atlasSize);
            }
        }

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
            atlasClean[ESP_DEPTH_TRANS] = false;
            atlasClean[ESP_COLOR] = false;
            if (callback != nullptr)
                callback->unit4Texture = colorAtlas;
            // Drawn whole at the next pass, so that they start from their clear colour.
            atlasesValid = false;
            return true;
        }

        void CShader::createMaterials()
        {
            if (driver == nullptr)
                return;
            irr::video::IGPUProgrammingServices* gpu = driver->getGPUProgrammingServices();
            if (gpu == nullptr)
                return;
            irr::io::IFileSystem* files = device != nullptr ? device->getFileSystem() : nullptr;
            bool all = files != nullptr;
            for (const char* name : ShaderFiles)
            {
                if (!all)
                    break;
                all = files->existFile(name);
            }
            fromFiles = all;

            using namespace irr::video;
            auto fromText = [&](const char* vertex, const char* fragment, E_MATERIAL_TYPE base, irr::s32 userData) {
                return gpu->addHighLevelShaderMaterial(vertex, "main", EVST_VS_1_1, fragment, "main", EPST_PS_2_0,
                                                       callback.get(), base, userData, EGSL_DEFAULT);
            };
            auto fromFile = [&](int first, int second, E_MATERIAL_TYPE base, irr::s32 userData) {
                return gpu->addHighLevelShaderMaterialFromFiles(ShaderFiles[first], "main", EVST_VS_1_1,
                                                                ShaderFiles[second], "main", EPST_PS_2_0,
                                                                callback.get(), base, userData, EGSL_DEFAULT);
            };
            // The transparent receiver blends on the vertex-alpha base: the alpha-channel base adds
            // an alpha test against MaterialTypeParam that rejects the alpha this program writes.
            // Each receiver a second time without the coloured shadow, for the frames without a
            // transparent caster: its taps would cost as much as the solid shadow's.
            auto opaqueCastersOnly = [&](const std::string& vertex, const std::string& fragment, E_MATERIAL_TYPE base,
                                         irr::s32 userData) {
                const std::string defined = withShaderDefine(fragment, OpaqueCastersOnlyDefine);
                return fromText(vertex.c_str(), defined.c_str(), base,
                                userData + CGouraudShadowCallback::OpaqueCastersOnlyUserData);
            };
            if (all)
            {
                depthMaterial = fromFile(0, 1, EMT_SOLID, 0);
                colorMaterial = fromFile(2, 3, EMT_SOLID, 1);
                receiverMaterial = fromFile(4, 5, EMT_SOLID, 2);
                transparentReceiverMaterial = fromFile(4, 5, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                twoLayerMaterial = fromFile(6, 7, EMT_SOLID, 4);
                const std::string receiverVertex = readShaderFile(files, ShaderFiles[4]);
                const std::string receiverFragment = readShaderFile(files, ShaderFiles[5]);
                const std::string twoLayerVertex = readShaderFile(files, ShaderFiles[6]);
                const std::string twoLayerFragment = readShaderFile(files, ShaderFiles[7]);
                receiverOpaqueMaterial = opaqueCastersOnly(receiverVertex, receiverFragment, EMT_SOLID, 2);
                transparentReceiverOpaqueMaterial =
                    opaqueCastersOnly(receiverVertex, receiverFragment, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                twoLayerOpaqueMaterial = opaqueCastersOnly(twoLayerVertex, twoLayerFragment, EMT_SOLID, 4);
            }
            else
            {
                depthMaterial = fromText(CasterVertexProgram, DepthFragmentProgram, EMT_SOLID, 0);
                colorMaterial = fromText(CasterVertexProgram, ColorShadowFragmentProgram, EMT_SOLID, 1);
                receiverMaterial = fromText(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_SOLID, 2);
                transparentReceiverMaterial =
                    fromText(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                twoLayerMaterial = fromText(Receiver2LayerVertexProgram, Receiver2LayerFragmentProgram, EMT_SOLID, 4);
                receiverOpaqueMaterial =
                    opaqueCastersOnly(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_SOLID, 2);
                transparentReceiverOpaqueMaterial =
                    opaqueCastersOnly(ReceiverVertexProgram, ReceiverFragmentProgram, EMT_TRANSPARENT_VERTEX_ALPHA, 3);
                twoLayerOpaqueMaterial =
                    opaqueCastersOnly(Receiver2LayerVertexProgram, Receiver2LayerFragmentProgram, EMT_SOLID, 4);
            }
            hideMaterial = fromText(HideVertexProgram, HideFragmentProgram, EMT_SOLID, 0);
            if (callback != nullptr)
                callback->hideMaterialType = hideMaterial;

            const char* const names[MaterialCount] = {"depth",
                                                      "hide",
                                                      "transmitted colour",
                                                      "receiver",
                                                      "transparent receiver",
                                                      "two-layer receiver",
                                                      "receiver without coloured shadows",
                                                      "transparent receiver without coloured shadows",
                                                      "two-layer receiver without coloured shadows"};
            for (int i = 0; i < MaterialCount; ++i)
            {
                if (getMaterialType(i) < 0)
                    logMessage((L"CShader: the " +
                                std::wstring(names[i], names[i] + std::char_traits<char>::length(names[i])) +
                                L" shader material could not be created (the engine's log above has the program log)")
                                   .c_str(),
                               irr::ELL_ERROR);
            }
        }

        irr::s32 CShader::getMaterialType(int index) const
        {
            const irr::s32 ids[MaterialCount] = {depthMaterial,
                                                 hideMaterial,
                                                 colorMaterial,
                                                 receiverMaterial,
                                                 transparentReceiverMaterial,
                                                 twoLayerMaterial,
                                                 receiverOpaqueMaterial,
                                                 transparentReceiverOpaqueMaterial,
                                                 twoLayerOpaqueMaterial};
            return index >= 0 && index < MaterialCount ? ids[index] : -1;
        }

        void CShader::ensureRenderTargets()
        {
            if (targetsTried || driver == nullptr)
                return;
            targetsTried = true;
            createRenderTargets();
        }

        void CShader::prepareFrames()
        {
            while (prepareStep())
            {}
        }

        bool CShader::prepareStep()
        {
            const int step = preparedSteps++;
            if (step == 0)
            {
                ensureRenderTargets();
                ensureTransparentAtlases();
                if (driver == nullptr || !isUsable())
                    return false;
                for (irr::video::ITexture* atlas : {depthAtlas, transDepthAtlas, colorAtlas})
                    if (atlas != nullptr)
                        driver->setRenderTarget(atlas, true, true, irr::video::SColor(255, 255, 255, 255));
                driver->setRenderTarget(nullptr, false, false);
                for (bool& clean : atlasClean)
                    clean = true;
                atlasesValid = false;
                return true;
            }
            if (step > 2 || driver == nullptr || sceneManager == nullptr || !isUsable())
                return false;
            if (step == 1)
            {
                // The scene as it is: the depth pass and the receivers without coloured shadows.
                renderShadowMaps();
                render(false);
                atlasesValid = false;
                return true;
            }
            // A transparent caster: the transparent depth and colour passes, the receivers with
            // coloured shadows and the transparent receiver.
            irr::scene::IMeshSceneNode* model = nullptr;
            for (const SShadowNodeEntry& entry : entries)
            {
                irr::scene::ISceneNode* node = entry.node.get();
                if (node != nullptr && entry.lit && node->getType() == irr::scene::ESNT_MESH &&
                    static_cast<irr::scene::IMeshSceneNode*>(node)->getMesh() != nullptr && node->isTrulyVisible())
                {
                    model = static_cast<irr::scene::IMeshSceneNode*>(node);
                    break;
                }
            }
            if (model == nullptr || transDepthAtlas == nullptr || colorAtlas == nullptr)
                return false;
            const irr::core::matrix4& placed = model->getAbsoluteTransformation();
            irr::scene::IMeshSceneNode* copy =
                sceneManager->addMeshSceneNode(model->getMesh(), sceneManager->getRootSceneNode(), -1,
                                               placed.getTranslation(), placed.getRotationDegrees(), placed.getScale());
            if (copy == nullptr)
                return false;
            const CHeld<irr::scene::ISceneNode> held = share<irr::scene::ISceneNode>(copy);
            for (irr::u32 i = 0; i < copy->getMaterialCount() && i < model->getMaterialCount(); ++i)
            {
                copy->getMaterial(i) = model->getMaterial(i);
                copy->getMaterial(i).MaterialType = irr::video::EMT_TRANSPARENT_ADD_COLOR;
            }
            copy->updateAbsolutePosition();
            registerNode(copy, true, true);
            renderShadowMaps();
            render(false);
            unregisterNode(copy);
            copy->remove();
            // The atlases hold the copy: drawn whole (white where nothing casts) at the next pass.
            atlasesValid = false;
            return false;
        }

        bool CShader::isUsable() const
        {
            const bool atlases = depthAtlas != nullptr;
            if (driver == nullptr || callback == nullptr || (targetsTried && !atlases) || whiteTexture == nullptr)
                return false;
            for (int i = 0; i < MaterialCount; ++i)
                if (getMaterialType(i) < 0)
                    return false;
            return true;
        }

        bool CShader::isOwnMaterialType(irr::s32 type) const
        {
            for (int i = 0; i < MaterialCount; ++i)
                if (getMaterialType(i) >= 0 && getMaterialType(i) == type)
                    return true;
            return false;
        }

        irr::core::rect<irr::s32> CShader::tileRect(int cascade, irr::s32 size)
        {
            const irr::s32 half = size / 2;
            if (cascade == 0)
                return irr::core::rect<irr::s32>(0, 0, size, half);
            if (cascade == 1)
                return irr::core::rect<irr::s32>(0, half, half, size);
            return irr::core::rect<irr::s32>(half, half, size, size);
        }

        // ---- nodes ----

        void CShader::computeFlags(SShadowNodeEntry& entry)
        {
            entry.hasOpaque = false;
            entry.hasTransparent = false;
            for (const SShadowMaterialEntry& m : entry.materials)
            {
                if (m.transparent)
                    entry.hasTransparent = true;
                else
                    entry.hasOpaque = true;
            }
        }

        void CShader::buildEntry(SShadowNodeEntry& entry, bool receive, bool receiveFromMaterialAlone) const
        {
            irr::scene::ISceneNode* node = entry.node.get();
            irr::scene::IMesh* mesh = findMesh(node, false);
            const irr::u32 count = node->getMaterialCount();
            entry.materials.assign(count, SShadowMaterialEntry());
            for (irr::u32 i = 0; i < count; ++i)
            {
                const irr::video::SMaterial& material = node->getMaterial(i);
                SShadowMaterialEntry& m = entry.materials[i];
                m.transparent = isTransparentType(material.MaterialType);
                m.alpha = m.transparent ? TransparentAlpha : 1.0f;
                m.has2TCoords = mesh != nullptr && i < mesh->getMeshBufferCount() &&
                                mesh->getMeshBuffer(i)->getVertexType() == irr::video::EVT_2TCOORDS;
                m.texture0 = material.getTexture(0);
                m.texture1 = material.getTexture(1);
                m.twoLayer = material.MaterialType == irr::video::EMT_SOLID_2_LAYER ||
                             (m.has2TCoords && m.texture1 != nullptr && m.texture1 != depthAtlas);
                m.ownType = static_cast<irr::s32>(material.MaterialType);
                m.receivesShadow =
                    receiveFromMaterialAlone ? material.GouraudShading : (receive && material.GouraudShading);
            }
            computeFlags(entry);
        }

        void CShader::registerNode(irr::scene::ISceneNode* node, bool lit, bool receive)
        {
            if (node == nullptr || isExcludedNode(node))
                return;
            SShadowNodeEntry entry;
            entry.node = share(node);
            entry.lit = lit;
            entry.receive = receive;
            buildEntry(entry, receive, false);
            for (SShadowNodeEntry& existing : entries)
            {
                if (existing.node.get() == node)
                {
                    existing = entry;
                    return;
                }
            }
            entries.push_back(std::move(entry));
        }

        void CShader::registerNodeWithMaterials(irr::scene::ISceneNode* node,
                                                std::vector<SShadowMaterialEntry> materials, bool lit, bool receive)
        {
            if (node == nullptr || isExcludedNode(node))
                return;
            const irr::u32 count = node->getMaterialCount();
            if (materials.size() < count)
                materials.resize(count);
            irr::scene::IMesh* mesh = findMesh(node, false);
            for (irr::u32 i = 0; i < count; ++i)
            {
                const irr::video::SMaterial& material = node->getMaterial(i);
                SShadowMaterialEntry& m = materials[i];
                if (m.texture0 == nullptr)
                    m.texture0 = material.getTexture(0);
                if (m.texture1 == nullptr)
                    m.texture1 = material.getTexture(1);
                if (material.MaterialType == irr::video::EMT_SOLID_2_LAYER)
                    m.twoLayer = true;
                if (!m.has2TCoords)
                    m.has2TCoords = mesh != nullptr && i < mesh->getMeshBufferCount() &&
                                    mesh->getMeshBuffer(i)->getVertexType() == irr::video::EVT_2TCOORDS;
                m.receivesShadow = receive && material.GouraudShading;
            }
            SShadowNodeEntry entry;
            entry.node = share(node);
            entry.lit = lit;
            entry.receive = receive;
            entry.materials = std::move(materials);
            computeFlags(entry);
            for (SShadowNodeEntry& existing : entries)
            {
                if (existing.node.get() == node)
                {
                    existing = entry;
                    return;
                }
            }
            entries.push_back(std::move(entry));
        }

        void CShader::unregisterNode(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            for (auto it = entries.begin(); it != entries.end();)
            {
                if (it->node.get() != node)
                {
                    ++it;
                    continue;
                }
                // Between frames the node carries its own materials already; inside a frame the
                // copies taken at its start go back.
                if (swapped)
                {
                    const irr::u32 count =
                        std::min<irr::u32>(node->getMaterialCount(), static_cast<irr::u32>(it->materials.size()));
                    for (irr::u32 i = 0; i < count; ++i)
                        if (it->materials[i].ownKnown)
                            node->getMaterial(i) = it->materials[i].own;
                }
                // Out of the list before it goes: the list is whole while the node is let go.
                const CHeld<irr::scene::ISceneNode> released = std::move(it->node);
                it = entries.erase(it);
            }
        }

        void CShader::clear()
        {
            restoreMaterials();
            releaseEntries();
        }

        void CShader::registerNodeTree(irr::scene::ISceneNode* node)
        {
            if (node == nullptr || sceneManager == nullptr)
                return;
            if (node != sceneManager->getRootSceneNode() && node->getType() != irr::scene::ESNT_CAMERA &&
                !isExcludedNode(node) && node->getMaterialCount() > 0)
            {
                const irr::video::SMaterial& first = node->getMaterial(0);
                registerNode(node, first.Lighting, first.GouraudShading);
            }
            for (irr::scene::ISceneNode* child : node->getChildren())
                registerNodeTree(child);
        }

        void CShader::updateNodeMaterials(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
            {
                syncAllNodeMaterials();
                return;
            }
            for (SShadowNodeEntry& entry : entries)
            {
                if (entry.node.get() == node)
                {
                    syncNodeMaterials(entry);
                    return;
                }
            }
        }

        void CShader::syncNodeMaterials(SShadowNodeEntry& entry)
        {
            irr::scene::ISceneNode* node = entry.node.get();
            if (node == nullptr || node->getMaterialCount() == 0)
                return;
            if (node->getMaterialCount() != entry.materials.size())
            {
                buildEntry(entry, entry.receive, true);
                return;
            }
            bool typeChanged = false;
            for (irr::u32 i = 0; i < node->getMaterialCount(); ++i)
            {
                const irr::video::SMaterial& material = node->getMaterial(i);
                SShadowMaterialEntry& m = entry.materials[i];
                irr::video::ITexture* t0 = material.getTexture(0);
                if (t0 != m.texture0 && t0 != whiteTexture)
                    m.texture0 = t0;
                irr::video::ITexture* t1 = material.getTexture(1);
                if (t1 != m.texture1 && t1 != depthAtlas)
                {
                    m.texture1 = t1;
                    if (m.has2TCoords && t1 != nullptr)
                        m.twoLayer = true;
                }
                const irr::s32 type = static_cast<irr::s32>(material.MaterialType);
                if (type != m.ownType && !isOwnMaterialType(type))
                {
                    const bool wasTransparent = m.transparent;
                    m.ownType = type;
                    m.transparent = isTransparentType(type);
                    // A material the game turns transparent is drawn at the transparent alpha,
                    // one turned opaque at full alpha; an unchanged kind keeps its alpha.
                    if (m.transparent != wasTransparent)
                        m.alpha = m.transparent ? TransparentAlpha : 1.0f;
                    m.twoLayer = type == irr::video::EMT_SOLID_2_LAYER || (m.has2TCoords && m.texture1 != nullptr);
                    m.receivesShadow = material.GouraudShading;
                    typeChanged = true;
                }
            }
            if (typeChanged)
                computeFlags(entry);
        }

        void CShader::syncAllNodeMaterials()
        {
            for (SShadowNodeEntry& entry : entries)
                syncNodeMaterials(entry);
        }

        void CShader::snapshotOwnMaterials()
        {
            for (SShadowNodeEntry& entry : entries)
            {
                if (entry.node == nullptr)
                    continue;
                const irr::u32 count =
                    std::min<irr::u32>(entry.node->getMaterialCount(), static_cast<irr::u32>(entry.materials.size()));
                for (irr::u32 i = 0; i < count; ++i)
                {
                    entry.materials[i].own = entry.node->getMaterial(i);
                    entry.materials[i].ownKnown = true;
                }
            }
            swapped = true;
        }

        void CShader::restoreMaterials()
        {
            for (SShadowNodeEntry& entry : entries)
            {
                if (entry.node == nullptr)
                    continue;
                const irr::u32 count =
                    std::min<irr::u32>(entry.node->getMaterialCount(), static_cast<irr::u32>(entry.materials.size()));
                for (irr::u32 i = 0; i < count; ++i)
                {
                    SShadowMaterialEntry& m = entry.materials[i];
                    irr::video::SMaterial& material = entry.node->getMaterial(i);
                    if (m.ownKnown)
                    {
                        material = m.own;
                        continue;
                    }
                    if (!swapped)
                        continue;
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(m.ownType);
                    material.setTexture(0, m.texture0);
                    material.setTexture(1, m.texture1);
                    for (irr::u32 layer = 2; layer < irr::video::MATERIAL_MAX_TEXTURES; ++layer)
                        material.setTexture(layer, nullptr);
                }
            }
            swapped = false;
        }

        void CShader::pruneDetachedNodes()
        {
            // A node taken out of the scene without removeNode is held by nothing but this list:
            // it is no longer part of the scene and is let go.
            bool pruned = true;
            while (pruned)
            {
                pruned = false;
                for (auto it = entries.begin(); it != entries.end(); ++it)
                {
                    irr::scene::ISceneNode* node = it->node.get();
                    if (node != nullptr && node->getParent() == nullptr && node->getReferenceCount() == 1 &&
                        (sceneManager == nullptr || node != sceneManager->getRootSceneNode()))
                    {
                        const CHeld<irr::scene::ISceneNode> released = std::move(it->node);
                        entries.erase(it);
                        pruned = true;
                        break;
                    }
                }
            }
        }

        void CShader::setSceneManager(irr::scene::ISceneManager* manager)
        {
            clear();
            sceneManager = manager;
            if (sceneManager == nullptr)
                return;
            activeCamera();
            registerNodeTree(sceneManager->getRootSceneNode());
        }

        // ---- excluded types ----

        void CShader::addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type)
        {
            if (isExcludedNodeType(type))
                return;
            excludedTypes.push_back(type);
            // Nodes of that type registered before take no further part in shadowing.
            std::vector<irr::scene::ISceneNode*> known;
            for (const SShadowNodeEntry& entry : entries)
                if (entry.node != nullptr && entry.node->getType() == type)
                    known.push_back(entry.node.get());
            for (irr::scene::ISceneNode* node : known)
                unregisterNode(node);
        }

        void CShader::removeExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type)
        {
            excludedTypes.erase(std::remove(excludedTypes.begin(), excludedTypes.end(), type), excludedTypes.end());
        }

        bool CShader::isExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) const
        {
            return std::find(excludedTypes.begin(), excludedTypes.end(), type) != excludedTypes.end();
        }

        bool CShader::isExcludedNode(irr::scene::ISceneNode* node) const
        {
            return node != nullptr && isExcludedNodeType(node->getType());
        }

        // ---- settings ----

        void CShader::setShadowMapSize(irr::s32 size)
        {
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
            irr::core::vector3df d = direction;
            if (d.getLengthSQ() <= 0.0f)
            {
                logMessage(L"CShader: a zero light direction is ignored", irr::ELL_WARNING);
                return;
            }
            lightDirection = d.normalize();
        }

        void CShader::setCascadeExtent(irr::u32 index, irr::f32 extent)
        {
            if (index > 2)
                return;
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

        irr::f32 CShader::getCascadeExtent(irr::u32 index) const { return index <= 2 ? cascadeExtents[index] : 0.0f; }

        // ---- light boxes ----

        void CShader::lightBasis(irr::core::vector3df& up, irr::core::vector3df& right,
                                 irr::core::vector3df& forward) const
        {
            irr::core::vector3df worldUp(0.0f, 1.0f, 0.0f);
            if (std::fabs(lightDirection.Y) > 0.99f)
                worldUp.set(0.0f, 0.0f, 1.0f);
            forward = (-lightDirection).normalize();
            right = worldUp.crossProduct(forward).normalize();
            up = forward.crossProduct(right).normalize();
        }

        void CShader::buildLightMatrices(const irr::core::vector3df& centre, irr::f32 cameraFar,
                                         irr::core::matrix4 out[3], irr::core::aabbox3df boxes[3]) const
        {
            irr::core::vector3df up, right, forward;
            lightBasis(up, right, forward);
            for (int i = 0; i < 3; ++i)
            {
                irr::f32 width = cascadeExtents[i];
                irr::f32 height = i == 0 ? width * 0.5f : width;
                if (i == 2 && cameraFar > 0.0f && 3.5f * cameraFar > width)
                    width = height = 3.5f * cameraFar;
                const irr::core::rect<irr::s32> tile = tileRect(i, atlasSize);
                const irr::f32 texel = width / static_cast<irr::f32>(tile.getWidth());
                irr::core::vector3df c = centre;
                const irr::f32 a = c.dotProduct(right);
                const irr::f32 b = c.dotProduct(up);
                c += right * (std::floor(a / texel) * texel - a) + up * (std::floor(b / texel) * texel - b);
                // The depth range follows the box width, so that the depth bias stays a fixed share
                // of the box and small boxes keep their contact shadows.
                const irr::f32 scale = width / DefaultExtents[i];
                const irr::f32 back = BackDistances[i] * scale;
                const irr::f32 zNear = NearDistances[i] * scale;
                const irr::f32 zFar = FarDistances[i] * scale;
                irr::core::matrix4 view;
                view.buildCameraLookAtMatrixLH(c + lightDirection * back, c, up);
                irr::core::matrix4 projection;
                projection.buildProjectionMatrixOrthoLH(width, height, zNear, zFar);
                out[i] = projection * view;
                // All eight corners: the frustum's own box holds only the far corners and the origin.
                const irr::scene::SViewFrustum frustum(out[i]);
                irr::core::aabbox3df box(frustum.getNearLeftUp());
                for (const irr::core::vector3df& corner :
                     {frustum.getNearLeftDown(), frustum.getNearRightUp(), frustum.getNearRightDown(),
                      frustum.getFarLeftUp(), frustum.getFarLeftDown(), frustum.getFarRightUp(),
                      frustum.getFarRightDown()})
                    box.addInternalPoint(corner);
                boxes[i] = box;
            }
        }

        // ---- frame ----

        irr::scene::ICameraSceneNode* CShader::activeCamera()
        {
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
            activeCamera();
            if (device == nullptr || device->getTimer() == nullptr)
                return;
            const irr::u32 now = device->getTimer()->getTime();
            if (now != lastAnimationTime)
            {
                lastAnimationTime = now;
                sceneManager->getRootSceneNode()->OnAnimate(now);
            }
        }

        irr::video::ITexture* CShader::layer0Texture(irr::video::ITexture* texture) const
        {
            return texture != nullptr ? texture : whiteTexture;
        }

        bool CShader::casts(const SShadowNodeEntry& entry, bool transparentPass, int cascade) const
        {
            irr::scene::ISceneNode* node = entry.node.get();
            return node != nullptr && node->isTrulyVisible() && entry.lit &&
                   (transparentPass ? entry.hasTransparent : entry.hasOpaque) &&
                   node->getTransformedBoundingBox().intersectsWithBox(cascadeBoxes[cascade]);
        }

        bool CShader::hasCaster(bool transparentPass) const
        {
            for (const SShadowNodeEntry& entry : entries)
                for (int k = 0; k < 3; ++k)
                    if (casts(entry, transparentPass, k))
                        return true;
            return false;
        }

        void CShader::casterPass(irr::video::ITexture* target, irr::s32 pass, bool transparentPass,
                                 irr::s32 transparentType, irr::s32 otherType, const irr::core::rect<irr::s32>* regions)
        {
            if (regions != nullptr)
            {
                // Only the areas: each is cleared and drawn again by every caster of its cascade;
                // the scissor keeps the rest of the atlas as the last pass left it.
                driver->setRenderTarget(target, false, false);
                driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
                callback->pass = pass;
                atlasClean[pass] = false;
                for (int k = 0; k < 3; ++k)
                {
                    if (regions[k].getArea() <= 0)
                        continue;
                    setAtlasScissor(&regions[k]);
                    driver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 255, 255));
                    callback->cascadeIndex = k;
                    driver->setViewPort(tileRect(k, atlasSize));
                    for (SShadowNodeEntry& entry : entries)
                    {
                        // A caster whose area misses the region leaves nothing in it.
                        irr::core::rect<irr::s32> area;
                        if (!casts(entry, transparentPass, k) ||
                            !atlasRegion(entry.node->getTransformedBoundingBox(), k, area) ||
                            !area.isRectCollided(regions[k]))
                            continue;
                        setCasterMaterials(entry, transparentType, otherType);
                        entry.node->render();
                    }
                    // The viewport of the next cascade may equal the stale cached one.
                    driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
                }
                setAtlasScissor(nullptr);
                return;
            }
            const bool anyCaster = hasCaster(transparentPass);
            // An atlas without casters is plain white; one left white by the last frame is
            // not cleared again (most frames have no transparent caster at all).
            bool& clean = atlasClean[pass];
            if (!anyCaster && clean)
                return;
            clean = !anyCaster;
            driver->setRenderTarget(target, true, true, irr::video::SColor(255, 255, 255, 255));
            // The driver's viewport cache is not updated by a target switch; a tile equal to the
            // stale cached viewport would be skipped.
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, 1, 1));
            callback->pass = pass;
            for (int k = 0; k < 3; ++k)
            {
                callback->cascadeIndex = k;
                driver->setViewPort(tileRect(k, atlasSize));
                for (SShadowNodeEntry& entry : entries)
                {
                    if (!casts(entry, transparentPass, k))
                        continue;
                    setCasterMaterials(entry, transparentType, otherType);
                    entry.node->render();
                }
            }
        }

        void CShader::setCasterMaterials(SShadowNodeEntry& entry, irr::s32 transparentType, irr::s32 otherType)
        {
            irr::scene::ISceneNode* node = entry.node.get();
            const irr::u32 count = node->getMaterialCount();
            for (irr::u32 i = 0; i < count; ++i)
            {
                const SShadowMaterialEntry& m =
                    i < entry.materials.size() ? entry.materials[i] : defaultMaterialEntry();
                irr::video::SMaterial& material = node->getMaterial(i);
                material.MaterialType =
                    static_cast<irr::video::E_MATERIAL_TYPE>(m.transparent ? transparentType : otherType);
                // Casters draw at the alpha of their texture alone.
                material.MaterialTypeParam = 0.0f;
                material.MaterialTypeParam2 = 0.0f;
                material.setTexture(0, layer0Texture(m.texture0));
            }
        }

        namespace
        {
            void pushPointer(std::vector<irr::f32>& out, const void* pointer)
            {
                const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(pointer);
                out.push_back(static_cast<irr::f32>(bits & 0xffffffu));
                out.push_back(static_cast<irr::f32>((bits >> 24) & 0xffffffu));
                out.push_back(static_cast<irr::f32>(bits >> 48));
            }
        }

        void CShader::sharedSignature(std::vector<irr::f32>& out) const
        {
            for (int k = 0; k < 3; ++k)
                out.insert(out.end(), callback->lightMatrices[k].pointer(), callback->lightMatrices[k].pointer() + 16);
            out.push_back(static_cast<irr::f32>(atlasSize));
            for (const SShadowNodeEntry& entry : entries)
                pushPointer(out, entry.node.get());
        }

        void CShader::casterState(const SShadowNodeEntry& entry, std::vector<irr::f32>& out)
        {
            out.clear();
            irr::scene::ISceneNode* node = entry.node.get();
            if (node == nullptr || !node->isTrulyVisible() || !entry.lit)
                return;
            out.push_back(entry.hasOpaque ? 1.0f : 0.0f);
            out.push_back(entry.hasTransparent ? 1.0f : 0.0f);
            const irr::core::matrix4& world = node->getAbsoluteTransformation();
            out.insert(out.end(), world.pointer(), world.pointer() + 16);
            if (irr::scene::IAnimatedMeshSceneNode* animated = dynamic_cast<irr::scene::IAnimatedMeshSceneNode*>(node))
                out.push_back(animated->getFrameNr());
            if (irr::scene::IMeshSceneNode* meshNode = dynamic_cast<irr::scene::IMeshSceneNode*>(node))
                pushPointer(out, meshNode->getMesh());
            out.push_back(static_cast<irr::f32>(node->getMaterialCount()));
            for (const SShadowMaterialEntry& m : entry.materials)
            {
                out.push_back(m.transparent ? 1.0f : 0.0f);
                pushPointer(out, m.texture0);
            }
        }

        bool CShader::atlasRegion(const irr::core::aabbox3df& box, int cascade, irr::core::rect<irr::s32>& out) const
        {
            if (!box.intersectsWithBox(cascadeBoxes[cascade]))
                return false;
            irr::core::vector3df corners[8];
            box.getEdges(corners);
            irr::f32 low[2] = {1e30f, 1e30f};
            irr::f32 high[2] = {-1e30f, -1e30f};
            const irr::core::matrix4& light = callback->lightMatrices[cascade];
            for (const irr::core::vector3df& corner : corners)
            {
                irr::f32 clip[4];
                light.transformVect(clip, corner);
                const irr::f32 w = clip[3] != 0.0f ? clip[3] : 1.0f;
                for (int a = 0; a < 2; ++a)
                {
                    low[a] = std::min(low[a], clip[a] / w);
                    high[a] = std::max(high[a], clip[a] / w);
                }
            }
            // The tile in OpenGL coordinates (the engine's viewport counts rows from the top).
            const irr::core::rect<irr::s32> tile = tileRect(cascade, atlasSize);
            const irr::s32 left = tile.UpperLeftCorner.X;
            const irr::s32 bottom = atlasSize - tile.LowerRightCorner.Y;
            const irr::f32 size[2] = {static_cast<irr::f32>(tile.getWidth()), static_cast<irr::f32>(tile.getHeight())};
            // Two texels of margin for the rasteriser's rounding.
            const irr::s32 margin = 2;
            const irr::s32 x0 =
                std::max(left, left + static_cast<irr::s32>(std::floor((low[0] + 1.0f) * 0.5f * size[0])) - margin);
            const irr::s32 y0 =
                std::max(bottom, bottom + static_cast<irr::s32>(std::floor((low[1] + 1.0f) * 0.5f * size[1])) - margin);
            const irr::s32 x1 =
                std::min(left + tile.getWidth(),
                         left + static_cast<irr::s32>(std::ceil((high[0] + 1.0f) * 0.5f * size[0])) + margin);
            const irr::s32 y1 =
                std::min(bottom + tile.getHeight(),
                         bottom + static_cast<irr::s32>(std::ceil((high[1] + 1.0f) * 0.5f * size[1])) + margin);
            if (x1 <= x0 || y1 <= y0)
                return false;
            out = irr::core::rect<irr::s32>(x0, y0, x1, y1);
            return true;
        }

        void CShader::renderShadowMaps()
        {
            ensureRenderTargets();
            if (driver == nullptr || sceneManager == nullptr || callback == nullptr || !isUsable())
                return;
            animateScene();
            if (swapped)
                restoreMaterials();
            pruneDetachedNodes();
            syncAllNodeMaterials();
            snapshotOwnMaterials();

            irr::core::vector3df centre(0.0f, 30.0f, 0.0f);
            irr::f32 cameraFar = 0.0f;
            irr::scene::ICameraSceneNode* camera = activeCamera();
            if (followCamera && camera != nullptr)
            {
                centre = camera->getPosition();
                cameraFar = camera->getFarValue();
            }
            buildLightMatrices(centre, cameraFar, callback->lightMatrices, cascadeBoxes);
            callback->lightDirection = lightDirection;
            callback->lightColor = lightColor;
            callback->ambientColor = ambientColor;
            callback->shadowMode = shadowMode;
            callback->shadowMapSize = static_cast<irr::f32>(atlasSize);
            if (transDepthAtlas == nullptr && hasCaster(true))
                ensureTransparentAtlases();
            const bool transparentAtlases = transDepthAtlas != nullptr && colorAtlas != nullptr;

            // The atlases of the last frame still hold when neither the light boxes nor any
            // caster changed (the game's camera stands still and coins rest most of the time).
            // When only some casters changed (a falling coin), only the areas their old and new
            // boxes cover are drawn again, in the passes they cast in.
            std::vector<irr::f32> shared;
            sharedSignature(shared);
            const bool sameShared =
                atlasesValid && shared == lastSharedSignature && lastCasterStates.size() == entries.size();
            lastCasterStates.resize(entries.size());
            lastCasterBoxes.resize(entries.size());
            lastCasterPasses.resize(entries.size(), 0);
            bool anyChange = !sameShared;
            irr::core::aabbox3df changed[2];
            bool changedKnown[2] = {false, false};
            std::vector<irr::f32> state;
            for (size_t i = 0; i < entries.size(); ++i)
            {
                casterState(entries[i], state);
                if (sameShared && state == lastCasterStates[i])
                    continue;
                anyChange = true;
                const irr::u8 passes =
                    state.empty()
                        ? 0
                        : static_cast<irr::u8>((entries[i].hasOpaque ? 1 : 0) | (entries[i].hasTransparent ? 2 : 0));
                const irr::core::aabbox3df box =
                    state.empty() ? irr::core::aabbox3df() : entries[i].node->getTransformedBoundingBox();
                for (int kind = 0; kind < 2 && sameShared; ++kind)
                {
                    // The area the node covered, and the area it covers now.
                    const irr::u8 bit = static_cast<irr::u8>(1 << kind);
                    for (int which = 0; which < 2; ++which)
                    {
                        const bool had = which == 0 ? (lastCasterPasses[i] & bit) != 0 : (passes & bit) != 0;
                        if (!had)
                            continue;
                        const irr::core::aabbox3df& area = which == 0 ? lastCasterBoxes[i] : box;
                        if (changedKnown[kind])
                            changed[kind].addInternalBox(area);
                        else
                            changed[kind] = area;
                        changedKnown[kind] = true;
                    }
                }
                lastCasterStates[i].swap(state);
                lastCasterBoxes[i] = box;
                lastCasterPasses[i] = passes;
            }
            if (!sameShared)
            {
                casterPass(depthAtlas, ESP_DEPTH, false, hideMaterial, depthMaterial);
                if (transparentAtlases)
                {
                    casterPass(transDepthAtlas, ESP_DEPTH_TRANS, true, depthMaterial, hideMaterial);
                    casterPass(colorAtlas, ESP_COLOR, true, colorMaterial, hideMaterial);
                }
                lastSharedSignature.swap(shared);
                atlasesValid = true;
                ++fullRedraws;
            }
            else if (anyChange)
            {
                irr::core::rect<irr::s32> regions[2][3];
                for (int kind = 0; kind < 2; ++kind)
                    for (int k = 0; k < 3 && changedKnown[kind]; ++k)
                        if (!atlasRegion(changed[kind], k, regions[kind][k]))
                            regions[kind][k] = irr::core::rect<irr::s32>();
                if (changedKnown[0])
                    casterPass(depthAtlas, ESP_DEPTH, false, hideMaterial, depthMaterial, regions[0]);
                if (changedKnown[1] && transparentAtlases)
                {
                    casterPass(transDepthAtlas, ESP_DEPTH_TRANS, true, depthMaterial, hideMaterial, regions[1]);
                    casterPass(colorAtlas, ESP_COLOR, true, colorMaterial, hideMaterial, regions[1]);
                }
                ++partialRedraws;
            }

            const irr::core::dimension2du screen = driver->getScreenSize();
            driver->setViewPort(irr::core::rect<irr::s32>(0, 0, static_cast<irr::s32>(screen.Width),
                                                          static_cast<irr::s32>(screen.Height)));
        }

        void CShader::renderExcludedNodes(irr::scene::ISceneNode* node)
        {
            if (node == nullptr || !node->isVisible())
                return;
            if (isExcludedNode(node))
                node->render();
            for (irr::scene::ISceneNode* child : node->getChildren())
                renderExcludedNodes(child);
        }

        void CShader::setReceiverLayers(irr::video::SMaterial& material, irr::u32 firstAtlasLayer) const
        {
            setAtlasLayer(material, firstAtlasLayer, depthAtlas, true);
            setAtlasLayer(material, firstAtlasLayer + 1, transDepthAtlas != nullptr ? transDepthAtlas : whiteTexture,
                          true);
            // The two-layer receiver reads the colour atlas from unit 4, bound by the callback.
            setAtlasLayer(material, firstAtlasLayer + 2, colorAtlas != nullptr ? colorAtlas : whiteTexture, false);
        }

        void CShader::drawTransparentBuffers(SShadowNodeEntry& entry)
        {
            // Mesh nodes draw transparent buffers only inside the scene manager's transparent
            // pass, which runs in drawAll alone: the buffers are drawn here directly.
            irr::scene::ISceneNode* node = entry.node.get();
            irr::scene::IMesh* mesh = findMesh(node, true);
            if (mesh == nullptr)
            {
                node->render();
                return;
            }
            driver->setTransform(irr::video::ETS_WORLD, node->getAbsoluteTransformation());
            const irr::u32 count = std::min<irr::u32>(mesh->getMeshBufferCount(), node->getMaterialCount());
            // Blended in the mesh's own triangle order, every face of the node that lies behind
            // another one but is drawn before it would show through it (a coin's back and rim
            // through its face, triangle by triangle). So the node's nearest surface is found
            // first (depth only, with the same program, so that both steps compute the same
            // depth), and only that surface is then blended, once per pixel, as the solid node
            // would show it. A material without the usual depth test is drawn once as it is.
            for (int step = 0; step < 2; ++step)
                for (irr::u32 i = 0; i < count; ++i)
                {
                    if (i >= entry.materials.size() || !entry.materials[i].transparent)
                        continue;
                    irr::video::SMaterial material = node->getMaterial(i);
                    const bool nearestOnly =
                        material.ZBuffer == irr::video::ECFN_LESSEQUAL || material.ZBuffer == irr::video::ECFN_LESS;
                    if (!nearestOnly && step == 0)
                        continue;
                    if (nearestOnly && step == 0)
                    {
                        material.ColorMask = irr::video::ECP_NONE;
                        material.ZWriteEnable = true;
                    }
                    else if (nearestOnly)
                    {
                        material.ZBuffer = irr::video::ECFN_LESSEQUAL;
                        material.ZWriteEnable = false;
                    }
                    // The engine turns blending off again after the program's base material
                    // turned it on, when this is the first material set after a change of render
                    // target (a scene without an opaque node before its transparent ones).
                    if (step == 1)
                        material.BlendOperation = irr::video::EBO_ADD;
                    driver->setMaterial(material);
                    driver->drawMeshBuffer(mesh->getMeshBuffer(i));
                }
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
                if (swapped)
                    restoreMaterials();
                pruneDetachedNodes();
                syncAllNodeMaterials();
                snapshotOwnMaterials();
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
            const bool opaqueCastersOnly = callback->shadowMode < 2;
            const irr::s32 receiverType = opaqueCastersOnly ? receiverOpaqueMaterial : receiverMaterial;
            const irr::s32 transparentReceiverType =
                opaqueCastersOnly ? transparentReceiverOpaqueMaterial : transparentReceiverMaterial;
            const irr::s32 twoLayerType = opaqueCastersOnly ? twoLayerOpaqueMaterial : twoLayerMaterial;

            irr::scene::ICameraSceneNode* camera = activeCamera();
            if (camera != nullptr)
                camera->render();
            renderExcludedNodes(sceneManager->getRootSceneNode());

            const bool cull = camera != nullptr;
            irr::core::aabbox3df cullBox;
            irr::core::vector3df cameraPosition;
            if (camera != nullptr)
            {
                cullBox = camera->getViewFrustum()->getBoundingBox();
                cameraPosition = camera->getAbsolutePosition();
            }
            auto culled = [&](const SShadowNodeEntry& entry) {
                return cull && entry.lit && !entry.node->getTransformedBoundingBox().intersectsWithBox(cullBox);
            };

            for (SShadowNodeEntry& entry : entries)
            {
                irr::scene::ISceneNode* node = entry.node.get();
                if (node == nullptr || !node->isTrulyVisible() || !entry.hasOpaque || culled(entry))
                    continue;
                callback->isTransparent = 0;
                callback->receivesShadow = entry.receive ? 1 : 0;
                const irr::u32 count = node->getMaterialCount();
                for (irr::u32 i = 0; i < count; ++i)
                {
                    const SShadowMaterialEntry& m =
                        i < entry.materials.size() ? entry.materials[i] : defaultMaterialEntry();
                    irr::video::SMaterial& material = node->getMaterial(i);
                    if (m.transparent)
                    {
                        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(hideMaterial);
                        continue;
                    }
                    callback->alpha = 1.0f;
                    callback->twoLayer = m.twoLayer ? 1 : 0;
                    callback->has2TCoords = m.has2TCoords ? 1 : 0;
                    material.MaterialTypeParam = 1.0f;
                    material.setTexture(0, layer0Texture(m.texture0));
                    material.TextureLayer[0].TextureWrapU = irr::video::ETC_REPEAT;
                    material.TextureLayer[0].TextureWrapV = irr::video::ETC_REPEAT;
                    if (m.twoLayer)
                    {
                        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(twoLayerType);
                        material.MaterialTypeParam2 = m.has2TCoords ? 1.0f : 0.0f;
                        material.setTexture(1, layer0Texture(m.texture1));
                        material.TextureLayer[1].TextureWrapU = irr::video::ETC_CLAMP_TO_EDGE;
                        material.TextureLayer[1].TextureWrapV = irr::video::ETC_REPEAT;
                        setAtlasLayer(material, 2, depthAtlas, true);
                        setAtlasLayer(material, 3, transDepthAtlas != nullptr ? transDepthAtlas : whiteTexture, true);
                    }
                    else
                    {
                        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(receiverType);
                        material.MaterialTypeParam2 = 0.0f;
                        setReceiverLayers(material, 1);
                    }
                }
                node->render();
            }

            std::vector<std::pair<irr::f32, SShadowNodeEntry*>> transparent;
            for (SShadowNodeEntry& entry : entries)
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
                irr::scene::ISceneNode* node = entry.node.get();
                callback->isTransparent = 1;
                callback->twoLayer = 0;
                callback->has2TCoords = 0;
                callback->receivesShadow = entry.receive ? 1 : 0;
                const irr::u32 count = node->getMaterialCount();
                for (irr::u32 i = 0; i < count; ++i)
                {
                    const SShadowMaterialEntry& m =
                        i < entry.materials.size() ? entry.materials[i] : defaultMaterialEntry();
                    irr::video::SMaterial& material = node->getMaterial(i);
                    if (!m.transparent)
                    {
                        material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(hideMaterial);
                        continue;
                    }
                    callback->alpha = m.alpha;
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(transparentReceiverType);
                    material.MaterialTypeParam = m.alpha;
                    material.MaterialTypeParam2 = m.has2TCoords ? 1.0f : 0.0f;
                    material.setTexture(0, layer0Texture(m.texture0));
                    setReceiverLayers(material, 1);
                }
                drawTransparentBuffers(entry);
            }

            restoreMaterials();
        }

        void CShader::drawShadowMapDebug(const irr::core::rect<irr::s32>& depthArea,
                                         const irr::core::rect<irr::s32>& colorArea,
                                         const irr::core::rect<irr::s32>& transDepthArea)
        {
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
