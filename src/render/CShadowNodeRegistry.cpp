/*
 * Keeps the list of scene nodes the shadow renderer draws, each with per-material records of type,
 * transparency, alpha, textures and shadow receiving. The records are built from the node's
 * materials or given by the caller. Sync methods fold the game's later material changes into these
 * records while ignoring the renderer's own textures and material types. Around a frame,
 * snapshotOwnMaterials copies each node's materials and sets swapped; restoreMaterials or
 * unregisterNode copies them back. Each entry holds a CHeld reference to its node, and the code
 * takes that reference out of the list before letting it go.
 */
#include "render/CShadowNodeRegistry.h"
#include "render/findMesh.h"
#include <irrlicht.h>
#include <algorithm>
#include <utility>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Alpha given to a material when its record is built as transparent or when a sync
            // turns it transparent.
            const irr::f32 TransparentAlpha = 0.6f;

            // Only these four engine types count as transparent; any other type, the alpha-ref one
            // included, is treated as opaque.
            bool isTransparentType(irr::s32 type)
            {
                return type == irr::video::EMT_TRANSPARENT_ADD_COLOR ||
                       type == irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL ||
                       type == irr::video::EMT_TRANSPARENT_VERTEX_ALPHA ||
                       type == irr::video::EMT_TRANSPARENT_REFLECTION_2_LAYER;
            }
        }

        CShadowNodeRegistry::CShadowNodeRegistry()
        {
            // Sky nodes are excluded from the start; removeExcludedNodeType can let them in again.
            excludedTypes.push_back(irr::scene::ESNT_SKY_BOX);
            excludedTypes.push_back(irr::scene::ESNT_SKY_DOME);
        }

        // Lets the nodes go without putting their materials back; clear does both.
        CShadowNodeRegistry::~CShadowNodeRegistry() { releaseEntries(); }

        void CShadowNodeRegistry::setOwnTextures(irr::video::ITexture* white, irr::video::ITexture* depth)
        {
            whiteTexture = white;
            depthAtlas = depth;
        }

        void CShadowNodeRegistry::setOwnMaterialTypes(std::vector<irr::s32> types) { ownTypes = std::move(types); }

        void CShadowNodeRegistry::releaseEntries()
        {
            // Out of the member first: the list is empty while the nodes go.
            std::vector<SShadowNodeEntry> released;
            // The local vector takes the elements, so its clear drops each node's hold.
            released.swap(entries);
            released.clear();
        }

        bool CShadowNodeRegistry::isOwnMaterialType(irr::s32 type) const
        {
            // Negative types are never the renderer's own; the search is linear over the
            // registered types.
            return type >= 0 && std::find(ownTypes.begin(), ownTypes.end(), type) != ownTypes.end();
        }

        // A node with no material records ends with both flags false, so compare gives it no
        // passes.
        void CShadowNodeRegistry::computeFlags(SShadowNodeEntry& entry)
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

        void CShadowNodeRegistry::buildEntry(SShadowNodeEntry& entry, bool receive, bool receiveFromMaterialAlone) const
        {
            irr::scene::ISceneNode* node = entry.node.get();
            // The mesh may be null; every material then has has2TCoords false.
            irr::scene::IMesh* mesh = findMesh(node, false);
            const irr::u32 count = node->getMaterialCount();
            // Every record restarts from defaults, which also drops any own material kept by a
            // snapshot.
            entry.materials.assign(count, SShadowMaterialEntry());
            for (irr::u32 i = 0; i < count; ++i)
            {
                const irr::video::SMaterial& material = node->getMaterial(i);
                SShadowMaterialEntry& m = entry.materials[i];
                m.transparent = isTransparentType(material.MaterialType);
                m.alpha = m.transparent ? TransparentAlpha : 1.0f;
                // Material i is matched to mesh buffer i; an index past the buffer count gives
                // false.
                m.has2TCoords = mesh != nullptr && i < mesh->getMeshBufferCount() &&
                                mesh->getMeshBuffer(i)->getVertexType() == irr::video::EVT_2TCOORDS;
                m.texture0 = material.getTexture(0);
                m.texture1 = material.getTexture(1);
                // A second texture counts only when it is not the renderer's depth atlas, which
                // the renderer itself puts in that slot.
                m.twoLayer = material.MaterialType == irr::video::EMT_SOLID_2_LAYER ||
                             (m.has2TCoords && m.texture1 != nullptr && m.texture1 != depthAtlas);
                m.ownType = static_cast<irr::s32>(material.MaterialType);
                // On a rebuild from a sync, Gouraud shading alone decides; on registration, the
                // receive flag must also be set.
                m.receivesShadow =
                    receiveFromMaterialAlone ? material.GouraudShading : (receive && material.GouraudShading);
            }
            computeFlags(entry);
        }

        void CShadowNodeRegistry::registerNode(irr::scene::ISceneNode* node, bool lit, bool receive)
        {
            if (node == nullptr || isExcludedNode(node))
                return;
            SShadowNodeEntry entry;
            // share takes the hold that the entry keeps until it is erased or released.
            entry.node = share(node);
            entry.lit = lit;
            entry.receive = receive;
            // The entry is built in full before the duplicate search, so registering again
            // replaces every record, kept own materials included.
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

        void CShadowNodeRegistry::registerNodeWithMaterials(irr::scene::ISceneNode* node,
                                                            std::vector<SShadowMaterialEntry> materials, bool lit,
                                                            bool receive)
        {
            if (node == nullptr || isExcludedNode(node))
                return;
            const irr::u32 count = node->getMaterialCount();
            // A short list is padded with default records; a longer list keeps its extra records
            // past the material count.
            if (materials.size() < count)
                materials.resize(count);
            irr::scene::IMesh* mesh = findMesh(node, false);
            for (irr::u32 i = 0; i < count; ++i)
            {
                const irr::video::SMaterial& material = node->getMaterial(i);
                SShadowMaterialEntry& m = materials[i];
                // Fields the caller set are kept; only empty textures and unset two-layer or
                // two-coordinate flags are filled from the node.
                if (m.texture0 == nullptr)
                    m.texture0 = material.getTexture(0);
                if (m.texture1 == nullptr)
                    m.texture1 = material.getTexture(1);
                if (material.MaterialType == irr::video::EMT_SOLID_2_LAYER)
                    m.twoLayer = true;
                if (!m.has2TCoords)
                    m.has2TCoords = mesh != nullptr && i < mesh->getMeshBufferCount() &&
                                    mesh->getMeshBuffer(i)->getVertexType() == irr::video::EVT_2TCOORDS;
                // Shadow receiving is always recomputed here, whatever the caller passed.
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

        void CShadowNodeRegistry::unregisterNode(irr::scene::ISceneNode* node)
        {
            if (node == nullptr)
                return;
            // The scan continues after an erase, so duplicate entries for the node all go.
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
                    // The smaller count keeps the index valid when the node's material count and
                    // the record count differ.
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

        void CShadowNodeRegistry::clear()
        {
            // Materials are put back first, because releasing the entries also drops the records
            // that hold them.
            restoreMaterials();
            releaseEntries();
        }

        void CShadowNodeRegistry::registerNodeTree(irr::scene::ISceneNode* node, irr::scene::ISceneNode* root)
        {
            if (node == nullptr)
                return;
            // The first material's Lighting and GouraudShading pick lit and receive. A skipped
            // node (the root, a camera, an excluded or material-less node) still has its children
            // visited.
            if (node != root && node->getType() != irr::scene::ESNT_CAMERA && !isExcludedNode(node) &&
                node->getMaterialCount() > 0)
            {
                const irr::video::SMaterial& first = node->getMaterial(0);
                registerNode(node, first.Lighting, first.GouraudShading);
            }
            for (irr::scene::ISceneNode* child : node->getChildren())
                registerNodeTree(child, root);
        }

        void CShadowNodeRegistry::updateNodeMaterials(irr::scene::ISceneNode* node)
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

        void CShadowNodeRegistry::syncNodeMaterials(SShadowNodeEntry& entry)
        {
            irr::scene::ISceneNode* node = entry.node.get();
            if (node == nullptr || node->getMaterialCount() == 0)
                return;
            // A changed material count cannot be matched by index, so the records are rebuilt with
            // Gouraud shading alone deciding reception.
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
                // The white texture belongs to the renderer and is not taken as the node's own; a
                // null texture is taken.
                if (t0 != m.texture0 && t0 != whiteTexture)
                    m.texture0 = t0;
                irr::video::ITexture* t1 = material.getTexture(1);
                // A new second texture on a mesh with two texture coordinates makes the material
                // two-layer; the depth atlas is ignored like the white texture.
                if (t1 != m.texture1 && t1 != depthAtlas)
                {
                    m.texture1 = t1;
                    if (m.has2TCoords && t1 != nullptr)
                        m.twoLayer = true;
                }
                const irr::s32 type = static_cast<irr::s32>(material.MaterialType);
                // Types listed as the renderer's own are ignored, so a node carrying one mid-frame
                // keeps its recorded type. When the game sets EMT_TRANSPARENT_ALPHA_CHANNEL on an
                // opaque material, transparent becomes true, alpha becomes 0.6, and computeFlags
                // then sets hasTransparent.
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
            // Flags depend only on transparency, so a texture-only change leaves them as they
            // were.
            if (typeChanged)
                computeFlags(entry);
        }

        void CShadowNodeRegistry::syncAllNodeMaterials()
        {
            for (SShadowNodeEntry& entry : entries)
                syncNodeMaterials(entry);
        }

        void CShadowNodeRegistry::snapshotOwnMaterials()
        {
            for (SShadowNodeEntry& entry : entries)
            {
                if (entry.node == nullptr)
                    continue;
                const irr::u32 count =
                    std::min<irr::u32>(entry.node->getMaterialCount(), static_cast<irr::u32>(entry.materials.size()));
                for (irr::u32 i = 0; i < count; ++i)
                {
                    // The whole SMaterial is copied, so a restore brings back every setting and
                    // not only type and textures.
                    entry.materials[i].own = entry.node->getMaterial(i);
                    entry.materials[i].ownKnown = true;
                }
            }
            // Set even when no entry is kept, so unregisterNode and restoreMaterials treat the
            // node list as carrying the renderer's materials.
            swapped = true;
        }

        void CShadowNodeRegistry::restoreMaterials()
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
                    // A kept copy wins and is restored whole.
                    if (m.ownKnown)
                    {
                        material = m.own;
                        continue;
                    }
                    // Without a snapshot, materials that have no kept copy are left untouched.
                    if (!swapped)
                        continue;
                    // Otherwise the material is rebuilt from the record: its type, the first two
                    // textures, and the other layers emptied.
                    material.MaterialType = static_cast<irr::video::E_MATERIAL_TYPE>(m.ownType);
                    material.setTexture(0, m.texture0);
                    material.setTexture(1, m.texture1);
                    for (irr::u32 layer = 2; layer < irr::video::MATERIAL_MAX_TEXTURES; ++layer)
                        material.setTexture(layer, nullptr);
                }
            }
            // Cleared even with no entries, so later unregisterNode calls copy nothing back.
            swapped = false;
        }

        void CShadowNodeRegistry::pruneDetachedNodes(irr::scene::ISceneNode* root)
        {
            // A node taken out of the scene without removeNode is held by nothing but this list:
            // it is no longer part of the scene and is let go.
            bool pruned = true;
            // The scan restarts after each erase, since the iterator is no longer valid. Letting a
            // node go can leave its registered children with no parent and only this list's hold,
            // so passes repeat until one finds none.
            while (pruned)
            {
                pruned = false;
                for (auto it = entries.begin(); it != entries.end(); ++it)
                {
                    irr::scene::ISceneNode* node = it->node.get();
                    // A count of 1 is read as the entry's own hold, meaning nothing else keeps the
                    // node.
                    if (node != nullptr && node->getParent() == nullptr && node->getReferenceCount() == 1 &&
                        node != root)
                    {
                        const CHeld<irr::scene::ISceneNode> released = std::move(it->node);
                        entries.erase(it);
                        pruned = true;
                        break;
                    }
                }
            }
        }

        // ---- excluded types ----

        void CShadowNodeRegistry::addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type)
        {
            // A type already listed is not added twice.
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

        void CShadowNodeRegistry::removeExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type)
        {
            // Nodes of that type are not registered again here; they must be registered anew.
            excludedTypes.erase(std::remove(excludedTypes.begin(), excludedTypes.end(), type), excludedTypes.end());
        }

        bool CShadowNodeRegistry::isExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) const
        {
            return std::find(excludedTypes.begin(), excludedTypes.end(), type) != excludedTypes.end();
        }

        bool CShadowNodeRegistry::isExcludedNode(irr::scene::ISceneNode* node) const
        {
            // A null node is never excluded.
            return node != nullptr && isExcludedNodeType(node->getType());
        }
    }
}
