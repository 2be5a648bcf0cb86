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
        // the skin's default font.
        class CStackObserverDefault : public IStackObserver
        {
        public:
            CStackObserverDefault(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* element,
                                  font::IFontManager* fontManager, irr::s32 rows, irr::s32 columns,
                                  const std::string& fontSpec);
            ~CStackObserverDefault() override;

            void setElement(irr::gui::IGUIElement* element) override;
            void update() override;

            // The last computed font size.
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
