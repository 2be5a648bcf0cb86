/*
 * Decides whether the shadow atlases can be kept, redrawn in part or redrawn whole, by turning
 * this frame's lights and casters into float signatures and comparing them with those stored by
 * the previous call. The shared signature holds the three light matrices, the atlas size and each
 * node's address. casterState builds one signature per node, and compare diffs those against
 * lastCasterStates to collect, per pass kind, the region covered by the changed casters' old and
 * new boxes. Each call to compare overwrites the stored state, so it should be called once per
 * frame.
 */
#include "render/CShadowCasterChanges.h"
#include <irrlicht.h>
#include <cstdint>

namespace vostrel
{
    namespace shaders
    {
        namespace
        {
            // Splits the address into pieces of at most 24 bits, which a float's significand holds
            // exactly, so two different addresses never compare equal after conversion.
            void pushPointer(std::vector<irr::f32>& out, const void* pointer)
            {
                const std::uintptr_t bits = reinterpret_cast<std::uintptr_t>(pointer);
                out.push_back(static_cast<irr::f32>(bits & 0xffffffu));
                out.push_back(static_cast<irr::f32>((bits >> 24) & 0xffffffu));
                out.push_back(static_cast<irr::f32>(bits >> 48));
            }
        }

        void CShadowCasterChanges::casterState(const SShadowNodeEntry& entry, std::vector<irr::f32>& out)
        {
            // Cleared first: an empty result means the node casts nothing, and compare relies on
            // that.
            out.clear();
            irr::scene::ISceneNode* node = entry.node.get();
            if (node == nullptr || !node->isTrulyVisible() || !entry.lit)
                return;
            out.push_back(entry.hasOpaque ? 1.0f : 0.0f);
            out.push_back(entry.hasTransparent ? 1.0f : 0.0f);
            const irr::core::matrix4& world = node->getAbsoluteTransformation();
            // All sixteen world matrix values go in, so any move, turn or scale changes the state.
            out.insert(out.end(), world.pointer(), world.pointer() + 16);
            // The animation frame goes in only for animated nodes, so a playing animation counts
            // as a change even when the node stays still.
            if (irr::scene::IAnimatedMeshSceneNode* animated = dynamic_cast<irr::scene::IAnimatedMeshSceneNode*>(node))
                out.push_back(animated->getFrameNr());
            if (irr::scene::IMeshSceneNode* meshNode = dynamic_cast<irr::scene::IMeshSceneNode*>(node))
                pushPointer(out, meshNode->getMesh());
            // The node's material count goes in as well as one pair per recorded material, so a
            // mismatch between the two also changes the state.
            out.push_back(static_cast<irr::f32>(node->getMaterialCount()));
            for (const SShadowMaterialEntry& m : entry.materials)
            {
                out.push_back(m.transparent ? 1.0f : 0.0f);
                pushPointer(out, m.texture0);
            }
        }

        CShadowCasterChanges::SChanges CShadowCasterChanges::compare(const irr::core::matrix4 lightMatrices[3],
                                                                     irr::s32 atlasSize,
                                                                     const std::vector<SShadowNodeEntry>& entries,
                                                                     bool atlasesValid)
        {
            // The light boxes and the list of nodes.
            std::vector<irr::f32> shared;
            // 3×16 matrix values plus the atlas size, then three floats per node; two entries give
            // 48 + 1 + 6 = 55 floats.
            for (int k = 0; k < 3; ++k)
                shared.insert(shared.end(), lightMatrices[k].pointer(), lightMatrices[k].pointer() + 16);
            shared.push_back(static_cast<irr::f32>(atlasSize));
            for (const SShadowNodeEntry& entry : entries)
                pushPointer(shared, entry.node.get());
            // The size check covers the first call and a list that grew or shrank, where stored
            // states cannot be paired by index.
            const bool sameShared =
                atlasesValid && shared == lastSharedSignature && lastCasterStates.size() == entries.size();
            SChanges result;
            result.whole = !sameShared;
            result.any = !sameShared;
            irr::core::aabbox3df* changed = result.areas;
            bool* changedKnown = result.areaKnown;
            // New slots start with an empty state and no passes, so an added node counts as
            // changed with no old area.
            lastCasterStates.resize(entries.size());
            lastCasterBoxes.resize(entries.size());
            lastCasterPasses.resize(entries.size(), 0);
            std::vector<irr::f32> state;
            for (size_t i = 0; i < entries.size(); ++i)
            {
                casterState(entries[i], state);
                // When the shared part changed, no entry is skipped: every state is recomputed and
                // stored for the next call.
                if (sameShared && state == lastCasterStates[i])
                    continue;
                result.any = true;
                // Bit 0 is the opaque pass and bit 1 the transparent ones. A node that casts
                // nothing gets 0, so its default box is never merged.
                const irr::u8 passes =
                    state.empty()
                        ? 0
                        : static_cast<irr::u8>((entries[i].hasOpaque ? 1 : 0) | (entries[i].hasTransparent ? 2 : 0));
                const irr::core::aabbox3df box =
                    state.empty() ? irr::core::aabbox3df() : entries[i].node->getTransformedBoundingBox();
                // Areas are gathered only in the partial case; a whole redraw needs none.
                for (int kind = 0; kind < 2 && sameShared; ++kind)
                {
                    // The area the node covered, and the area it covers now.
                    const irr::u8 bit = static_cast<irr::u8>(1 << kind);
                    for (int which = 0; which < 2; ++which)
                    {
                        // which 0 is the old box under the old passes, and which 1 is the new box
                        // under the new passes. A coin falling while opaque merges both boxes into
                        // areas[0]. A caster turning from opaque to transparent puts its old box
                        // in areas[0] and its new box in areas[1].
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
                // The swap hands over the buffer; casterState clears whatever lands in state
                // before it is reused.
                lastCasterStates[i].swap(state);
                lastCasterBoxes[i] = box;
                lastCasterPasses[i] = passes;
            }
            // When the shared part is unchanged, the stored copy already equals it.
            if (!sameShared)
                lastSharedSignature.swap(shared);
            return result;
        }
    }
}
