#pragma once
#include <IGUIElement.h>
#include <SColor.h>

namespace vostrel
{
    namespace gui
    {
        // Where the bar starts: "Right" grows from the left edge to the right, and so on.
        enum EProgressDirection
        {
            EPD_RIGHT = 0,
            EPD_LEFT = 1,
            EPD_DOWN = 2,
            EPD_UP = 3
        };

        extern const irr::c8* const ProgressDirectionNames[];

        // A bar of Pos percent growing from one edge over a background, inset by Border percent
        // of the height of "X" in the skin font. Display only.
        class CGuiVostrelProgressBar : public irr::gui::IGUIElement
        {
        public:
            CGuiVostrelProgressBar(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                                   const irr::core::rect<irr::s32>& rectangle);
            ~CGuiVostrelProgressBar() override;

            void draw() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // Stored only when 0 <= percent <= 100.
            void setProgress(irr::f32 percent);
            irr::f32 getProgress() const { return pos; }
            void setBorder(irr::s32 newBorder) { border = newBorder; }
            irr::s32 getBorder() const { return border; }
            void setDirection(irr::s32 newDirection) { direction = newDirection; }
            irr::s32 getDirection() const { return direction; }
            void setBackgroundColor(const irr::video::SColor& color) { background = color; }
            irr::video::SColor getBackgroundColor() const { return background; }
            void setForegroundColor(const irr::video::SColor& color) { foreground = color; }
            irr::video::SColor getForegroundColor() const { return foreground; }

            // The bar's screen rectangle inside the given area; false when nothing is filled.
            static bool computeBar(const irr::core::rect<irr::s32>& area, irr::f32 pos, irr::s32 border,
                                   irr::s32 xHeight, irr::s32 direction, irr::core::rect<irr::s32>& bar);
            // The same for this bar as it is now.
            bool getBarRectangle(irr::core::rect<irr::s32>& bar) const;

        private:
            irr::f32 pos = 0.0f;
            irr::s32 border = 3;
            irr::s32 direction = EPD_RIGHT;
            irr::video::SColor background{255, 255, 208, 0};
            irr::video::SColor foreground{255, 0, 32, 255};
        };
    }
}
