/*
 * Keeps a tab at its designed place inside a parent whose size changes. The design is a rectangle
 * plus the parent size it was laid out in (windowSize). updateAnchoredPosition scales the design
 * to the parent's current relative size and pins each axis by its anchor. draw() drives this: when
 * the parent's absolute rectangle differs from rememberedParentRect, dirty is set and the next
 * draw places the tab again. The placing flag marks the tab's own setRelativePosition calls, so
 * that updateAbsolutePosition adopts only outside moves, made while the parent is unchanged, as
 * the new design.
 */
#include "gui/widgets/CGuiVostrelAnchorTab.h"
#include <algorithm>
#include <cmath>
#include <IAttributes.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Saturated: a design from a file may scale to any float, even an infinite one.
            irr::s32 roundHalfUp(irr::f32 v) { return saturatingFloatSize(std::floor(v + 0.5f)); }

            // One axis of the placement: the layout's start and end, the layout and parent
            // extents, the scaled size and the axis factor.
            irr::s32 place(irr::s32 anchor, irr::s32 start, irr::s32 end, irr::u32 design, irr::s32 parent,
                           irr::s32 size, irr::f32 factor)
            {
                // Anchor 0 keeps the start's scaled distance from the parent's start, for example
                // 600 * 0.5 = 300.
                if (anchor == 0)
                    return roundHalfUp(static_cast<irr::f32>(start) * factor);
                // Anchor 1 keeps the scaled gap between the layout's end and the design extent,
                // measured back from the parent's end. Example: design 800 wide, layout 600..700,
                // parent now 400 (factor 0.5), size 33: 400 - 50 - 33 = 317.
                if (anchor == 1)
                    return parent - roundHalfUp((static_cast<irr::f32>(design) - static_cast<irr::f32>(end)) * factor) -
                           size;
                // Any other anchor centres the tab, keeping the scaled offset of the layout's
                // centre from the middle. Same example: 200 + (650 - 400) * 0.5 - 16.5 = 308.5,
                // rounded half up to 309.
                const irr::s32 centre = (start + end) / 2;
                return roundHalfUp(static_cast<irr::f32>(parent) / 2.0f +
                                   (static_cast<irr::f32>(centre) - static_cast<irr::f32>(design) / 2.0f) * factor -
                                   static_cast<irr::f32>(size) / 2.0f);
            }
        }

        CGuiVostrelAnchorTab::CGuiVostrelAnchorTab(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                                   irr::s32 id, const irr::core::rect<irr::s32>& rectangle)
            : irr::gui::CGUITab(-1, env, parent, rectangle, id), designRect(rectangle)
        {
            Type = toEngineType(ECGET_ANCHOR_TAB);
            // Without a parent the given rectangle stays the design, and windowSize is filled from
            // a parent later, when updateAnchoredPosition finds a 0 in it.
            if (parent == nullptr)
                return;
            // With a parent the rectangle argument is not kept: the design becomes the parent's
            // full size, laid out in that same size, so the first placement has factor 1.
            const irr::core::dimension2d<irr::s32> size = parent->getRelativePosition().getSize();
            windowSize = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(std::max(size.Width, 0)),
                                                          static_cast<irr::u32>(std::max(size.Height, 0)));
            rememberedParentRect = parent->getAbsolutePosition();
            // Covers the parent until attributes give it a design.
            designRect = irr::core::rect<irr::s32>(0, 0, size.Width, size.Height);
            // placing keeps updateAbsolutePosition from taking this move as one made from outside.
            placing = true;
            setRelativePosition(designRect);
            placing = false;
        }

        CGuiVostrelAnchorTab::~CGuiVostrelAnchorTab() = default;

        const irr::c8* CGuiVostrelAnchorTab::getTypeName() const
        {
            return getCustomGuiElementTypeName(ECGET_ANCHOR_TAB);
        }

        void CGuiVostrelAnchorTab::setAnchorH(irr::s32 anchor)
        {
            anchorH = anchor;
            // The new anchor takes effect at the next draw.
            dirty = true;
        }

        void CGuiVostrelAnchorTab::setAnchorV(irr::s32 anchor)
        {
            anchorV = anchor;
            dirty = true;
        }

        void CGuiVostrelAnchorTab::updateAnchoredPosition()
        {
            if (Parent == nullptr)
                return;
            const irr::core::dimension2d<irr::s32> p = Parent->getRelativePosition().getSize();
            // With no recorded layout size, the current parent size becomes the layout size, which
            // makes both factors 1.
            if (windowSize.Width == 0 || windowSize.Height == 0)
                windowSize = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(std::max(p.Width, 0)),
                                                              static_cast<irr::u32>(std::max(p.Height, 0)));
            // A zero layout size or a non-positive parent size would give a division by zero or a
            // degenerate scale, so the tab is left where it is.
            if (windowSize.Width == 0 || windowSize.Height == 0 || p.Width <= 0 || p.Height <= 0)
                return;
            const irr::f32 sx = static_cast<irr::f32>(p.Width) / static_cast<irr::f32>(windowSize.Width);
            const irr::f32 sy = static_cast<irr::f32>(p.Height) / static_cast<irr::f32>(windowSize.Height);
            // The size scales by the smaller factor, keeping the aspect ratio and fitting the
            // parent. Positions use each axis's own factor. Example: layout 800x600, parent
            // 400x200: sx 0.5, sy 0.333, s 0.333, and a 100x60 design becomes 33x20.
            const irr::f32 s = std::min(sx, sy);
            const irr::s32 w = roundHalfUp(static_cast<irr::f32>(designRect.getWidth()) * s);
            const irr::s32 h = roundHalfUp(static_cast<irr::f32>(designRect.getHeight()) * s);
            const irr::s32 x = place(anchorH, designRect.UpperLeftCorner.X, designRect.LowerRightCorner.X,
                                     windowSize.Width, p.Width, w, sx);
            const irr::s32 y = place(anchorV, designRect.UpperLeftCorner.Y, designRect.LowerRightCorner.Y,
                                     windowSize.Height, p.Height, h, sy);
            // Every term is held (a file's design by holdRectAttribute, the scaled values by
            // roundHalfUp), and the parent is positive: the sums below and in place() cannot overflow.
            placing = true;
            setRelativePosition(irr::core::rect<irr::s32>(x, y, x + w, y + h));
            placing = false;
        }

        void CGuiVostrelAnchorTab::updateAbsolutePosition()
        {
            irr::gui::CGUITab::updateAbsolutePosition();
            // A move becomes the new design only when it comes from outside: no placement is
            // pending and the parent is where it was at the last placement. A move caused by the
            // parent is placed again at the next draw instead.
            if (placing || dirty || Parent == nullptr || Parent->getAbsolutePosition() != rememberedParentRect)
                return;
            designRect = RelativeRect;
            const irr::core::dimension2d<irr::s32> p = Parent->getRelativePosition().getSize();
            // The parent's current size becomes the layout size, so the next placement starts at
            // factor 1.
            windowSize = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(std::max(p.Width, 0)),
                                                          static_cast<irr::u32>(std::max(p.Height, 0)));
        }

        void CGuiVostrelAnchorTab::draw()
        {
            if (Parent != nullptr)
            {
                if (dirty)
                {
                    updateAnchoredPosition();
                    // rememberedParentRect is set only after placing, so it matches the parent the
                    // tab was placed for.
                    rememberedParentRect = Parent->getAbsolutePosition();
                    dirty = false;
                }
                // A parent change seen here is placed at the following draw; this draw still shows
                // the old placement.
                dirty = Parent->getAbsolutePosition() != rememberedParentRect;
            }
            irr::gui::CGUITab::draw();
        }

        void CGuiVostrelAnchorTab::serializeAttributes(irr::io::IAttributes* out,
                                                       irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUITab::serializeAttributes(out, options);
            // Replaces the base's Rect with the design, so a saved file holds the unscaled layout
            // and not the current placement.
            out->setAttribute("Rect", designRect);
            // Anchors outside 0..2 are written as centre, so the index into the name tables stays
            // in 0..2.
            const irr::s32 h = anchorH >= 0 && anchorH <= 2 ? anchorH : EHA_CENTER;
            const irr::s32 v = anchorV >= 0 && anchorV <= 2 ? anchorV : EVA_CENTER;
            out->addEnum("AnchorH", HorizontalAnchorNames[h], HorizontalAnchorNames);
            out->addEnum("AnchorV", VerticalAnchorNames[v], VerticalAnchorNames);
            out->addDimension2d("WindowSize", windowSize);
        }

        void CGuiVostrelAnchorTab::deserializeAttributes(irr::io::IAttributes* in,
                                                         irr::io::SAttributeReadWriteOptions* options)
        {
            // placing stays set through the base's read, so the base's setRelativePosition is not
            // adopted as a design.
            placing = true;
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUITab::deserializeAttributes(in, options);
            anchorH = readEnumOr(in, "AnchorH", HorizontalAnchorNames, anchorH);
            anchorV = readEnumOr(in, "AnchorV", VerticalAnchorNames, anchorV);
            // If Rect is missing, the relative rectangle the base has just read stays the design.
            designRect = readRectOr(in, "Rect", RelativeRect);
            // Without a WindowSize attribute the layout size is the parent's current size, which
            // means no scaling. Without a parent it keeps the previous size.
            irr::core::dimension2d<irr::u32> size = windowSize;
            if (Parent != nullptr)
            {
                const irr::core::dimension2d<irr::s32> p = Parent->getRelativePosition().getSize();
                size = irr::core::dimension2d<irr::u32>(static_cast<irr::u32>(std::max(p.Width, 0)),
                                                        static_cast<irr::u32>(std::max(p.Height, 0)));
            }
            windowSize = readDimensionOr(in, "WindowSize", size);
            // The next draw places the tab from the design just read.
            dirty = true;
            placing = false;
        }
    }
}
