#pragma once
#include "render/SShadowNodeEntry.h"
#include <aabbox3d.h>
#include <irrTypes.h>
#include <matrix4.h>
#include <vector>

namespace vostrel
{
    namespace shaders
    {
        // What the shadow atlases were last drawn from, and what changed since: the light boxes,
        // the atlas size and the list of nodes, and per node its caster state (visibility,
        // placement, mesh, frame, material kinds and textures), its box and the passes it cast in.
        // The atlases still hold when nothing changed; when only some casters changed (a falling
        // coin), only the areas of their old and new boxes are drawn again, in the passes they
        // cast in.
        class CShadowCasterChanges
        {
        public:
            struct SChanges
            {
                // The atlases are drawn whole: they were not valid, or the light boxes, the atlas
                // size or the list of nodes changed.
                bool whole = true;
                // Some caster changed (always so when whole).
                bool any = true;
                // When not whole, per kind of pass (0 opaque, 1 transparent): the box around the
                // old and new boxes of the changed casters that cast in that kind, if any did.
                irr::core::aabbox3df areas[2];
                bool areaKnown[2] = {false, false};
            };

            // Compares this frame's casters with those of the last call and keeps them for the next.
            SChanges compare(const irr::core::matrix4 lightMatrices[3], irr::s32 atlasSize,
                             const std::vector<SShadowNodeEntry>& entries, bool atlasesValid);

        private:
            // What one node adds to the atlases; empty when it casts nothing.
            static void casterState(const SShadowNodeEntry& entry, std::vector<irr::f32>& out);

            std::vector<irr::f32> lastSharedSignature;
            std::vector<std::vector<irr::f32>> lastCasterStates;
            std::vector<irr::core::aabbox3df> lastCasterBoxes;
            // Bit 0: cast in the opaque pass, bit 1: in the transparent passes.
            std::vector<irr::u8> lastCasterPasses;
        };
    }
}
