#pragma once
#include <CGUIWindow.h>

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }

    namespace gui
    {
        // The engine window, always modal: it sits alone inside a modal screen that covers the
        // parent it was given (removing the window removes the screen). Its title-bar buttons are
        // sized from the skin font, and it can fit itself around its content and centre itself.
        class CGuiVostrelWindow : public irr::gui::CGUIWindow
        {
        public:
            // The parent should not be null (the GUI root is used then). The font manager is
            // accepted for the widgets' common signature and not kept.
            CGuiVostrelWindow(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                              const irr::core::rect<irr::s32>& rectangle, font::IFontManager* fontManager);
            ~CGuiVostrelWindow() override;

            // Places the visible title-bar buttons (close, minimise, maximise) from the right,
            // each as high and wide as the skin font's text.
            void updateAbsolutePosition() override;
            void draw() override;
            const irr::c8* getTypeName() const override;
            // The engine window's attributes, its rectangle held to the GUI's range first.
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // Sizes the window to its content (children that are not sub-elements) plus one font
            // height on the right and bottom, and centres it in its modal screen.
            void fitAndCenter();

            bool isLaidOut() const { return laidOut; }

        private:
            // Height of "Hello World" in the skin's default font; 0 without a skin font.
            irr::s32 getFontHeight() const;

            bool laidOut = false;
        };
    }
}
