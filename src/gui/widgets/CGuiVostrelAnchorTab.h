#pragma once
#include <CGUITabControl.h>
#include "gui/widgets/EAnchor.h"

namespace vostrel
{
    namespace gui
    {
        // An engine tab that keeps its designed place in its parent: on every change of the
        // parent it scales the layout rectangle uniformly (by the smaller factor) and pins it to
        // the left, right or centre and the top, bottom or centre, one draw after the change.
        // A move from outside while the parent is unchanged becomes the new design.
        class CGuiVostrelAnchorTab : public irr::gui::CGUITab
        {
        public:
            CGuiVostrelAnchorTab(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                 const irr::core::rect<irr::s32>& rectangle);
            ~CGuiVostrelAnchorTab() override;

            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            void setAnchorH(irr::s32 anchor);
            void setAnchorV(irr::s32 anchor);
            irr::s32 getAnchorH() const { return anchorH; }
            irr::s32 getAnchorV() const { return anchorV; }
            const irr::core::rect<irr::s32>& getDesignRect() const { return designRect; }
            const irr::core::dimension2d<irr::u32>& getWindowSize() const { return windowSize; }
            bool isDirty() const { return dirty; }

            // Places the tab for the parent's current size.
            void updateAnchoredPosition();

        private:
            irr::s32 anchorH = EHA_CENTER;
            irr::s32 anchorV = EVA_CENTER;
            irr::core::rect<irr::s32> designRect;
            irr::core::dimension2d<irr::u32> windowSize;
            irr::core::rect<irr::s32> rememberedParentRect;
            bool dirty = false;
            bool placing = false;
        };
    }
}
