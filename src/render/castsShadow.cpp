/*
 * Decides whether a registered node draws into one cascade's caster pass. The flag checks come
 * before the bounding-box test, and a null node never casts.
 */
#include "render/castsShadow.h"
#include <ISceneNode.h>

namespace vostrel
{
    namespace shaders
    {
        bool castsShadow(const SShadowNodeEntry& entry, bool transparentPass, const irr::core::aabbox3df& cascadeBox)
        {
            irr::scene::ISceneNode* node = entry.node.get();
            return node != nullptr && node->isTrulyVisible() && entry.lit &&
                   (transparentPass ? entry.hasTransparent : entry.hasOpaque) &&
                   node->getTransformedBoundingBox().intersectsWithBox(cascadeBox);
        }
    }
}
