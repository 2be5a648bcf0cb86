#pragma once
#include <string>
#include <vector>
#include <Keycodes.h>
#include "CGUIEditBox.h"
#include "gui/widgets/IGuiCustomFontElement.h"

namespace vostrel
{
    namespace gui
    {
        // The engine's edit box drawing in its own font (type 34, "VostrelEditBox"). With
        // ValidChars set, only those characters can be typed; the navigation and editing keys
        // always work.
        class CGuiVostrelEditBox : public irr::gui::CGUIEditBox, public IGuiCustomFontElement
        {
        public:
            CGuiVostrelEditBox(irr::gui::IGUIEnvironment* env, irr::gui::IGUIElement* parent, irr::s32 id,
                               const irr::core::rect<irr::s32>& rectangle, font::IFontManager* newFontManager);
            ~CGuiVostrelEditBox() override;

            bool OnEvent(const irr::SEvent& event) override;
            void updateFont() override;
            void updateAbsolutePosition() override;
            const irr::c8* getTypeName() const override;
            void serializeAttributes(irr::io::IAttributes* out,
                                     irr::io::SAttributeReadWriteOptions* options = 0) const override;
            void deserializeAttributes(irr::io::IAttributes* in,
                                       irr::io::SAttributeReadWriteOptions* options = 0) override;

            // The characters that may be typed; empty lets every character through.
            void setValidChars(const std::wstring& chars) { validChars = chars; }
            const std::wstring& getValidChars() const { return validChars; }

        private:
            std::wstring validChars;
            std::vector<irr::EKEY_CODE> alwaysAllowedKeys;
        };
    }
}
