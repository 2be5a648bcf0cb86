/*
 * Sizes an engine tab in cells of the skin font's "X" height and anchors it inside its parent.
 * updateGridPosition measures the cell, multiplies it by gridSize and positions the tab with
 * place. draw runs updateGridPosition when the dirty flag is set, then compares the parent's
 * absolute rectangle with the one it remembered, which sets the flag for the next draw. The
 * anchors and grid size are saved and loaded together with the engine tab's attributes.
 */
#include "gui/widgets/CGuiVostrelGridTab.h"
#include <IAttributes.h>
#include <IGUIEnvironment.h>
#include <IGUIFont.h>
#include <IGUISkin.h>
#include "gui/widgets/getCustomGuiElementTypes.h"
#include "gui/tree/readAttributeOr.h"
#include "helpers/saturatingSize.h"

namespace vostrel
{
    namespace gui
    {
        namespace
        {
            // Anchor 0 pins the tab to the start and 1 to the far edge; any other value centres
            // it. Example: parent 800 and size 250 give 0, 550 or 400-125 = 275.
            irr::s32 place(irr::s32 anchor, irr::s32 parent, irr::s32 size)
            {
                if (anchor == 0)
                    return 0;
                if (anchor == 1)
                    return parent - size;
                return parent / 2 - size / 2;
            }
        }

        CGuiVostrelGridTab::CGuiVostrelGridTab(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent,
                                               irr::s32 id, const irr::core::rect<irr::s32>& rectangle)
            : irr::gui::CGUITab(-1, env, parent, rectangle, id)
        {
            Type = toEngineType(ECGET_GRID_TAB);
        }

        CGuiVostrelGridTab::~CGuiVostrelGridTab() = default;

        const irr::c8* CGuiVostrelGridTab::getTypeName() const { return getCustomGuiElementTypeName(ECGET_GRID_TAB); }

        // Only forwards to the engine tab; placement happens in draw.
        void CGuiVostrelGridTab::updateAbsolutePosition() { irr::gui::CGUITab::updateAbsolutePosition(); }

        void CGuiVostrelGridTab::updateGridPosition()
        {
            irr::gui::IGUISkin* skin = Environment != nullptr ? Environment->getSkin() : nullptr;
            irr::gui::IGUIFont* font = skin != nullptr ? skin->getFont(irr::gui::EGDF_DEFAULT) : nullptr;
            // The cell is 0 when there is no skin or font, which makes the tab 0 by 0.
            cell = font != nullptr ? static_cast<irr::s32>(font->getDimension(L"X").Height) : 0;
            irr::core::dimension2d<irr::s32> p(0, 0);
            // With no parent the area is 0 by 0, so far-edge and centre anchors give negative
            // positions.
            if (Parent != nullptr)
                p = Parent->getRelativePosition().getSize();
            // GridSize comes from a GUI file: any u32, so the product saturates.
            const irr::s32 w = saturatingProduct(cell, gridSize.Width);
            const irr::s32 h = saturatingProduct(cell, gridSize.Height);
            const irr::s32 x = place(anchorH, p.Width, w);
            const irr::s32 y = place(anchorV, p.Height, h);
            // Example: a 16-pixel cell and a 25 by 15 grid give 400 by 240.
            setRelativePosition(irr::core::rect<irr::s32>(x, y, x + w, y + h));
        }

        void CGuiVostrelGridTab::draw()
        {
            if (Parent != nullptr)
            {
                // The update runs on the draw after dirty was set, and the parent's rectangle is
                // remembered right after it.
                if (dirty)
                {
                    updateGridPosition();
                    rememberedParentRect = Parent->getAbsolutePosition();
                    dirty = false;
                }
                // dirty starts false, so the first placement waits until the parent's rectangle
                // differs from the remembered empty one; after that, each move or resize is picked
                // up on the following draw.
                dirty = Parent->getAbsolutePosition() != rememberedParentRect;
            }
            irr::gui::CGUITab::draw();
        }

        void CGuiVostrelGridTab::serializeAttributes(irr::io::IAttributes* out,
                                                     irr::io::SAttributeReadWriteOptions* options) const
        {
            irr::gui::CGUITab::serializeAttributes(out, options);
            // Out-of-range anchors are written as centre, so only indices 0 to 2 are looked up in
            // the name tables.
            const irr::s32 h = anchorH >= 0 && anchorH <= 2 ? anchorH : EHA_CENTER;
            const irr::s32 v = anchorV >= 0 && anchorV <= 2 ? anchorV : EVA_CENTER;
            out->addEnum("AnchorH", HorizontalAnchorNames[h], HorizontalAnchorNames);
            out->addEnum("AnchorV", VerticalAnchorNames[v], VerticalAnchorNames);
            out->addDimension2d("GridSize", gridSize);
        }

        void CGuiVostrelGridTab::deserializeAttributes(irr::io::IAttributes* in,
                                                       irr::io::SAttributeReadWriteOptions* options)
        {
            holdRectAttribute(in, getTypeName());
            irr::gui::CGUITab::deserializeAttributes(in, options);
            // Missing attributes fall back to EHA_LEFT, EVA_TOP and a 25 by 15 grid, unlike the
            // centre anchors of a newly built tab.
            anchorH = readEnumOr(in, "AnchorH", HorizontalAnchorNames, EHA_LEFT);
            anchorV = readEnumOr(in, "AnchorV", VerticalAnchorNames, EVA_TOP);
            gridSize = readSizeDimensionOr(in, "GridSize", irr::core::dimension2d<irr::u32>(25, 15), getTypeName());
        }
    }
}
