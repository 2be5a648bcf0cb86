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
            // A line with right-to-left text in the program's TrueType font is drawn in its
            // visual order, with the cursor and the mark where the logical positions are drawn;
            // everything else as the engine draws it.
            void draw() override;

            // Where the cursor is drawn, in pixels from the start of the drawn line: before the
            // character at the cursor (on its right side when that runs right to left), after the
            // last character at the end.
            irr::s32 getCursorOffset() const;
            // The drawn pieces of the marked text, [left, right) in pixels from the start of the
            // drawn line, left to right; one piece for a run of one direction.
            std::vector<irr::core::vector2di> getMarkedPieces() const;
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
            // The logical cursor or mark position p (0 to the length) as a pixel offset.
            irr::s32 positionOffset(irr::s32 p) const;
            // Whether the line is drawn by drawVisually: one line, shown as it is, with
            // right-to-left text, in the program's TrueType font.
            bool drawsVisually() const;
            void drawVisually();

            std::wstring validChars;
            std::vector<irr::EKEY_CODE> alwaysAllowedKeys;
        };
    }
}
