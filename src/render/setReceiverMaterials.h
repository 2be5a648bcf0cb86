#pragma once
#include "render/SReceiverPass.h"
#include "render/SShadowNodeEntry.h"

namespace vostrel
{
    namespace shaders
    {
        // Before a registered node is drawn in the receiver pass: gives its materials of one kind
        // (transparent or opaque) the pass's receiver materials with the atlases as layers, and
        // its others the hide material, and sets the callback's values for the node.
        void setReceiverMaterials(SShadowNodeEntry& entry, bool transparentKind, const SReceiverPass& pass);
    }
}
