#pragma once
#include "render/SShadowNodeEntry.h"
#include <ESceneNodeTypes.h>
#include <irrTypes.h>
#include <vector>

namespace irr
{
    namespace scene
    {
        class ISceneNode;
    }
    namespace video
    {
        class ITexture;
    }
}

namespace vostrel
{
    namespace shaders
    {
        // The nodes the shadow renderer draws, each with a record of its materials, and the node
        // types it leaves to the engine (sky box and sky dome from the start). While a frame is
        // drawn the nodes carry the renderer's materials: their own are kept at the frame's start
        // (snapshotOwnMaterials) and put back at its end (restoreMaterials). Each entry holds a
        // reference to its node (grabbed at registration, dropped when the entry goes).
        class CShadowNodeRegistry
        {
        public:
            CShadowNodeRegistry();
            ~CShadowNodeRegistry();
            CShadowNodeRegistry(const CShadowNodeRegistry&) = delete;
            CShadowNodeRegistry& operator=(const CShadowNodeRegistry&) = delete;

            // The renderer's own textures (borrowed: the renderer keeps them) and material types.
            // A node that carries one of them carries it for the renderer, so a material sync
            // does not take it for the node's own.
            void setOwnTextures(irr::video::ITexture* white, irr::video::ITexture* depth);
            void setOwnMaterialTypes(std::vector<irr::s32> types);

            // A node of an excluded type is not registered; registering a node again replaces
            // its entry. Nodes are grabbed.
            void registerNode(irr::scene::ISceneNode* node, bool lit, bool receive);
            void registerNodeWithMaterials(irr::scene::ISceneNode* node, std::vector<SShadowMaterialEntry> materials,
                                           bool lit, bool receive);
            // Inside a frame the node gets its own materials back first.
            void unregisterNode(irr::scene::ISceneNode* node);
            // Puts back the nodes' own materials and lets every node go.
            void clear();
            // Lets every node go, with the list already empty while they go.
            void releaseEntries();
            // Registers the node and everything below it, but the root and the cameras.
            void registerNodeTree(irr::scene::ISceneNode* node, irr::scene::ISceneNode* root);
            // Takes up the changes the game made to a node's materials (textures, types); a null
            // node stands for every node.
            void updateNodeMaterials(irr::scene::ISceneNode* node);
            void syncNodeMaterials(SShadowNodeEntry& entry);
            void syncAllNodeMaterials();
            // Keeps every node's own materials; from now on the frame may change them.
            void snapshotOwnMaterials();
            // Puts back the materials kept at the frame's start.
            void restoreMaterials();
            // Own materials are swapped out between the first pass and the end of the frame.
            bool isSwapped() const { return swapped; }
            // Lets go the nodes that nothing but this list holds (taken out of the scene without
            // unregisterNode), except the scene's root.
            void pruneDetachedNodes(irr::scene::ISceneNode* root);

            // Adding a type unregisters the nodes of that type.
            void addExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type);
            void removeExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type);
            bool isExcludedNodeType(irr::scene::ESCENE_NODE_TYPE type) const;
            bool isExcludedNode(irr::scene::ISceneNode* node) const;

            const std::vector<SShadowNodeEntry>& getEntries() const { return entries; }
            std::vector<SShadowNodeEntry>& getEntries() { return entries; }

        private:
            void buildEntry(SShadowNodeEntry& entry, bool receive, bool receiveFromMaterialAlone) const;
            bool isOwnMaterialType(irr::s32 type) const;
            static void computeFlags(SShadowNodeEntry& entry);

            std::vector<SShadowNodeEntry> entries;
            std::vector<irr::scene::ESCENE_NODE_TYPE> excludedTypes;
            std::vector<irr::s32> ownTypes;
            // Borrowed; the renderer keeps them.
            irr::video::ITexture* whiteTexture = nullptr;
            irr::video::ITexture* depthAtlas = nullptr;
            bool swapped = false;
        };
    }
}
