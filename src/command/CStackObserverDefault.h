#pragma once
#include <string>
#include <rect.h>
#include "command/IStackObserver.h"
#include "helpers/CHeld.h"

namespace irr
{
    namespace gui
    {
        class IGUIEnvironment;
    }
}

namespace vostrel
{
    namespace font
    {
        class IFontManager;
    }

    namespace command
    {
        // Keeps the GUI skin's default font in proportion to the watched element (the GUI root):
        // whenever its size changes, the font size becomes the smaller of width / columns and
        // height / rows, the font manager's base size follows, and the font of that size becomes
        // the skin's default font. The skin font never goes below font::MinimumReadableFontSize;
        // the base size follows the window alone (the widgets apply the same floor to their own
        // sizes, so captions keep growing with the window as before). The skin's check box square
        // follows the skin font (4/3 of its size).
        class CStackObserverDefault : public IStackObserver
        {
        public:
            CStackObserverDefault(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* element,
                                  font::IFontManager* fontManager, irr::s32 rows, irr::s32 columns,
                                  const std::string& fontSpec);
            ~CStackObserverDefault() override;

            void setElement(irr::gui::IGUIElement* element) override;
            void update() override;

            // The size of the skin font last set: the window's size, at least the readable minimum.
            irr::s32 getFontSize() const { return fontSize; }

        private:
            irr::gui::IGUIEnvironment* env;
            irr::gui::IGUIElement* element;
            irr::core::recti lastRect;
            CHeld<font::IFontManager> fontManager;
            irr::s32 rows;
            irr::s32 columns;
            irr::s32 fontSize;
            std::string fontSpec;
        };
    }
}
