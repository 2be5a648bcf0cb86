#pragma once
#include <CGUITabControl.h>
#include "gui/widgets/EAnchor.h"

namespace vostrel
{
    namespace gui
    {
        // An engine tab sized in font cells (the height of "X" in the skin font, which follows
        // the window) and pinned to the left, right or centre and the top, bottom or centre of
        // its parent, one draw after the parent changes. Nothing is clipped.
        class CGuiVostrelGridTab : public irr::gui::CGUITab
        {
        public:
            // The grid tab needs a parent.
            CGuiVostrelGridTab(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                               const irr::core::rect<irr::s32>& rectangle);
            ~CGuiVostrelGridTab() override;

            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            void setAnchorH(irr::s32 anchor) { anchorH = anchor; }
            void setAnchorV(irr::s32 anchor) { anchorV = anchor; }
            irr::s32 getAnchorH() const { return anchorH; }
            irr::s32 getAnchorV() const { return anchorV; }
            void setGridSize(const irr::core::dimension2d<irr::u32>& size) { gridSize = size; }
            const irr::core::dimension2d<irr::u32>& getGridSize() const { return gridSize; }
            irr::s32 getCell() const { return cell; }

            // Places the tab for the current font and parent size.
            void updateGridPosition();

        private:
            irr::s32 cell = 0;
            irr::s32 anchorH = EHA_CENTER;
            irr::s32 anchorV = EVA_CENTER;
            irr::core::dimension2d<irr::u32> gridSize{25, 15};
            irr::core::rect<irr::s32> rememberedParentRect{0, 0, 0, 0};
            bool dirty = false;
        };
    }
}
